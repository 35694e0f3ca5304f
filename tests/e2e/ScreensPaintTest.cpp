// A new user's first session and the next start's log-on, as a person sees them on the screen (run
// through scripts/e2e/run-under-x): every window, box and drop-down list the program opens is
// painted on the screen soon after it shows, and wears the program's icon and class, so that the
// desktop's task list can tell it as Arkelo's. The screen is captured, not the window itself:
// a window that never painted shows black there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <vector>

#include "ClientArea.h"
#include "DesktopE2E.h"
#include "ScreenPaint.h"
#include "TrayProbe.h"
#include "accounts/frmPassAccountsWindow.h"
#include "admin/frmPreferencesWindow.h"

namespace {

const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("s3cret!Pw");
const QString kNavigator = QStringLiteral("arkelo Navigator");
const QString kClipboardBox = QStringLiteral("Windows Clipboard Updated");
constexpr int kAddButton = 5;

// A window of the program laid out as the program lays it out, never shown, to tell where its
// controls lie.
template <typename Window>
class Layout {
public:
    Layout() {
        window_.setAttribute(Qt::WA_DontShowOnScreen);
        window_.show();
        QCoreApplication::processEvents();
    }
    [[nodiscard]] QPoint centre(const QWidget& control) const {
        return control.mapTo(&window_, control.rect().center());
    }
    [[nodiscard]] const Window& window() const { return window_; }

private:
    Window window_;
};

class ScreensE2E : public DesktopE2E {
protected:
    void TearDown() override {
        DesktopE2E::TearDown();
        program.reset();
    }

    // The window shows painted on the screen and as the program's own.
    static void expectSeen(qint64 window, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_NE(window, 0);
        EXPECT_TRUE(ScreenPaint::WaitPainted(window, what))
            << what.toStdString() << " stays black or blank on the screen";
        const QStringList problems = ScreenPaint::IdentityProblems(window);
        EXPECT_TRUE(problems.isEmpty())
            << what.toStdString() << ": " << problems.join(QStringLiteral(", ")).toStdString();
    }
    // The window of that caption, once shown and active, seen.
    qint64 seeActive(const QString& caption, const QString& what) {
        qint64 window = 0;
        EXPECT_TRUE(activate(caption, &window)) << "no window " << caption.toStdString();
        expectSeen(window, what);
        return window;
    }
    // The pop-up window that clicking there opens, painted on the screen, closed again.
    void seePopup(QPoint where, const QString& what) {
        ClickAt(where);
        qint64 popup = 0;
        ASSERT_TRUE(waitFor([&] { return (popup = TrayProbe::PopupMenuOf(program->pid())) != 0; }))
            << what.toStdString() << " did not open";
        EXPECT_TRUE(ScreenPaint::WaitPainted(popup, what))
            << what.toStdString() << " stays black or blank on the screen";
        keyboard->press(XKeyboard::Key::Escape);
        ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) == 0; }));
    }
    // Every shown window of that caption.
    std::vector<qint64> windowsCaptioned(const QString& caption) {
        std::vector<qint64> found;
        desktop->windows().EnumWindows([&](platform::WindowHandle window) {
            if (desktop->windows().IsVisible(window) &&
                desktop->windows().Caption(window) == caption) {
                found.push_back(window);
            }
            return true;
        });
        return found;
    }
    void pickFromTray(const QString& mnemonic) {
        const TrayProbe::DockedIcon icon = TrayProbe::IconOf(program->pid());
        ASSERT_NE(icon.window, 0) << "no icon in the notification area";
        TrayProbe::Click(icon.rect.center(), 3);
        ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }));
        ASSERT_TRUE(keyboard->type(mnemonic));
        ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) == 0; }));
    }

    std::unique_ptr<ArkeloProcess> program;
};

