/*
 * Builds the Administration Screen's widgets and places them in twips on a fixed-size dialog. The
 * user list and its toolbar sit in one frame. The user editor frame lies in the lower part of that
 * frame's area, and the Cancel, Delete ALL, Export ALL and OK buttons run along the bottom. The
 * constructor only creates, names and places controls; it connects no signals and fills no rows.
 * Three small helpers give the editor's labels, boxes and buttons their shared size and behaviour.
 */
#include "admin/frmAdminWindow.h"

#include <QPalette>
#include <QStyle>

#include "platform/ui/DesignFont.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"

namespace {

// Matches the "50 Chars Max" in the three boxes' tooltips.
constexpr int kFieldLength = 50;

// Labels span 120 to 1335 twips and are right-aligned, so each caption ends just left of its box,
// which starts at 1440. PlainText keeps a caption from being read as rich text.
void placeLabel(QLabel& label, const char* name, const char* caption, int top) {
    label.setObjectName(QString::fromLatin1(name));
    label.setText(QString::fromLatin1(caption));
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label.setGeometry(platform::TwipsRect(120, top, 1215, 255));
}

// Boxes are 360 twips high against the labels' 255, so each box starts 60 twips above its label
// (240 against 300), which about centres the pair.
void placeBox(QLineEdit& box, const char* name, const char* tip, int top) {
    box.setObjectName(QString::fromLatin1(name));
    platform::SetTextLimit(box, kFieldLength);
    box.setToolTip(QString::fromLatin1(tip));
    box.setGeometry(platform::TwipsRect(1440, top, 3015, 360));
}

// Enter in the list edits the row: no button presses itself on Enter.
void placeButton(QPushButton& button, const char* name, const char* caption, const char* tip,
                 QRect where) {
    button.setObjectName(QString::fromLatin1(name));
    button.setText(QString::fromLatin1(caption));
    button.setToolTip(QString::fromLatin1(tip));
    button.setAutoDefault(false);
    button.setDefault(false);
    button.setGeometry(where);
}

}  // namespace

