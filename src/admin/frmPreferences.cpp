/*
 * Loads the Preferences screen from the settings store and routes its controls' signals and its
 * text boxes' events to the screen's handlers. CreateWindow builds the window and wires its
 * buttons, check boxes and edge buttons to handlers_. A TextBoxEvents filter turns the six text
 * boxes' focus events, and the password box's click and key events, into handler calls. Form_Load
 * fills the lists, then LoadPref uses LoadUserPref for a logged-on user or LoadNewUserPref for one
 * being created. mbLoading stays true throughout, so the Navigator frame's handlers ignore the
 * values set during the load. Form_Unload stores the window position and may show the Navigator
 * again.
 */
#include "admin/frmPreferences.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "admin/LoggedOnUser.h"
#include "admin/PreferenceValues.h"
#include "admin/frmPreferencesWindow.h"
#include "core/CorruptData.h"
#include "core/LoggedReport.h"
#include "core/PreferenceText.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

using PreferenceValues::ListRange;

// Length handed to utSuffixLabels for the global preference labels at the end of LoadUserPref.
constexpr int kPaddedLabelLength = 60;
// Question shown when the user has no stored hint question.
const QString kDefaultHintQuestion = QStringLiteral("Mother's Maiden Name?");

// Replaces the list's items with the range's items and selects the first. A stored value that
// selectItem cannot find therefore leaves the first item chosen.
void fillList(QComboBox& list, const ListRange& range) {
    list.clear();
    list.addItems(PreferenceValues::Items(range));
    list.setCurrentIndex(0);
}

// findText matches the whole text, case-sensitively by default. A text absent from the list leaves
// the selection as it was.
void selectItem(QComboBox& list, const QString& item) {
    const int index = list.findText(item);
    if (index >= 0) {
        list.setCurrentIndex(index);
    }
}

// The enciphered preference of a list, as the list item it selects.
QString storedItem(const QString& security, const char* key, const ListRange& range) {
    // Reads the enciphered value, using the range's fallback when none is stored, and maps it
    // through ItemFor to the text of a list item.
    return PreferenceValues::ItemFor(
        modUtil::GetCryptSetting(CurrentExeName(), security, QString::fromLatin1(key),
                                 QString::fromLatin1(range.fallback)),
        range);
}

// An edge button set from code. Turning one off leaves the other as it is.
void setEdge(QPushButton& button, bool on) {
    // Already in the asked state: no change is made and no toggled signal is sent.
    if (button.isChecked() == on) {
        return;
    }
    // Qt unchecks the checked sibling itself when an auto-exclusive button is checked.
    if (on) {
        button.setChecked(true);
        return;
    }
    // A checked auto-exclusive button refuses to be unchecked. Exclusivity is therefore lifted
    // just for the change and restored after it.
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(true);
}

// Keys that leave the password box to the dialog: focus moves, the default and cancel
// buttons, and modifiers pressed on their way to a combination.
bool passesThePasswordBox(const QKeyEvent& event) {
    // Any other key is taken by the filter. Auto-repeats also pass, so a held key starts the
    // password flow only once, on its first press.
    switch (event.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
            return true;
        default:
            return event.isAutoRepeat();
    }
}

}  // namespace

// The text boxes' focus handlers and the password box's click and key handlers.
class frmPreferences::TextBoxEvents final : public QObject {
public:
    explicit TextBoxEvents(frmPreferences& form) : form_(form) {}

protected:
    // Events of anything other than a line edit, and all events once the screen has no window, go
    // on untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QLineEdit*>(watched);
        frmPreferencesWindow* window = form_.ui();
        if (box == nullptr || window == nullptr) {
            return false;
        }
        // Only the password box gets click and key handling; every box gets the focus handling.
        const bool isPass = box == &window->txtPass;
        switch (event->type()) {
            case QEvent::FocusIn:
                form_.TextBox_GotFocus(*box);
                break;
            case QEvent::FocusOut: {
                // Only a move inside the screen: another window taking over is no leaving.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                    form_.TextBox_LostFocus(*box);
                }
                break;
            }
            case QEvent::MouseButtonRelease:
                // Only a left-button release on the password box counts. The call is queued on
                // handlers_, so it is dropped if handlers_ is destroyed before the queue runs.
                if (isPass && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    // After the box has finished with the click.
                    QMetaObject::invokeMethod(
                        &form_.handlers_, [this] { form_.txtPass_Click(); }, Qt::QueuedConnection);
                }
                break;
            case QEvent::KeyPress:
                // A typed key is swallowed (return true), so the password box never receives text
                // from the keyboard. The password flow starts instead, queued so that the key
                // event finishes first.
                if (isPass && !passesThePasswordBox(*static_cast<QKeyEvent*>(event))) {
                    QMetaObject::invokeMethod(
                        &form_.handlers_, [this] { form_.txtPass_KeyDown(); },
                        Qt::QueuedConnection);
                    return true;
                }
                break;
            default:
                break;
        }
        // Every other event reaches the box as usual.
        return false;
    }

