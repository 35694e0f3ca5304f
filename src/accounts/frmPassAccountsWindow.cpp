/*
 * Builds the "Password Accounts" dialog's controls in code: geometry given through TwipsRect,
 * toolbar pictures from the style's standard icons, tooltips, tab order and the button Esc
 * presses. The list frame and the account editor frame overlap, and SetListSideHeights resizes the
 * list side for the editor's open and closed states. Text boxes start at their designed limits;
 * ShowWhole and ShowNotesWhole raise a limit to fit a stored value, and ResetLimits restores the
 * designed ones. The notes box is limited by limitNotes, which runs on every change and trims the
 * text to notesLimit_, counting line breaks as CR LF.
 */
#include "accounts/frmPassAccountsWindow.h"

#include <QStyle>

#include <algorithm>

#include "platform/ui/DesignFont.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"

namespace {

// These are the designed limits for the name, user name and password boxes, and for the URL box.
// ShowWhole and ResetLimits use them again.
constexpr int kShortLength = 50;
constexpr int kURLLength = 2000;

// Captions are plain text, so a caption is never taken as rich text. They are aligned right and
// top against the box beside them.
void placeLabel(QLabel& label, const char* name, const char* caption, QRect where) {
    label.setObjectName(QString::fromLatin1(name));
    label.setText(QString::fromLatin1(caption));
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignRight | Qt::AlignTop);
    label.setGeometry(where);
}

// The limit goes through platform::SetTextLimit, the same call ShowWhole and ResetLimits use to
// change it later.
void placeTextBox(QLineEdit& box, const char* name, int maxLength, const char* tip, QRect where) {
    box.setObjectName(QString::fromLatin1(name));
    platform::SetTextLimit(box, maxLength);
    box.setToolTip(QString::fromLatin1(tip));
    box.setGeometry(where);
}

void placeButton(QPushButton& button, const char* name, const char* caption, const char* tip,
                 QRect where) {
    button.setObjectName(QString::fromLatin1(name));
    button.setText(QString::fromLatin1(caption));
    button.setToolTip(QString::fromLatin1(tip));
    // Enter never presses a button that has not the focus.
    button.setAutoDefault(false);
    button.setGeometry(where);
}

// An icon-only button goes through placeButton with an empty caption, so it is likewise never
// auto-default. It gets a white background behind the icon.
void placePictureButton(QPushButton& button, const char* name, const QIcon& picture,
                        const char* tip, QRect where) {
    placeButton(button, name, "", tip, where);
    button.setIcon(picture);
    button.setStyleSheet(QStringLiteral("background-color: white"));
}

}  // namespace

