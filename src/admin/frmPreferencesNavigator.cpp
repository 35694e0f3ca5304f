// The Navigator frame of the "Preferences" screen: its controls store their setting and act on
// the Navigator as soon as they change, so Cancel keeps what they did.
#include "admin/LoggedOnUser.h"
#include "admin/frmPreferences.h"
#include "admin/frmPreferencesWindow.h"
#include "core/LoggedReport.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

// The logged-on user's plain section, or nothing while no user is logged on.
QString generalSection() {
    const QString user = LoggedOnUserName();
    return user.isEmpty() ? QString() : user + QStringLiteral("_GENERAL");
}

}  // namespace

void frmPreferences::chkAlwaysOnTop_Click() {
    loggedReport(ClassName(), "Private Sub chkAlwaysOnTop_Click", [this] {
        const QString general = generalSection();
        if (mbLoading || !goUtil || ui() == nullptr || general.isEmpty()) {
            return;
        }
        const bool onTop = ui()->chkAlwaysOnTop.isChecked();
        goUtil->store().SaveSetting(goUtil->program().exeName, general,
                                    QStringLiteral("TovrinTray_ALWAYS_ON_TOP"),
                                    onTop ? QStringLiteral("True") : QStringLiteral("False"));
        if (!mbIAmModal && goTovrinTray) {
            goUtil->utAlwaysOnTop(goTovrinTray->NavigatorForm(), onTop, 0);
        }
    });
}

void frmPreferences::optAlignLeft_Click() {
    AlignNavigator(true, "Private Sub optAlignLeft_Click");
}

void frmPreferences::optAlignRight_Click() {
    AlignNavigator(false, "Private Sub optAlignRight_Click");
}

void frmPreferences::AlignNavigator(bool pbLeft, const char* heading) {
    loggedReport(ClassName(), heading, [this, pbLeft] {
        const QString general = generalSection();
        if (mbLoading || !goUtil || ui() == nullptr || general.isEmpty()) {
            return;
        }
        goUtil->store().SaveSetting(goUtil->program().exeName, general,
                                    QStringLiteral("NAV_SCREEN_POS"),
                                    pbLeft ? QStringLiteral("LEFT") : QStringLiteral("RIGHT"));
        if (mbIAmModal || !goTovrinTray) {
            return;
        }
        const QString caption = Caption();
        goTovrinTray->PosTovrinTray(false);
        // Docking may have covered this screen: bring it back to the front.
        goUtil->utLookForWindow(caption, 1);
        // The screen may have closed while the windows were searched.
        if (frmPreferencesWindow* window = ui()) {
            (pbLeft ? window->optAlignLeft : window->optAlignRight).setFocus();
        }
    });
}