private:
    frmPreferences& form_;
};

// The filter is made here but installed on the boxes only when a window is created.
frmPreferences::frmPreferences()
    : Form(QStringLiteral("frmPreferences")),
      textBoxEvents_(std::make_unique<TextBoxEvents>(*this)) {
    SetBorder(platform::BorderStyle::FixedSingle);
}

frmPreferences::~frmPreferences() = default;

QString frmPreferences::ClassName() {
    return QStringLiteral("frmPreferences");
}

// Null while the screen has no window. Handlers fetch it again after anything that may wait, and
// stop on null.
frmPreferencesWindow* frmPreferences::ui() const {
    return static_cast<frmPreferencesWindow*>(Window());
}

// Each new window is wired before it is handed to the Form base.
std::unique_ptr<QWidget> frmPreferences::CreateWindow() {
    auto window = std::make_unique<frmPreferencesWindow>();
    connectControls(*window);
    return window;
}

// Every connection uses handlers_ as its context, so the signals stop reaching the screen once
// handlers_ goes with it.
void frmPreferences::connectControls(frmPreferencesWindow& window) {
    QObject::connect(&window.cmdOK, &QPushButton::clicked, &handlers_, [this] { cmdOK_Click(); });
    QObject::connect(&window.cmdCancel, &QPushButton::clicked, &handlers_,
                     [this] { cmdCancel_Click(); });
    QObject::connect(&window.cmdEnterPass, &QPushButton::clicked, &handlers_,
                     [this] { cmdEnterPass_Click(); });
    // A value changed from code runs the click action as a user's click does.
    QObject::connect(&window.chkEnableLogonHint, &QCheckBox::toggled, &handlers_,
                     [this] { chkEnableLogonHint_Click(); });
    QObject::connect(&window.chkAlwaysOnTop, &QCheckBox::toggled, &handlers_,
                     [this] { chkAlwaysOnTop_Click(); });
    // toggled fires for the button turned off as well as the one turned on. Only the one turned on
    // acts, so one change of edge runs one handler.
    QObject::connect(&window.optAlignLeft, &QPushButton::toggled, &handlers_, [this](bool on) {
        if (on) {
            optAlignLeft_Click();
        }
    });
    QObject::connect(&window.optAlignRight, &QPushButton::toggled, &handlers_, [this](bool on) {
        if (on) {
            optAlignRight_Click();
        }
    });
    // One filter serves all six boxes and tells them apart by address.
    for (QLineEdit* box : {&window.txtFName, &window.txtLName, &window.txtUserName, &window.txtPass,
                           &window.txtLogonHintQuestion, &window.txtLogonHintAnswer}) {
        box->installEventFilter(textBoxEvents_.get());
    }
}

void frmPreferences::Form_Load() {
    // Set before the load, so the Navigator frame's handlers, fired by the setChecked calls in
    // LoadNavPref, neither save nor act on the values being loaded.
    mbLoading = true;
    // Each load starts without a pending rename.
    msOldUserName.clear();
    // Without the utility object nothing is read, but mbLoading is still cleared below.
    loggedReport(ClassName(), "Private Sub Form_Load", [this] {
        if (!goUtil) {
            return;
        }
        CenterOnScreen();
        // Restores the saved window position. Form_Unload makes the same call with true as the
        // third argument.
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, false, nullptr, nullptr, true,
                                false);
        LoadControls();
        LoadPref();
        if (goTovrinTray) {
            goTovrinTray->SetActivateForm(Caption());
            goTovrinTray->SetMinInactive(0);
        }
    });
    // Cleared on every way out, or the Navigator frame would stay dead for the whole opening.
    mbLoading = false;
}

// Must run before LoadPref, because selectItem can only pick items already in the lists.
void frmPreferences::LoadControls() {
    loggedReport(ClassName(), "Public Sub LoadControls", [this] {
        frmPreferencesWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        fillList(window->cboLockApp, PreferenceValues::kLockAppMinutes);
        fillList(window->cboClearClipboard, PreferenceValues::kClearClipSeconds);
        fillList(window->cboWeeksNotifyPwd, PreferenceValues::kNotifyPassWeeks);
        fillList(window->cboSpecialChars, PreferenceValues::kSpecialChars);
    });
}