frmPassAccountsWindow::frmPassAccountsWindow() {
    setObjectName(QStringLiteral("frmPassAccounts"));
    // A dialog frame with a title, a system menu, minimize and close buttons, and a fixed-size
    // hint. The fixed size itself is set on the next line.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The width and height are converted separately, on their own axes.
    setFixedSize(platform::TwipsToPixelsX(9570), platform::TwipsToPixelsY(6795));
    setFont(platform::DesignFont(QStringLiteral("Arial"), 9.75));
    setWindowTitle(QStringLiteral("Password Accounts"));

    imglstLvwOptions.setObjectName(QStringLiteral("imglstLvwOptions"));
    // The toolbar's buttons below name their pictures by number (1 to 6), so the order of these
    // icons decides which picture each button shows.
    for (const QStyle::StandardPixmap picture :
         {QStyle::SP_DialogYesButton, QStyle::SP_FileDialogContentsView, QStyle::SP_ArrowForward,
          QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView,
          QStyle::SP_TrashIcon}) {
        imglstLvwOptions.Add(style()->standardIcon(picture));
    }

    framAccount.setObjectName(QStringLiteral("framAccount"));
    framAccount.setTitle(QStringLiteral("Manage Password Account"));
    // The editor frame sits below the list side. framPassAccounts gets its geometry from
    // SetListSideHeights, not here.
    framAccount.setGeometry(platform::TwipsRect(120, 3840, 9375, 2415));

    framPassAccounts.setObjectName(QStringLiteral("framPassAccounts"));
    framPassAccounts.setTitle(QString());
    // While the editor is closed the list frame lies over it.
    framPassAccounts.raise();

    tbarPassAcc.setObjectName(QStringLiteral("tbarPassAcc"));
    tbarPassAcc.setGeometry(platform::TwipsRect(120, 240, 7005, 585));
    tbarPassAcc.SetImageList(&imglstLvwOptions);
    tbarPassAcc.AddButton(QStringLiteral("Select All"), 1);
    tbarPassAcc.AddButton(QStringLiteral("Find"), 2);
    tbarPassAcc.AddButton(QStringLiteral("Find Next"), 3);
    tbarPassAcc.AddSeparator();
    tbarPassAcc.AddButton(QStringLiteral("Add"), 4);
    tbarPassAcc.AddButton(QStringLiteral("Edit"), 5);
    tbarPassAcc.AddButton(QStringLiteral("Delete"), 6);

    lvwPassAccouts.setObjectName(QStringLiteral("lvwPassAccouts"));
    lvwPassAccouts.setToolTip(QStringLiteral("Password Account List"));
    // The "PA" column has width 0, so the key that addRow writes into column 0 travels with the
    // row but is not seen.
    for (const auto& [header, width] : {std::pair{"PA", 0},
                                        {"Name", 6000},
                                        {"URL", 1440},
                                        {"User Name", 1440},
                                        {"Password", 1440},
                                        {"Notes", 3000},
                                        {"Date Created", 2000},
                                        {"Date Modified", 2000}}) {
        lvwPassAccouts.AddColumn(QString::fromLatin1(header), width);
    }
    // The list starts in the closed-editor layout: frame height 6255 and list height 5295.
    SetListSideHeights(kFrameHeightClosed, kListHeightClosed);

    placeLabel(lblName, "lblName", "Name:", platform::TwipsRect(120, 300, 1215, 255));
    placeTextBox(txtName, "txtName", kShortLength,
                 "Name of this password account (Must be unique!) (50 Chars Max)",
                 platform::TwipsRect(1440, 240, 7815, 360));
    placeLabel(lblURL, "lblURL", "URL(or File):", platform::TwipsRect(120, 660, 1215, 255));
    placePictureButton(
        cmdShellExecURL, "cmdShellExecURL", style()->standardIcon(QStyle::SP_DirLinkIcon),
        "Open url or password protected file", platform::TwipsRect(1440, 600, 375, 360));
    placeTextBox(txtURL, "txtURL", kURLLength,
                 "Url or password protected file path (2000 Chars Max)",
                 platform::TwipsRect(1800, 600, 7455, 360));

    framNotes.setObjectName(QStringLiteral("framNotes"));
    framNotes.setTitle(QStringLiteral("Notes"));
    framNotes.setGeometry(platform::TwipsRect(120, 960, 4575, 1335));
    txtNotes.setObjectName(QStringLiteral("txtNotes"));
    txtNotes.setToolTip(QStringLiteral("Notes about this password account(2000 Chars Max)"));
    // The notes box has an always-on scroll bar and wraps at the widget's width. Tab moves the
    // focus on instead of typing a tab into the notes, so the tab order below holds.
    txtNotes.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotes.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtNotes.setTabChangesFocus(true);
    txtNotes.setGeometry(platform::TwipsRect(120, 240, 4335, 960));
    // Every change, whether typed, pasted or made by SetNotesText, runs limitNotes. When
    // limitNotes itself calls SetNotesText, the text fires textChanged again, but it then fits and
    // limitNotes returns at once.
    connect(&txtNotes, &QPlainTextEdit::textChanged, this, [this] { limitNotes(); });

    placeLabel(lblUserName, "lblUserName",
               "User Name:", platform::TwipsRect(4560, 1020, 1215, 255));
    placePictureButton(cmdClipBoardUserName, "cmdClipBoardUserName",
                       style()->standardIcon(QStyle::SP_FileIcon),
                       "After the User Name is copied to the Clipboard, you must then select and "
                       "paste to the appropriate destination.",
                       platform::TwipsRect(5880, 960, 375, 360));
    placeTextBox(txtUserName, "txtUserName", kShortLength, "User name (50 Chars Max)",
                 platform::TwipsRect(6240, 960, 3015, 360));
    placeLabel(lblPassword, "lblPassword", "Password:", platform::TwipsRect(4560, 1380, 1215, 255));
    placePictureButton(cmdClipBoardPassword, "cmdClipBoardPassword",
                       style()->standardIcon(QStyle::SP_FileIcon),
                       "After the Password is copied to the Clipboard, you must then select and "
                       "paste to the appropriate destination.",
                       platform::TwipsRect(5880, 1320, 375, 360));
    placeTextBox(txtPassword, "txtPassword", kShortLength, "Password (50 Chars Max)",
                 platform::TwipsRect(6240, 1320, 3015, 360));
    // The password box hides what is typed; its text is still read and set as plain text.
    txtPassword.setEchoMode(QLineEdit::Password);
    txtPassword.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    framAccountCommand.setObjectName(QStringLiteral("framAccountCommand"));
    framAccountCommand.setTitle(QString());
    framAccountCommand.setGeometry(platform::TwipsRect(4800, 1680, 4455, 615));
    // The editor's two command buttons use their own font rather than the dialog's Arial.
    const QFont commandFont = platform::DesignFont(QStringLiteral("MS Sans Serif"), 9.75);
    placeButton(cmdCloseAcount, "cmdCloseAcount", "Close item &without saving",
                "Close this password account item without saving!",
                platform::TwipsRect(180, 180, 2535, 375));
    cmdCloseAcount.setFont(commandFont);
    placeButton(cmdSaveAccount, "cmdSaveAccount", "&Save",
                "Save this password account item information!",
                platform::TwipsRect(3045, 180, 1215, 375));
    cmdSaveAccount.setFont(commandFont);

    // Each tip goes on its button and also on the small label beside that button, so hovering
    // either shows the same text.
    const char* cancelTip =
        "Cancel all changes made since the Password Accounts screen was opened.";
    const char* okTip =
        "OK... Save all changes made to the Password Accounts screen since it was opened.";
    const QFont labelFont = platform::DesignFont(QStringLiteral("Arial"), 8.25);
    placeButton(cmdCancel, "cmdCancel", "&Cancel", cancelTip,
                platform::TwipsRect(120, 6360, 1455, 375));
    lblCancelToolTip.setObjectName(QStringLiteral("lblCancelToolTip"));
    lblCancelToolTip.setText(QStringLiteral("Cancel all changes!"));
    lblCancelToolTip.setToolTip(QString::fromLatin1(cancelTip));
    lblCancelToolTip.setFont(labelFont);
    lblCancelToolTip.setGeometry(platform::TwipsRect(1680, 6420, 2415, 255));
    placeButton(cmdOK, "cmdOK", "&Ok", okTip, platform::TwipsRect(8040, 6360, 1455, 375));
    lblOKToolTip.setObjectName(QStringLiteral("lblOKToolTip"));
    lblOKToolTip.setText(QStringLiteral("OK... Save all changes!"));
    lblOKToolTip.setToolTip(QString::fromLatin1(okTip));
    lblOKToolTip.setFont(labelFont);
    lblOKToolTip.setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblOKToolTip.setGeometry(platform::TwipsRect(5640, 6420, 2295, 255));

    PopUpmnuPA.setObjectName(QStringLiteral("PopUpmnuPA"));
    // addAction returns an action owned by the menu, so these pointers stay valid for as long as
    // PopUpmnuPA lives.
    mnuEditPA = PopUpmnuPA.addAction(QStringLiteral("&Edit"));
    mnuEditPA->setObjectName(QStringLiteral("mnuEditPA"));
    mnuDeletePA = PopUpmnuPA.addAction(QStringLiteral("&Delete"));
    mnuDeletePA->setObjectName(QStringLiteral("mnuDeletePA"));
    mnuSelectAllPA = PopUpmnuPA.addAction(QStringLiteral("&Select All"));
    mnuSelectAllPA->setObjectName(QStringLiteral("mnuSelectAllPA"));

    // Tab runs from the toolbar to the list, through the editor's fields in screen order, then to
    // Cancel and OK.
    setTabOrder(&tbarPassAcc, &lvwPassAccouts);
    setTabOrder(&lvwPassAccouts, &txtName);
    setTabOrder(&txtName, &cmdShellExecURL);
    setTabOrder(&cmdShellExecURL, &txtURL);
    setTabOrder(&txtURL, &txtNotes);
    setTabOrder(&txtNotes, &cmdClipBoardUserName);
    setTabOrder(&cmdClipBoardUserName, &txtUserName);
    setTabOrder(&txtUserName, &cmdClipBoardPassword);
    setTabOrder(&cmdClipBoardPassword, &txtPassword);
    setTabOrder(&txtPassword, &cmdCloseAcount);
    setTabOrder(&cmdCloseAcount, &cmdSaveAccount);
    setTabOrder(&cmdSaveAccount, &cmdCancel);
    setTabOrder(&cmdCancel, &cmdOK);
    // Esc presses Cancel until SetEscapeButton names another button.
    escapeButton_ = &cmdCancel;
}

