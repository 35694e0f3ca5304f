#include "navigator/TovrinTrayWindow.h"

#include <QMenuBar>
#include <QStyle>

#include "navigator/NodeKey.h"
#include "navigator/TrayPictures.h"
#include "navigator/TreeImages.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/Twips.h"

TovrinTrayWindow::TovrinTrayWindow()
    : layout_(&central_),
      mnuFile(QStringLiteral("&File")),
      mnuAdmin(QStringLiteral("&Admin")),
      mnuPassAccounts(QStringLiteral("Password A&ccounts")),
      mnuPref(QStringLiteral("Prefe&rences")),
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
    imgMess.Add(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    AddTreePictures(imgExplor);
    AddButtons();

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
    BarAdmin.setObjectName(QStringLiteral("BarAdmin"));
    BarAdmin.setSeparator(true);
    BarPreferences.setObjectName(QStringLiteral("BarPreferences"));
    BarPreferences.setSeparator(true);
    mnuFile.addAction(&mnuAdmin);
    mnuFile.addAction(&BarAdmin);
    mnuFile.addAction(&mnuPassAccounts);
    mnuFile.addAction(&mnuPref);
    mnuFile.addAction(&BarPreferences);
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

namespace {

// The frame sits 120 twips above the window's top edge.
constexpr int kFrameTop = -120;
constexpr int kButtonTwips = 540;

void place(QWidget& control, QWidget& frame, const char* name, int left, int top, int width,
           int height) {
    control.setParent(&frame);
    control.setObjectName(QLatin1String(name));
    control.setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top + kFrameTop),
                        platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

void pictureButton(QPushButton& button, QWidget& frame, const char* name, int left,
                   const QIcon& picture, const char* toolTip) {
    place(button, frame, name, left, 150, kButtonTwips, kButtonTwips);
    button.setIcon(picture);
    button.setIconSize(button.size() * 3 / 4);
    button.setToolTip(QString::fromUtf8(toolTip));
    button.setAutoDefault(false);
    button.setFocusPolicy(Qt::TabFocus);
    button.setStyleSheet(QStringLiteral("QPushButton { background: white; }"));
}

}  // namespace

void TovrinTrayWindow::AddButtons() {
    const QString clearTip = QStringLiteral("Clear Sensitive text from the clipboard!");
    pictureButton(cmdRefresh, framButtons, "cmdRefresh", 40,
                  style()->standardIcon(QStyle::SP_BrowserReload), "Refresh");
    pictureButton(cmdPassAccounts, framButtons, "cmdPassAccounts", 570, imgExplor.Icon(kBooks),
                  "Password Accounts");
    pictureButton(cmdFind, framButtons, "cmdFind", 1095,
                  style()->standardIcon(QStyle::SP_FileDialogContentsView),
                  "Search for Password Account");
    pictureButton(cmdClearClip, framButtons, "cmdClearClip", 1620, TrayPictures::ClipboardWarning(),
                  "Clear Sensitive text from the clipboard!");
    pictureButton(cmdGenPass, framButtons, "cmdGenPass", 2880, TrayPictures::PasswordGenerator(),
                  "Generate a random CaSe SeNsItIvE alpha-numeric Password and send it to the "
                  "Clipboard.");

    const QFont small = platform::DesignFont(QStringLiteral("Arial"), 8.25);
    place(cboPassLen, framButtons, "cboPassLen", 2175, 150, 735, 330);
    cboPassLen.setEditable(false);
    cboPassLen.setFont(small);
    cboPassLen.setToolTip(
        QStringLiteral("Select number of characters (5 to 50) for a randomly generated CaSe "
                       "SeNsItIvE alpha-numeric Password."));
    place(chkViewPass, framButtons, "chkViewPass", 2175, 470, 690, 210);
    chkViewPass.setText(QStringLiteral("View"));
    chkViewPass.setLayoutDirection(Qt::RightToLeft);
    chkViewPass.setFont(small);
    chkViewPass.setChecked(true);
    chkViewPass.setToolTip(QStringLiteral("Check to view password."));

    // Holds the clear button's own picture, which comes back after the clipboard animation.
    place(cmdClearClipIcon, framButtons, "cmdClearClipIcon", 1635, 210, 495, 450);
    cmdClearClipIcon.setIcon(cmdClearClip.icon());
    cmdClearClipIcon.setToolTip(clearTip);
    cmdClearClipIcon.setStyleSheet(QStringLiteral("QPushButton { background: #ffc0c0; }"));
    cmdClearClipIcon.setVisible(false);
}
