#include "navigator/TovrinTrayWindow.h"

#include <QMenuBar>
#include <QStyle>

#include "navigator/TrayPictures.h"
#include "navigator/TreeImages.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/Twips.h"

TovrinTrayWindow::TovrinTrayWindow()
    : layout_(&central_),
      mnuFile(QStringLiteral("&File")),
      mnuAdmin(QStringLiteral("&Admin")),
      mnuPassAccounts(QStringLiteral("Password A&ccounts")),
      mnuPref(QStringLiteral("&Preferences")),
      mnuHideAll(QStringLiteral("&Hide All")),
      mnuAbout(QStringLiteral("&About")),
      mnuAboutApplication(QStringLiteral("&Help")),
      mnuPOPPA(QStringLiteral("PopPA")),
      mnuAddPAAccount(QStringLiteral("Add Account")),
      mnuEditPAAccount(QStringLiteral("Edit Account")),
      mnuChangePassPAAccount(QStringLiteral("Change Password")) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(platform::DesignFont(QStringLiteral("Arial"), 9.75));
    setStyleSheet(QStringLiteral("TovrinTrayWindow, QFrame#framButtons { background: white; }"));
    resize(platform::TwipsToPixelsX(3480), platform::TwipsToPixelsY(6465));

    framButtons.setObjectName(QStringLiteral("framButtons"));
    framButtons.setFixedHeight(platform::TwipsToPixelsY(735 - 120));
    CommandTree.setObjectName(QStringLiteral("CommandTree"));
    CommandTree.SetImageList(&imgExplor);
    APPStatBar.setObjectName(QStringLiteral("APPStatBar"));
    setStatusBar(&APPStatBar);
    imgList.setObjectName(QStringLiteral("imgList"));
    imgExplor.setObjectName(QStringLiteral("imgExplor"));
    imgMess.setObjectName(QStringLiteral("imgMess"));
    for (int frame = 1; frame <= 4; ++frame) {
        imgList.Add(TrayPictures::Frame(frame));
    }
    // Holds the picture the icon shows while a password is on the clipboard.
    cmdClearClipIcon.setParent(&framButtons);
    cmdClearClipIcon.setObjectName(QStringLiteral("cmdClearClipIcon"));
    cmdClearClipIcon.setIcon(TrayPictures::ClipboardWarning());
    cmdClearClipIcon.setVisible(false);
    imgMess.Add(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    AddTreePictures(imgExplor);

    layout_.setContentsMargins(0, 0, 0, 0);
    layout_.setSpacing(0);
    layout_.addWidget(&framButtons);
    layout_.addWidget(&CommandTree, 1);
    setCentralWidget(&central_);

    mnuFile.setObjectName(QStringLiteral("mnuFile"));
    mnuAdmin.setObjectName(QStringLiteral("mnuAdmin"));
    mnuAdmin.setEnabled(false);
    mnuPassAccounts.setObjectName(QStringLiteral("mnuPassAccounts"));
    mnuPref.setObjectName(QStringLiteral("mnuPref"));
    mnuHideAll.setObjectName(QStringLiteral("mnuHideAll"));
    mnuFile.addAction(&mnuAdmin);
    mnuFile.addAction(&mnuPassAccounts);
    mnuFile.addAction(&mnuPref);
    mnuFile.addAction(&mnuHideAll);
    mnuAbout.setObjectName(QStringLiteral("mnuAbout"));
    mnuAboutApplication.setObjectName(QStringLiteral("mnuAboutApplication"));
    mnuAbout.addAction(&mnuAboutApplication);
    menuBar()->addMenu(&mnuFile);
    menuBar()->addMenu(&mnuAbout);

    mnuPOPPA.setObjectName(QStringLiteral("mnuPOPPA"));
    mnuAddPAAccount.setObjectName(QStringLiteral("mnuAddPAAccount"));
    mnuEditPAAccount.setObjectName(QStringLiteral("mnuEditPAAccount"));
    BarChangePass.setObjectName(QStringLiteral("BarChangePass"));
    BarChangePass.setSeparator(true);
    mnuChangePassPAAccount.setObjectName(QStringLiteral("mnuChangePassPAAccount"));
    mnuPOPPA.addAction(&mnuAddPAAccount);
    mnuPOPPA.addAction(&mnuEditPAAccount);
    mnuPOPPA.addAction(&BarChangePass);
    mnuPOPPA.addAction(&mnuChangePassPAAccount);
}