// Only the heights change. The frame stays at the top of the dialog and the list stays 840 down
// inside the frame.
void frmPassAccountsWindow::SetListSideHeights(int frameTwips, int listTwips) {
    framPassAccounts.setGeometry(platform::TwipsRect(120, 0, 9375, frameTwips));
    lvwPassAccouts.setGeometry(platform::TwipsRect(120, 840, 9135, listTwips));
}

// First every CR LF becomes LF, then every LF becomes CR LF, so breaks that were already CR LF are
// not doubled. For example, "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
QString frmPassAccountsWindow::NotesText() const {
    QString text = txtNotes.toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// The box itself holds LF breaks only. NotesText turns them back into CR LF.
void frmPassAccountsWindow::SetNotesText(const QString& notes) {
    txtNotes.setPlainText(QString(notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The limit is the larger of the designed one and the value's length. A 70-character stored user
// name raises the user name box's limit to 70, while a 20-character one leaves it at 50. The URL
// box is recognised by its address.
void frmPassAccountsWindow::ShowWhole(QLineEdit& box, const QString& value) {
    const int designed = &box == &txtURL ? kURLLength : kShortLength;
    platform::SetTextLimit(box, std::max(designed, static_cast<int>(value.size())));
    box.setText(value);
}

void frmPassAccountsWindow::ShowNotesWhole(const QString& notes) {
    // limitNotes checks the notes against this raised limit until ResetLimits sets it back.
    notesLimit_ = std::max(kNotesLength, static_cast<int>(notes.size()));
    SetNotesText(notes);
}

// This is called for a new account so that a limit raised for the previous account does not carry
// over. limitNotes then trims any notes text already present to the designed limit.
void frmPassAccountsWindow::ResetLimits() {
    platform::SetTextLimit(txtName, kShortLength);
    platform::SetTextLimit(txtURL, kURLLength);
    platform::SetTextLimit(txtUserName, kShortLength);
    platform::SetTextLimit(txtPassword, kShortLength);
    notesLimit_ = kNotesLength;
    limitNotes();
}

// The length is counted on the CR LF form, so each line break uses two of the limit. With a limit
// of 3, "ab\r\ncd" is cut to "ab\r" if the cut falls at 3, and the chop below leaves "ab".
void frmPassAccountsWindow::limitNotes() {
    const QString text = NotesText();
    if (text.size() <= notesLimit_) {
        return;
    }
    QString kept = text.left(platform::WholeCharacterCut(text, notesLimit_));
    // Never half a line break.
    if (kept.endsWith(QLatin1Char('\r'))) {
        kept.chop(1);
    }
    SetNotesText(kept);
    // setPlainText leaves the caret at the start, so it is moved to the end of the kept text.
    txtNotes.moveCursor(QTextCursor::End);
}

// Esc reaches this override, and it never calls QDialog::reject, so Esc alone does not close the
// dialog. It clicks the chosen button only while that button exists (QPointer), is enabled and is
// visible. Whether the dialog then closes depends on that button's handler.
void frmPassAccountsWindow::reject() {
    if (escapeButton_ && escapeButton_->isEnabled() && escapeButton_->isVisibleTo(this)) {
        escapeButton_->click();
    }
}
