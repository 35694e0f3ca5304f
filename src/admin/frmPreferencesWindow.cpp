/*
 * Builds the Preferences dialog. The constructor sizes the window, sets each control's name,
 * tooltip, limits and position inside nested group boxes, then fixes the tab order and the
 * starting focus. Every position and size goes through the platform twips helpers, so the whole
 * layout changes together. Labels are placed through placeLabel, which records each one with its
 * design index in labels_. lblGlobalPref looks a label up by that index, and lblGlobalPrefAll
 * lists them all. The helpers in the anonymous namespace give every text box and list the same
 * setup steps.
 */
#include "admin/frmPreferencesWindow.h"

#include <QStyle>

#include <algorithm>
#include <stdexcept>

#include "platform/ui/DesignFont.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"

namespace {

// Limits handed to platform::SetTextLimit. The password box uses kNameLength (50), not the shorter
// user-name limit of 20.
constexpr int kNameLength = 50;
constexpr int kUserNameLength = 20;
constexpr int kHintLength = 50;

// The object name is what Qt's findChild matches on, so other code can reach the box by name as
// well as through the member.
void placeTextBox(QLineEdit& box, const char* name, int maxLength, const char* tip, QRect where) {
    box.setObjectName(QString::fromLatin1(name));
    platform::SetTextLimit(box, maxLength);
    box.setToolTip(QString::fromLatin1(tip));
    box.setGeometry(where);
}

// Items are not added here, so each list starts empty.
void placeList(QComboBox& list, const char* name, const char* tip, QRect where) {
    list.setObjectName(QString::fromLatin1(name));
    // A drop-down list: only its own items can be chosen.
    list.setEditable(false);
    list.setToolTip(QString::fromLatin1(tip));
    list.setGeometry(where);
}

// Shows what is typed as "*".
void maskWithStars(QLineEdit& box) {
    // The style sheet value is a character code, not a string. Without it the platform style
    // chooses its own mask character.
    box.setEchoMode(QLineEdit::Password);
    box.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

}  // namespace

// The flags ask for a fixed-size dialog with a title, a system menu, minimize and close, and no
// context-help button. The member widgets are already built with their parents before this body
// runs, so the body only names, styles and positions them.
frmPreferencesWindow::frmPreferencesWindow() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // setFixedSize stops the user from resizing. Both axes are converted separately from the same
    // design units that every control below uses.
    setFixedSize(platform::TwipsToPixelsX(8160), platform::TwipsToPixelsY(7560));
    setFont(platform::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
    setWindowTitle(QStringLiteral("Preferences"));

    framUser.setObjectName(QStringLiteral("framUser"));
    framUser.setTitle(QStringLiteral("User Settings"));
    // framWebControlID and framNavigator are children of framUser, so their rectangles, and those
    // of their controls, are measured from framUser's corner, not the dialog's.
    framUser.setGeometry(platform::TwipsRect(120, 60, 7920, 6840));

    // Label tops sit 60 units below their box tops (360 against 300) so a 255-high caption lines
    // up with a 315-high box. Indices do not follow screen order; see placeLabel.
    placeLabel(lblFName, 0, QStringLiteral("First Name"), 240, 360, 3960);
    placeTextBox(txtFName, "txtFName", kNameLength,
                 "First Name may not be blank or have any leading or trailing spaces!",
                 platform::TwipsRect(4320, 300, 3360, 315));
    placeLabel(lblLName, 1, QStringLiteral("Last Name"), 240, 720, 3960);
    placeTextBox(txtLName, "txtLName", kNameLength,
                 "Last Name may not be blank or have any leading or trailing spaces!",
                 platform::TwipsRect(4320, 660, 3360, 315));

    framWebControlID.setObjectName(QStringLiteral("framWebControlID"));
    framWebControlID.setTitle(QStringLiteral("Security"));
    framWebControlID.setGeometry(platform::TwipsRect(120, 1080, 7680, 4200));

    placeLabel(lblUserName, 7, QStringLiteral("User Name"), 120, 300, 3960);
    placeTextBox(txtUserName, "txtUserName", kUserNameLength,
                 "User Name is CaSe SeNsItIvE and may not be blank or have any leading or "
                 "trailing spaces!",
                 platform::TwipsRect(4200, 240, 3360, 315));
    placeLabel(lblPass, 6, QStringLiteral("Password"), 120, 660, 3960);
    // The button spans 4200 to 4575, and txtPass starts at 4620, just to its right, in the same
    // row.
    cmdEnterPass.setObjectName(QStringLiteral("cmdEnterPass"));
    cmdEnterPass.setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdEnterPass.setToolTip(
        QStringLiteral("Both User Name and Password are CaSe SeNsItIvE and may not be blank or "
                       "have any leading or trailing spaces!"));
    cmdEnterPass.setGeometry(platform::TwipsRect(4200, 600, 375, 315));
    placeTextBox(txtPass, "txtPass", kNameLength,
                 "Password is CaSe SeNsItIvE and may not be blank or have any leading or "
                 "trailing spaces!",
                 platform::TwipsRect(4620, 600, 2940, 315));
    maskWithStars(txtPass);
    // Only the password dialogs fill it.
    txtPass.setReadOnly(true);

    // The long labels span 120 to 6360, which leaves room before the 1080-wide lists at 6480.
    placeLabel(lblLockApp, 2,
               QStringLiteral("Lock application after this many minutes of inactivity"), 120, 1080,
               6240);
    placeList(cboLockApp, "cboLockApp",
              "Select how long, after no activity, to wait before application is locked.",
              platform::TwipsRect(6480, 1020, 1080, 315));
    placeLabel(lblClearClipboard, 4,
               QStringLiteral("Clear Clipboard Password data after this many seconds "), 120, 1440,
               6240);
    placeList(cboClearClipboard, "cboClearClipboard",
              "Select how long to wait before sensitive Password data is cleared from the "
              "Clipboard.",
              platform::TwipsRect(6480, 1380, 1080, 315));
    placeLabel(lblWeeksNotifyPwd, 3,
               QStringLiteral("Notify when a Password is older than this many weeks"), 120, 1800,
               6240);
    placeList(cboWeeksNotifyPwd, "cboWeeksNotifyPwd",
              "Select how many weeks old a password can be before the password account folder "
              "will turn RED.",
              platform::TwipsRect(6480, 1740, 1080, 315));
    placeLabel(lblSpecialChars, 5,
               QStringLiteral("Passwords need to have this many special characters"), 120, 2160,
               6240);
    placeList(cboSpecialChars, "cboSpecialChars",
              "Force the random password generator to include any number of the following "
              "special characters:  !@#$%^&*()_-+=<,>.?/:;{[}]",
              platform::TwipsRect(6480, 2100, 1080, 315));

    chkEnableLogonHint.setObjectName(QStringLiteral("chkEnableLogonHint"));
    chkEnableLogonHint.setText(QStringLiteral("Enable Logon Hint"));
    chkEnableLogonHint.setToolTip(QStringLiteral("Enable / Disable Logon Hint Question"));
    chkEnableLogonHint.setGeometry(platform::TwipsRect(120, 2580, 3000, 255));
    placeLabel(lblLogonHintQuestion, 8, QStringLiteral("Logon Hint Question ?"), 120, 3000, 3960);
    placeTextBox(txtLogonHintQuestion, "txtLogonHintQuestion", kHintLength,
                 "Logon Hint Question may not be blank or have any leading or trailing spaces!",
                 platform::TwipsRect(4200, 2940, 3360, 315));
    placeLabel(lblLogonHintAnswer, 17, QStringLiteral("Logon Hint Answer"), 120, 3420, 3960);
    placeTextBox(txtLogonHintAnswer, "txtLogonHintAnswer", kHintLength,
                 "Logon Hint Answer may not be blank or have any leading or trailing spaces!",
                 platform::TwipsRect(4200, 3360, 3360, 315));
    // Unlike txtPass, this masked box stays editable, so the answer is typed straight into it.
    maskWithStars(txtLogonHintAnswer);

    framNavigator.setObjectName(QStringLiteral("framNavigator"));
    framNavigator.setTitle(QStringLiteral("Navigator"));
    framNavigator.setGeometry(platform::TwipsRect(120, 5400, 7680, 1320));
    // Picture option buttons: they stay pressed while chosen, one at a time.
    const auto placeEdge = [this](QPushButton& button, const char* name, const char* text,
                                  QStyle::StandardPixmap picture, const char* tip, int left) {
        button.setObjectName(QString::fromLatin1(name));
        button.setText(QString::fromLatin1(text));
        button.setIcon(style()->standardIcon(picture));
        button.setToolTip(QString::fromLatin1(tip));
        button.setCheckable(true);
        button.setAutoExclusive(true);
        button.setAutoDefault(false);
        // Both buttons are 1215 wide: left at 240 and right at 1560 leaves a gap of 105.
        button.setGeometry(platform::TwipsRect(left, 300, 1215, 855));
    };
    placeEdge(optAlignLeft, "optAlignLeft", "LEFT", QStyle::SP_ArrowLeft,
              "Show the Navigator on the left side of your screen.", 240);
    placeEdge(optAlignRight, "optAlignRight", "RIGHT", QStyle::SP_ArrowRight,
              "Show the Navigator on the right side of your screen.", 1560);
    chkAlwaysOnTop.setObjectName(QStringLiteral("chkAlwaysOnTop"));
    chkAlwaysOnTop.setText(QStringLiteral("Always On Top"));
    chkAlwaysOnTop.setToolTip(QStringLiteral("Show Navigator Always On Top"));
    chkAlwaysOnTop.setGeometry(platform::TwipsRect(3120, 600, 2400, 255));

    cmdCancel.setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel.setText(QStringLiteral("&Cancel"));
    cmdCancel.setToolTip(
        QStringLiteral("Cancel User and or Security Changes (Navigator settings will remain as "
                       "you see them.)"));
    cmdCancel.setGeometry(platform::TwipsRect(120, 7020, 1215, 375));
    cmdOK.setObjectName(QStringLiteral("cmdOK"));
    cmdOK.setText(QStringLiteral("&Ok"));
    cmdOK.setGeometry(platform::TwipsRect(6825, 7020, 1215, 375));
    // Enter presses cmdOK through the default-button rule, and the header's reject() sends Esc to
    // cmdCancel.
    cmdOK.setDefault(true);

    // Each call puts the second widget right after the first, so the chain follows the screen top
    // to bottom. It ends with cmdOK before cmdCancel, even though Cancel sits to the left. Labels
    // take no focus and are left out.
    setTabOrder(&txtFName, &txtLName);
    setTabOrder(&txtLName, &txtUserName);
    setTabOrder(&txtUserName, &cmdEnterPass);
    setTabOrder(&cmdEnterPass, &txtPass);
    setTabOrder(&txtPass, &cboLockApp);
    setTabOrder(&cboLockApp, &cboClearClipboard);
    setTabOrder(&cboClearClipboard, &cboWeeksNotifyPwd);
    setTabOrder(&cboWeeksNotifyPwd, &cboSpecialChars);
    setTabOrder(&cboSpecialChars, &chkEnableLogonHint);
    setTabOrder(&chkEnableLogonHint, &txtLogonHintQuestion);
    setTabOrder(&txtLogonHintQuestion, &txtLogonHintAnswer);
    setTabOrder(&txtLogonHintAnswer, &optAlignLeft);
    setTabOrder(&optAlignLeft, &optAlignRight);
    setTabOrder(&optAlignRight, &chkAlwaysOnTop);
    setTabOrder(&chkAlwaysOnTop, &cmdOK);
    setTabOrder(&cmdOK, &cmdCancel);
    txtFName.setFocus();
}

// Every label gets the same object name, so findChild by that name cannot tell them apart. The
// "Index" property and labels_ carry the difference. PlainText keeps captions from being read as
// rich text. There is no duplicate check: a reused index would make lookups find only the first
// label placed with it.
void frmPreferencesWindow::placeLabel(QLabel& label, int index, const QString& caption, int left,
                                      int top, int width) {
    // The elements of a control group share one name and carry their index.
    label.setObjectName(QStringLiteral("lblGlobalPref"));
    label.setProperty("Index", index);
    label.setText(caption);
    label.setTextFormat(Qt::PlainText);
    label.setGeometry(platform::TwipsRect(left, top, width, 255));
    labels_.push_back({index, &label});
}

// Linear search in placement order, and the first match wins. An index no label has, such as 9,
// throws std::out_of_range instead of returning a dangling reference.
QLabel& frmPreferencesWindow::lblGlobalPref(int index) {
    const auto found = std::find_if(labels_.begin(), labels_.end(),
                                    [index](const IndexedLabel& e) { return e.index == index; });
    if (found == labels_.end()) {
        throw std::out_of_range("no such lblGlobalPref element");
    }
    return *found->label;
}

// Pointers come in placement order (0, 1, 7, 6, 2, 4, 3, 5, 8, 17), not sorted by index. They stay
// valid for the dialog's life, since the labels are members.
QList<QLabel*> frmPreferencesWindow::lblGlobalPrefAll() {
    QList<QLabel*> all;
    for (const IndexedLabel& entry : labels_) {
        all.append(entry.label);
    }
    return all;
}