TEST_F(ScreensE2E, EveryWindowBoxAndListOfAFirstSessionIsPaintedAndWearsTheProgramsIcon) {
    program = std::make_unique<ArkeloProcess>(home);
    ASSERT_TRUE(program->start()) << program->errorText().toStdString();

    // The first run: its note, "Preferences" with its four drop-down lists, the password's two
    // boxes and the two notes after saving.
    seeActive(QStringLiteral("arkelo Preferences Set up"), QStringLiteral("set-up-note"));
    keyboard->press(XKeyboard::Key::Return);
    const qint64 preferences =
        seeActive(QStringLiteral("Preferences"), QStringLiteral("preferences"));
    ASSERT_NE(preferences, 0);
    {
        const Layout<frmPreferencesWindow> layout;
        const frmPreferencesWindow& w = layout.window();
        const QPoint origin = ClientOrigin(preferences);
        for (const auto& [list, name] : std::vector<std::pair<const QWidget*, const char*>>{
                 {&w.cboLockApp, "cboLockApp"},
                 {&w.cboClearClipboard, "cboClearClipboard"},
                 {&w.cboWeeksNotifyPwd, "cboWeeksNotifyPwd"},
                 {&w.cboSpecialChars, "cboSpecialChars"}}) {
            seePopup(origin + layout.centre(*list), QString::fromLatin1(name));
        }
        ClickAt(origin + layout.centre(w.txtFName));
    }
    ASSERT_TRUE(keyboard->type(QStringLiteral("Ann\tLee\t") + kUser + QStringLiteral("\t ")));
    seeActive(QStringLiteral("ENTER NEW PASSWORD"), QStringLiteral("enter-new-password"));
    ASSERT_TRUE(keyboard->type(kPassword + QStringLiteral("\n")));
    seeActive(QStringLiteral("ENTER PASSWORD AGAIN"), QStringLiteral("enter-password-again"));
    ASSERT_TRUE(keyboard->type(kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("ENTER PASSWORD AGAIN")));
    ASSERT_TRUE(activate(QStringLiteral("Preferences")));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('O')));
    seeActive(QStringLiteral("Admin User!"), QStringLiteral("admin-user-note"));
    ASSERT_TRUE(confirm(QStringLiteral("Admin User!")));
    seeActive(QStringLiteral("arkelo System Tray Icon"), QStringLiteral("tray-icon-note"));
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    ASSERT_TRUE(waitFor([&] { return TrayProbe::IconOf(program->pid()).window != 0; }, 20000));

    // The Navigator and, from its "&File" menu, the "Administration Screen" of the
    // administrator the first run made.
    home.sendCommand(QStringLiteral("SHOW"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    expectSeen(navigator, QStringLiteral("navigator"));
    ASSERT_TRUE(waitFor([&] { return home.pendingCommand().isEmpty(); }));
    ASSERT_TRUE(desktop->activate(navigator));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('f')));
    ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }));
    ASSERT_TRUE(keyboard->type(QStringLiteral("a")));
    const qint64 admin =
        seeActive(QStringLiteral("Administration Screen"), QStringLiteral("administration"));
    ASSERT_TRUE(desktop->windows().Close(admin));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("Administration Screen")));

    // "Password Accounts" with its editor open, and the clipboard's two boxes: the one that says
    // the password went there, and the one that opens over it once it was cleared.
    pickFromTray(QStringLiteral("c"));
    const qint64 accounts =
        seeActive(QStringLiteral("Password Accounts"), QStringLiteral("password-accounts"));
    ASSERT_NE(accounts, 0);
    {
        const Layout<frmPassAccountsWindow> layout;
        const frmPassAccountsWindow& w = layout.window();
        const QPoint origin = ClientOrigin(accounts);
        const QWidget* add = w.tbarPassAcc.ButtonWidget(kAddButton);
        ASSERT_NE(add, nullptr);
        ClickAt(origin + layout.centre(*add));
        ClickAt(origin + layout.centre(w.txtName));
        ASSERT_TRUE(keyboard->type(QStringLiteral("Bank")));
        ClickAt(origin + layout.centre(w.txtPassword));
        ASSERT_TRUE(keyboard->type(QStringLiteral("pw-of-the-bank")));
        expectSeen(accounts, QStringLiteral("account-editor"));
        ClickAt(origin + layout.centre(w.cmdClipBoardPassword));
    }
    const qint64 sent = desktop->waitForWindow(kClipboardBox, 20000);
    expectSeen(sent, QStringLiteral("clipboard-sent"));
    std::vector<qint64> boxes;
    ASSERT_TRUE(
        waitFor([&] { return (boxes = windowsCaptioned(kClipboardBox)).size() == 2; }, 30000))
        << "the box that tells of the cleared clipboard did not come";
    const qint64 cleared = boxes.front() == sent ? boxes.back() : boxes.front();
    expectSeen(cleared, QStringLiteral("clipboard-cleared"));
    // The Navigator's ticks bring "Password Accounts" forward while its boxes wait for an
    // answer: the boxes stay over it, where a person can answer them.
    for (const qint64 box : {cleared, sent}) {
        EXPECT_TRUE(ScreenPaint::StackedAbove(box, accounts))
            << "a clipboard box lies under \"Password Accounts\"";
    }
    for (const qint64 box : {cleared, sent}) {
        ASSERT_TRUE(desktop->activate(box));
        keyboard->press(XKeyboard::Key::Return);
        ASSERT_TRUE(waitFor([&] { return !desktop->windows().IsVisible(box); }));
    }

    shutDownThroughCommand(*program);

    // The next start's log-on window.
    program = std::make_unique<ArkeloProcess>(home);
    ASSERT_TRUE(program->start()) << program->errorText().toStdString();
    seeActive(QStringLiteral("Log On (Arkelo)"), QStringLiteral("log-on"));
    shutDownThroughCommand(*program);
}

}  // namespace