frmAdminWindow::frmAdminWindow() {
    // The flags offer minimize and close but no maximize, and together with setFixedSize they keep
    // the window from being resized.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The size, 9525 by 6000 twips, is turned into pixels like every other geometry in this file.
    setFixedSize(platform::TwipsToPixelsX(9525), platform::TwipsToPixelsY(6000));
    setFont(platform::DesignFont(QStringLiteral("Arial"), 9.75));
    setWindowTitle(QStringLiteral("Administration Screen"));

    imglstLvwOptions.setObjectName(QStringLiteral("imglstLvwOptions"));
    // Five icons in a fixed order; the numbers 1 to 5 given to the toolbar buttons below line up
    // with them.
    for (const QStyle::StandardPixmap picture :
         {QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogContentsView, QStyle::SP_ArrowForward,
          QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon}) {
        imglstLvwOptions.Add(style()->standardIcon(picture));
    }

    framUser.setObjectName(QStringLiteral("framUser"));
    framUser.setTitle(QStringLiteral("Manage User"));
    framUser.setToolTip(QStringLiteral("Edit this user"));
    // The editor frame spans 3960 to 5415 twips down, inside framPassUsers, whose bottom is also
    // at 5415.
    framUser.setGeometry(platform::TwipsRect(80, 3960, 9375, 1455));
    placeLabel(lbFirstlName, "lbFirstlName", "First Name:", 300);
    placeLabel(lblLastName, "lblLastName", "Last Name:", 660);
    placeLabel(lblPassword, "lblPassword", "Password:", 1020);
    placeBox(txtFirstName, "txtFirstName", "First Name(50 Chars Max)", 240);
    placeBox(txtLastName, "txtLastName", "Last Name (50 Chars Max)", 600);
    placeBox(txtPassword, "txtPassword", "Password (50 Chars Max)", 960);
    txtPassword.setEchoMode(QLineEdit::Password);
    txtPassword.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    lblUserName.setObjectName(QStringLiteral("lblUserName"));
    lblUserName.setTextFormat(Qt::PlainText);
    lblUserName.setAlignment(Qt::AlignCenter);
    lblUserName.setFrameShape(QFrame::Box);
    lblUserName.setToolTip(QStringLiteral("Editing this user"));
    QFont big = platform::DesignFont(QStringLiteral("Arial"), 18);
    big.setBold(true);
    lblUserName.setFont(big);
    QPalette highlight = lblUserName.palette();
    // The user name shown while editing takes the window's highlight colour.
    highlight.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblUserName.setPalette(highlight);
    lblUserName.setGeometry(platform::TwipsRect(4560, 240, 4695, 495));
    const QFont buttons = platform::DesignFont(QStringLiteral("MS Sans Serif"), 9.75);
    placeButton(cmdClose, "cmdClose", "Close item &without saving",
                "Close this User without saving!", platform::TwipsRect(4560, 945, 2655, 375));
    placeButton(cmdSave, "cmdSave", "&Save", "Save this User information!",
                platform::TwipsRect(8040, 945, 1215, 375));
    cmdClose.setFont(buttons);
    cmdSave.setFont(buttons);

    framPassUsers.setObjectName(QStringLiteral("framPassUsers"));
    framPassUsers.setTitle(QStringLiteral("Arkelo Users"));
    framPassUsers.setGeometry(platform::TwipsRect(80, 0, 9375, 5415));
    // framPassUsers is filled and raised, so while it stays on top it hides framUser, which lies
    // wholly inside its area.
    framPassUsers.setAutoFillBackground(true);
    framPassUsers.raise();
    tbarAdmin.setObjectName(QStringLiteral("tbarAdmin"));
    tbarAdmin.setGeometry(platform::TwipsRect(120, 240, 7005, 585));
    tbarAdmin.SetImageList(&imglstLvwOptions);
    tbarAdmin.AddButton(QStringLiteral("Select All"), 1, QStringLiteral("Select All"));
    tbarAdmin.AddButton(QStringLiteral("Find"), 2, QStringLiteral("Find"));
    tbarAdmin.AddButton(QStringLiteral("Find Next"), 3, QStringLiteral("Find Next"));
    tbarAdmin.AddSeparator();
    // Counting the separator, Edit and Delete sit at toolbar positions 5 and 6, the two buttons
    // that SetitmXSelected enables.
    tbarAdmin.AddButton(QStringLiteral("Edit"), 4, QStringLiteral("Edit Record"));
    tbarAdmin.AddButton(QStringLiteral("Delete"), 5, QStringLiteral("Delete Record"));
    lvwUsers.setObjectName(QStringLiteral("lvwUsers"));
    lvwUsers.setToolTip(QStringLiteral("Arkelo User List"));
    lvwUsers.setGeometry(platform::TwipsRect(120, 840, 9135, 4455));
    // Widths are in twips. Column 0 holds the user name that RemoveRow and the save's sort go by,
    // and column 3 holds the enciphered password.
    lvwUsers.AddColumn(QStringLiteral("User Name"), 2500);
    lvwUsers.AddColumn(QStringLiteral("First Name"), 2500);
    lvwUsers.AddColumn(QStringLiteral("Last Name"), 2500);
    lvwUsers.AddColumn(QStringLiteral("Password"), 1440);

    placeButton(cmdCancel, "cmdCancel", "&Cancel",
                "Cancel all changes made to the Arkelo Users Administration Screen since it was "
                "opened.",
                platform::TwipsRect(80, 5520, 1455, 375));
    placeButton(cmdDelAll, "cmdDelAll", "Delete ALL",
                "Delete ALL Users and their corresponding Password Accounts and exit!",
                platform::TwipsRect(3075, 5520, 1455, 375));
    placeButton(cmdExportAll, "cmdExportAll", "Export ALL",
                "Export ALL Users and their corresponding Password Accounts!",
                platform::TwipsRect(4755, 5520, 1455, 375));
    // OK ends at 8000 + 1455 = 9455 twips, the frames' right edge, just as Cancel starts at their
    // left edge of 80.
    placeButton(cmdOK, "cmdOK", "&Ok",
                "OK... Save all changes made to the Arkelo Users Administration Screen since it "
                "was opened.",
                platform::TwipsRect(8000, 5520, 1455, 375));

    PopUpmnuUser.setObjectName(QStringLiteral("PopUpmnuUser"));
    mnuEditUser.setObjectName(QStringLiteral("mnuEditUser"));
    mnuDeleteUser.setObjectName(QStringLiteral("mnuDeleteUser"));
    mnuSelectAllUser.setObjectName(QStringLiteral("mnuSelectAllUser"));
    PopUpmnuUser.addAction(&mnuEditUser);
    PopUpmnuUser.addAction(&mnuDeleteUser);
    PopUpmnuUser.addAction(&mnuSelectAllUser);

    // Tab runs from the list through the editor's boxes and buttons to the bottom row, ending on
    // OK.
    setTabOrder(&lvwUsers, &txtFirstName);
    setTabOrder(&txtFirstName, &txtLastName);
    setTabOrder(&txtLastName, &txtPassword);
    setTabOrder(&txtPassword, &cmdClose);
    setTabOrder(&cmdClose, &cmdSave);
    setTabOrder(&cmdSave, &cmdCancel);
    setTabOrder(&cmdCancel, &cmdDelAll);
    setTabOrder(&cmdDelAll, &cmdExportAll);
    setTabOrder(&cmdExportAll, &cmdOK);
}
