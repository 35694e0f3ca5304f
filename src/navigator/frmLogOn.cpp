/*
 * Runs the log-on window and leaves its outcome in the two text boxes and the add-new-user flag,
 * which the owner reads once the window has hidden itself. CreateWindow wires the buttons and the
 * boxes' focus hooks to the handlers below. The load centres the window and starts TimerShow. Its
 * single tick puts the window on top, hides other visible forms when asked to, and focuses the
 * user name. OK and Add New User hide the window only after their input checks pass; the close box
 * empties both boxes instead. Handlers re-check ui() because a message box can outlast the window.
 */
#include "navigator/frmLogOn.h"

#include <QCoreApplication>
#include <QEvent>

#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "navigator/frmLogOnWindow.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"

namespace {

// Delay in milliseconds before TimerShow's one tick, counted from Form_Load enabling it.
constexpr int kTimerShowMs = 10;
// Length handed to utSuffixLabels together with both captions.
constexpr int kLabelLength = 50;

// The user acted: the idle lock starts counting again.
void userWasActive() {
    // Either the utility object or its session may be absent; then there is no idle count to
    // reset.
    if (goUtil && goUtil->userSession() != nullptr) {
        goUtil->userSession()->SetMinInactive(0);
    }
}

}  // namespace

frmLogOn::frmLogOn() : Form(QStringLiteral("frmLogOn")) {
    TimerShow.SetInterval(kTimerShowMs);
}

frmLogOn::~frmLogOn() = default;

QString frmLogOn::ClassName() {
    return QStringLiteral("frmLogOn");
}

// Window() is taken to be the LogOnWindow made by CreateWindow; null here means the window is not
// loaded, which every handler checks.
frmLogOn::LogOnWindow* frmLogOn::ui() const {
    return static_cast<LogOnWindow*>(Window());
}

// These return null once the window is unloaded, so the owner reads them after Show returns and
// before UnloadIfLoaded.
QLineEdit* frmLogOn::txtUserName() const {
    return ui() != nullptr ? &ui()->txtUserName : nullptr;
}

QLineEdit* frmLogOn::txtPass() const {
    return ui() != nullptr ? &ui()->txtPass : nullptr;
}

QPushButton* frmLogOn::cmdAddNewUser() const {
    return ui() != nullptr ? &ui()->cmdAddNewUser : nullptr;
}

std::unique_ptr<QWidget> frmLogOn::CreateWindow() {
    auto window = std::make_unique<LogOnWindow>();
    QObject::connect(&window->cmdOK, &QPushButton::clicked, &handlers_, [this] { cmdOK_Click(); });
    QObject::connect(&window->cmdAddNewUser, &QPushButton::clicked, &handlers_,
                     [this] { cmdAddNewUser_Click(); });
    // cmdEnterPass_Click lives with the hint logic and can end by calling cmdOK_Click.
    QObject::connect(&window->cmdEnterPass, &QPushButton::clicked, &handlers_,
                     [this] { cmdEnterPass_Click(); });
    // The hooks fire on every focus gain, by click, tab or the timer's setFocus, so each one
    // passes through utSelText.
    window->txtUserName.GotFocus = [this] { txtUserName_GotFocus(); };
    window->txtPass.GotFocus = [this] { txtPass_GotFocus(); };
    return window;
}

void frmLogOn::Form_Load() {
    loggedReport(ClassName(), "Private Sub Form_Load", [this] {
        CenterOnScreen();
        if (goUtil) {
            goUtil->utSuffixLabels({&ui()->lblLogOn0, &ui()->lblLogOn1}, kLabelLength);
        }
        TimerShow.SetEnabled(true);
    });
}

bool frmLogOn::Form_QueryUnload(platform::UnloadMode mode) {
    // Only the close box is intercepted; any other unload mode, such as the owner's Unload, goes
    // ahead.
    if (mode != platform::UnloadMode::ControlMenu) {
        return true;
    }
    // The close box cancels: the owner reads two empty boxes and unloads the window itself.
    ui()->txtUserName.clear();
    ui()->txtPass.clear();
    // Hide ends the owner's modal Show. Returning false keeps the window loaded, and the owner's
    // loop then ends the program on two empty boxes.
    Hide();
    return false;
}