void frmPreferences::LoadPref() {
    // With the tray present, the error goes through CorruptData's load report. Without it, a
    // corruption signal in the description is first turned into the alert's text, then the error
    // is logged.
    const auto report = [](const AppError& caught) {
        if (goTovrinTray) {
            CorruptData::ReportLoadError(*goTovrinTray, CurrentExeName(), caught,
                                         QStringLiteral("The preferences were not loaded."));
        } else {
            QString description = caught.description();
            if (CorruptData::IsSignal(description)) {
                description = CorruptData::ShowAlert(CurrentExeName(), description);
            }
            logReport(AppError(caught.number(), caught.source(), description), ClassName(),
                      "Public Sub LoadPref");
        }
    };
    try {
        // Without the utility or a window, nothing is loaded and nothing is reported.
        if (!goUtil || ui() == nullptr) {
            return;
        }
        const QString user = LoggedOnUserName();
        // An empty name means no one is logged on, so the screen is creating a user.
        if (user.isEmpty()) {
            LoadNewUserPref();
        } else {
            LoadUserPref(user);
        }
    } catch (const AppError& e) {
        report(e);
    } catch (const std::exception& e) {
        report(AppError::fromStd(e));
    }
}

// Names come plain from the _GENERAL section; the rest is read enciphered from _SECURITY. Requires
// goUtil and a window, which LoadPref checks first.
void frmPreferences::LoadUserPref(const QString& psUserName) {
    frmPreferencesWindow& window = *ui();
    const platform::SettingsStore& store = goUtil->store();
    const QString app = CurrentExeName();
    const QString general = psUserName + QStringLiteral("_GENERAL");
    const QString security = psUserName + QStringLiteral("_SECURITY");

    window.txtFName.setText(store.GetSetting(app, general, QStringLiteral("User_FIRST_NAME")));
    window.txtLName.setText(store.GetSetting(app, general, QStringLiteral("User_LAST_NAME")));

    // The seed is set from TickSeed before any GetCryptSetting read.
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    window.txtUserName.setText(
        modUtil::GetCryptSetting(app, security, QStringLiteral("USER_NAME"), QString()));
    window.txtPass.setText(
        modUtil::GetCryptSetting(app, security, QStringLiteral("PASSWORD"), QString()));

    selectItem(window.cboLockApp,
               storedItem(security, "LOCK_APP_MIN", PreferenceValues::kLockAppMinutes));
    selectItem(window.cboClearClipboard,
               storedItem(security, "CLEAR_CLIP_SEC", PreferenceValues::kClearClipSeconds));
    selectItem(window.cboWeeksNotifyPwd,
               storedItem(security, "NOTIFY_PASS_WEEK", PreferenceValues::kNotifyPassWeeks));
    selectItem(window.cboSpecialChars,
               storedItem(security, "PASS_SPCL_CHARS", PreferenceValues::kSpecialChars));

    // A missing value defaults to "True", so a user without the setting has the hint on. Any
    // letter case of "true" counts.
    const bool hintEnabled =
        modUtil::GetCryptSetting(app, security, QStringLiteral("LOGON_HINT_ENABLED"),
                                 QStringLiteral("True"))
            .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    window.chkEnableLogonHint.setChecked(hintEnabled);
    window.txtLogonHintQuestion.setText(modUtil::GetCryptSetting(
        app, security, QStringLiteral("LOGON_HINT_Q"), kDefaultHintQuestion));
    window.txtLogonHintAnswer.setText(
        modUtil::GetCryptSetting(app, security, QStringLiteral("LOGON_HINT_A"), QString()));
    // Also called directly, because setChecked emits toggled only when the state changes. An
    // unchanged check box would otherwise leave the hint boxes as they were.
    EnableLogonHint(hintEnabled);

    goUtil->utSuffixLabels(window.lblGlobalPrefAll(), kPaddedLabelLength);
    // Loaded last, while mbLoading still holds.
    LoadNavPref();
}

// For a user being created, only the user name may be filled in, and the hint fields start
// disabled.
void frmPreferences::LoadNewUserPref() {
    platform::SettingsStore& store = goUtil->store();
    const QString app = CurrentExeName();
    // The name the log-on window's "&Add New User" left, used once.
    const QString name =
        store.GetSetting(app, QStringLiteral("MSG"), QStringLiteral("ADD_NEW_USER"));
    ui()->txtUserName.setText(name);
    // The entry is deleted only when a name was there, so a missing entry causes no store write.
    if (!name.isEmpty()) {
        store.DeleteSetting(app, QStringLiteral("MSG"), QStringLiteral("ADD_NEW_USER"));
    }
    EnableLogonHint(false);
}

