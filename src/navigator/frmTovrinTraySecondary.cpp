// The secondary windows: opening them by their command word, modelessly or modally.
#include "admin/frmPreferences.h"
#include "core/LoggedReport.h"
#include "navigator/frmTovrinTray.h"

bool frmTovrinTray::ApplicationCommand(const QString& psCommand, int piShowMode) {
    bool answered = false;
    loggedReport(ClassName(), "Public Function ApplicationCommand", [&] {
        if (psCommand.compare(QStringLiteral("GlobalPref"), Qt::CaseInsensitive) == 0) {
            LoadAppForm(*preferences_, piShowMode);
        }
        mlMinInactive = 0;
        answered = true;
    });
    return answered;
}

bool frmTovrinTray::LoadAppForm(platform::Form& poForm, int piShowMode) {
    loggedReport(ClassName(), "Public Function LoadAppForm", [&] {
        auto* preferences = dynamic_cast<frmPreferences*>(&poForm);
        const bool modal = piShowMode == 1;
        if (modal && preferences != nullptr) {
            preferences->SetIAmModal(true);
        }
        poForm.Load();
        poForm.Show(modal);
        if (!modal) {
            poForm.SetState(platform::WindowState::Normal);
            if (preferences != nullptr) {
                preferences->SetIAmModal(false);
            }
        }
    });
    return false;
}
