// The secondary windows: opening them by their command word, modelessly or modally.
#include "accounts/frmPassAccounts.h"
#include "admin/frmAdmin.h"
#include "admin/frmPreferences.h"
#include "core/LoggedReport.h"
#include "core/SecondaryScreen.h"
#include "core/clsUtil.h"
#include "navigator/frmTovrinTray.h"
#include "platform/x11/OwnWindowsOnly.h"

namespace {

constexpr int kModal = 1;
// The run-time error of a late-bound call to a member the object does not have.
constexpr qint32 kNoSuchMember = 438;

bool isCommand(const QString& psCommand, const char* word) {
    return psCommand.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A window that was open already is not brought forward by showing it again; the window manager
// does it, where there is one.
void bringForward(const platform::Form& form) {
    if (QWidget* window = form.Window()) {
        window->raise();
        window->activateWindow();
    }
    if (const qint64 handle = form.hWnd(); handle != 0) {
        platform::OwnWindowsOnly(platform::DesktopWindows()).Activate(handle);
    }
}

}  // namespace

frmPassAccounts& frmTovrinTray::PassAccounts() const {
    return *passAccounts_;
}

platform::Form& frmTovrinTray::Admin() const {
    return *admin_;
}

platform::Form* frmTovrinTray::SecondaryWindow(const QString& psCommand) {
    if (isCommand(psCommand, "PasswordAccounts")) {
        return passAccounts_.get();
    }
    if (isCommand(psCommand, "GlobalPref")) {
        return preferences_.get();
    }
    if (isCommand(psCommand, "Admin")) {
        // The menu entry was set for the user logged on at the start; another may be now.
        return frmAdmin::LoggedOnUserIsAdmin(true) ? admin_.get() : nullptr;
    }
    return nullptr;
}

bool frmTovrinTray::ApplicationCommand(const QString& psCommand, int piShowMode) {
    bool answered = false;
    loggedReport(ClassName(), "Public Function ApplicationCommand", [&] {
        if (platform::Form* form = SecondaryWindow(psCommand)) {
            LoadAppForm(*form, piShowMode);
        }
        mlMinInactive = 0;
        answered = true;
    });
    return answered;
}

bool frmTovrinTray::LoadAppForm(platform::Form& poForm, int piShowMode) {
    loggedReport(ClassName(), "Public Function LoadAppForm", [&] {
        auto* screen = dynamic_cast<SecondaryScreen*>(&poForm);
        const bool modal = piShowMode == kModal;
        if (modal) {
            if (screen == nullptr) {
                throw AppError(kNoSuchMember, QString(),
                               QStringLiteral("Object doesn't support this property or method"));
            }
            screen->SetIAmModal(true);
        }
        poForm.Load();
        poForm.Show(modal);
        if (!modal) {
            poForm.SetState(platform::WindowState::Normal);
            if (screen != nullptr) {
                screen->SetIAmModal(false);
            }
            bringForward(poForm);
        }
    });
    return false;
}