// Reached from Form_Load and from the heartbeat, so it tolerates a missing window and a missing
// logged-on user.
void frmPreferences::LoadNavPref() {
    loggedReport(ClassName(), "Public Sub LoadNavPref", [this] {
        if (!goUtil || ui() == nullptr) {
            return;
        }
        const QString user = LoggedOnUserName();
        if (user.isEmpty()) {
            return;
        }
        const platform::SettingsStore& store = goUtil->store();
        const QString general = user + QStringLiteral("_GENERAL");
        // A missing setting reads as "False": not on top.
        const bool onTop = PreferenceText::TextToBoolean(
            store.GetSetting(CurrentExeName(), general, QStringLiteral("TovrinTray_ALWAYS_ON_TOP"),
                             QStringLiteral("False")));
        ui()->chkAlwaysOnTop.setChecked(onTop);

        // Missing means "RIGHT", and the value is upper-cased so that "left" also matches. Any
        // other value leaves both buttons as they are.
        const QString edge =
            store
                .GetSetting(CurrentExeName(), general, QStringLiteral("NAV_SCREEN_POS"),
                            QStringLiteral("RIGHT"))
                .toUpper();
        // An edge button's click action may wait for windows, and the screen may close meanwhile.
        const auto set = [this](QPushButton frmPreferencesWindow::*button, bool on) {
            if (frmPreferencesWindow* window = ui()) {
                setEdge(window->*button, on);
            }
        };
        // The button turned on goes first; exclusivity turns the other off, so the following false
        // call returns early. Outside a load, a change here runs the button's click action through
        // toggled.
        if (edge == QStringLiteral("RIGHT")) {
            set(&frmPreferencesWindow::optAlignRight, true);
            set(&frmPreferencesWindow::optAlignLeft, false);
        } else if (edge == QStringLiteral("LEFT")) {
            set(&frmPreferencesWindow::optAlignRight, false);
            set(&frmPreferencesWindow::optAlignLeft, true);
        }
    });
}

// Two of the global preference labels are switched together with the question and answer boxes.
void frmPreferences::EnableLogonHint(bool pbFlag) {
    loggedReport(ClassName(), "Private Sub EnableLogonHint", [this, pbFlag] {
        frmPreferencesWindow* window = ui();
        if (window == nullptr) {
            return;
        }
        window->lblGlobalPref(8).setEnabled(pbFlag);
        window->txtLogonHintQuestion.setEnabled(pbFlag);
        window->lblGlobalPref(17).setEnabled(pbFlag);
        window->txtLogonHintAnswer.setEnabled(pbFlag);
    });
}

// Also runs for changes made from code, through toggled, so the hint boxes follow the check box.
void frmPreferences::chkEnableLogonHint_Click() {
    loggedReport(ClassName(), "Private Sub chkEnableLogonHint_Click", [this] {
        if (frmPreferencesWindow* window = ui()) {
            EnableLogonHint(window->chkEnableLogonHint.isChecked());
        }
    });
}

// Each focus gain hands the box to utSelText.
void frmPreferences::TextBox_GotFocus(QLineEdit& box) {
    if (goUtil) {
        goUtil->utSelText(&box);
    }
}

void frmPreferences::TextBox_LostFocus(QLineEdit& box) {
    // The heading names the box by its objectName; for example, a box named txtFName gives
    // "Private Sub txtFName_LostFocus".
    const QString heading =
        QStringLiteral("Private Sub ") + box.objectName() + QStringLiteral("_LostFocus");
    loggedReport(ClassName(), heading.toUtf8().constData(), [this, &box] {
        const QString trimmed = TrimBlanks(box.text());
        // Set only when trimming changed something, so an untouched box gets no setText.
        if (trimmed != box.text()) {
            box.setText(trimmed);
        }
        frmPreferencesWindow* window = ui();
        // Only the user name box also goes through utCleanFileFolderName.
        if (goUtil && window != nullptr && &box == &window->txtUserName) {
            goUtil->utCleanFileFolderName(&box, false);
        }
    });
}

// Clicking or typing never edits the password box directly. Both lead to cmdEnterPass_Click's
// checks and dialogs.
void frmPreferences::txtPass_Click() {
    cmdEnterPass_Click();
}

void frmPreferences::txtPass_KeyDown() {
    cmdEnterPass_Click();
}

// Nothing on the screen is saved, but the Navigator frame's settings were already stored as they
// changed.
void frmPreferences::cmdCancel_Click() {
    Unload();
}

void frmPreferences::Form_Unload() {
    loggedReport(ClassName(), "Private Sub Form_Unload", [this] {
        // The shutdown is under way.
        if (!goUtil) {
            return;
        }
        // The position is stored on every unload that the utility outlives.
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true, nullptr, nullptr, true,
                                false);
        // The tree is reloaded and the tray shown only when NavigatorComesBack agrees for this
        // modal state.
        if (!NavigatorComesBack(mbIAmModal)) {
            return;
        }
        goTovrinTray->SetMinInactive(0);
        goTovrinTray->LoadTree();
        goTovrinTray->ShowMe(false, true);
    });
}
