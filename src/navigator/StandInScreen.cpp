/*
 * Gives a secondary window that is not built yet a small window with a note and a Close button. On
 * load and unload it runs the same placement and tray-session steps that the header describes for
 * every secondary window.
 */
#include "navigator/StandInScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/LoggedReport.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "platform/ui/Twips.h"

namespace {

class StandInWindow final : public QWidget {
public:
    explicit StandInWindow(const QString& caption) {
        setWindowTitle(caption);
        lblNotBuilt.setText(QStringLiteral("This screen is not built yet."));
        cmdClose.setObjectName(QStringLiteral("cmdClose"));
        cmdClose.setText(QStringLiteral("&Close"));
        layout_.addWidget(&lblNotBuilt);
        layout_.addWidget(&cmdClose);
        resize(platform::TwipsToPixelsX(4500), platform::TwipsToPixelsY(1500));
    }

private:
    // Declared before the controls, so the layout exists and is the window's layout before they
    // are added to it.
    QVBoxLayout layout_{this};

public:
    QLabel lblNotBuilt{this};
    QPushButton cmdClose{this};
};

}  // namespace

StandInScreen::StandInScreen(QString name, QString title)
    : Form(std::move(name)), title_(std::move(title)) {}

QString StandInScreen::CaptionSuffix() {
    return QStringLiteral(" (not built yet)");
}

std::unique_ptr<QWidget> StandInScreen::CreateWindow() {
    auto window = std::make_unique<StandInWindow>(title_ + CaptionSuffix());
    // The connection's context is handlers_, not the window, so the slot cannot run once this
    // screen is gone.
    QObject::connect(&window->cmdClose, &QPushButton::clicked, &handlers_,
                     [this] { cmdClose_Click(); });
    return window;
}

void StandInScreen::Form_Load() {
    loggedReport(Name(), "Private Sub Form_Load", [this] {
        // Without the utility object, nothing is placed or registered.
        if (!goUtil) {
            return;
        }
        // The window is centred first, so the placement call after it has the last word.
        CenterOnScreen();
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, false, nullptr, nullptr, true,
                                false);
        if (goTovrinTray) {
            // The tray session is given this window's caption, and its idle counter goes back to
            // zero.
            goTovrinTray->SetActivateForm(Caption());
            goTovrinTray->SetMinInactive(0);
        }
    });
}

void StandInScreen::cmdClose_Click() {
    Unload();
}

void StandInScreen::Form_Unload() {
    loggedReport(Name(), "Private Sub Form_Unload", [this] {
        // The shutdown is under way.
        if (!goUtil) {
            return;
        }
        goUtil->utFormWinRegPos(goUtil->gsMainAppEXEName(), *this, true, nullptr, nullptr, true,
                                false);
        // A modal screen, or one closed while the application shuts down, does not bring the
        // Navigator back.
        if (mbIAmModal || !goTovrinTray || goTovrinTray->FlagShutDownApplication()) {
            return;
        }
        goTovrinTray->SetMinInactive(0);
        goTovrinTray->ShowMe(false, true);
    });
}