void frmLogOn::Form_Unload() {
    // Stops a pending tick from running against an unloaded window.
    TimerShow.SetEnabled(false);
}

void frmLogOn::TimerShow_Timer() {
    // One tick only, also when a step below fails.
    TimerShow.SetEnabled(false);
    loggedReport(ClassName(), "Private Sub TimerShow_Timer", [this] {
        // The window can be unloaded between the load and the tick.
        if (!goUtil || !IsLoaded()) {
            return;
        }
        goUtil->utAlwaysOnTop(*this, true, hWnd());
        if (mbDoPostMessage) {
            // Wakes the window's own message handling before the screen is cleared.
            QCoreApplication::postEvent(Window(), std::make_unique<QEvent>(QEvent::None).release());
            // Compared by Name, so this form stays visible while every other visible loaded form,
            // the tray form included, is hidden.
            for (platform::Form* form : platform::Form::LoadedForms()) {
                if (form->Name() != Name() && form->Visible()) {
                    form->Hide();
                }
            }
        }
        // Focusing the user name also runs txtUserName_GotFocus through the hook.
        Window()->activateWindow();
        ui()->txtUserName.setFocus();
    });
}

void frmLogOn::FocusUserName() {
    // A tick may have unloaded the window while a message box waited.
    if (ui() != nullptr) {
        ui()->txtUserName.setFocus();
    }
}

void frmLogOn::cmdOK_Click() {
    loggedReport(ClassName(), "Private Sub cmdOK_Click", [this] {
        if (ui() == nullptr) {
            return;
        }
        // Both boxes must be filled; otherwise the window stays up with the focus on the user
        // name.
        if (ui()->txtUserName.text().isEmpty() || ui()->txtPass.text().isEmpty()) {
            FocusUserName();
            return;
        }
        // Cleared so the owner reads this exit as a log-on, whatever an earlier exit left in the
        // flag.
        mbAddNewUser = false;
        userWasActive();
        Hide();
    });
}

void frmLogOn::cmdAddNewUser_Click() {
    loggedReport(ClassName(), "Private Sub cmdAddNewUser_Click", [this] {
        // Only the user name is needed here; the password box is ignored.
        if (ui() == nullptr || !goUtil) {
            return;
        }
        // Kept exactly as typed: the "Preferences" screen takes it as the new user's name.
        const QString name = ui()->txtUserName.text();
        if (name.isEmpty()) {
            FocusUserName();
            return;
        }
        // For example, "carol" with no account saves MSG/ADD_NEW_USER = "carol" and leaves with
        // AddNewUser() true; an existing "bob" gets the message and the window stays.
        if (!goUtil->utDoesThisUserAccountExist(name)) {
            goUtil->store().SaveSetting(goUtil->gsAppEXEName(), QStringLiteral("MSG"),
                                        QStringLiteral("ADD_NEW_USER"), name);
            mbAddNewUser = true;
            userWasActive();
            Hide();
            return;
        }
        platform::MsgBox(QStringLiteral("Sorry!\r\n\r\nThis user already exists!"),
                         platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                         QStringLiteral("Oops!"));
        FocusUserName();
    });
}

void frmLogOn::txtUserName_GotFocus() {
    if (goUtil && ui() != nullptr) {
        goUtil->utSelText(&ui()->txtUserName);
    }
}

void frmLogOn::txtPass_GotFocus() {
    if (goUtil && ui() != nullptr) {
        goUtil->utSelText(&ui()->txtPass);
    }
}

void frmLogOn::UnloadIfLoaded() {
    if (IsLoaded()) {
        Unload();
    }
}

// Static, so it needs no loaded window; the owner shows it and loops back to show the window again
// with the typed text still in place.
void frmLogOn::ShowInvalidLogOn() {
    platform::MsgBox(QStringLiteral("Invalid User Name or Password! \r\n\r\n Try Again."),
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                     QStringLiteral("Invalid"));
}
