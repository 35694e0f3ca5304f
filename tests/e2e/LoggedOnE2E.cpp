/*
 * Extends the desktop fixture with one seeded user, whom startAndLogOn logs on by typing into the
 * log-on window. The other helpers reach the running program through its tray icon and measure
 * where its Navigator lands. program stays null until a test calls startAndLogOn or startLoggedOn.
 * listTree only sets an environment variable, so it must run before the program starts.
 */
#include "LoggedOnE2E.h"

#include <QFile>

#include "Screenshot.h"
#include "SeededUser.h"

const QString LoggedOnE2E::kUser = QStringLiteral("ann");
const QString LoggedOnE2E::kPassword = QStringLiteral("s3cret!Pw");
const QString LoggedOnE2E::kNavigator = QStringLiteral("arkelo Navigator");

void LoggedOnE2E::SetUp() {
    DesktopE2E::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    // The user is seeded only when the base setup succeeded.
    SeedUser(home, kUser, kPassword);
}

void LoggedOnE2E::TearDown() {
    DesktopE2E::TearDown();
    // The environment variable is cleared only when listTree set it, so it does not carry over
    // into later tests in the same process.
    program.reset();
    if (!listing_.isEmpty()) {
        qunsetenv("ARKELO_TREE_LISTING");
    }
}

void LoggedOnE2E::listTree() {
    listing_ = home.root() + QStringLiteral("/tree.txt");
    qputenv("ARKELO_TREE_LISTING", listing_.toUtf8());
}

QString LoggedOnE2E::treeListing() const {
    QFile file(listing_);
    // An absent or unreadable listing gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void LoggedOnE2E::setGeneral(const QString& key, const QString& value) {
    // The setting goes into the user's own "_GENERAL" section of the application's store.
    home.store().SaveSetting(home.app(), kUser + QStringLiteral("_GENERAL"), key, value);
}

void LoggedOnE2E::startAndLogOn() {
    program = std::make_unique<ArkeloProcess>(home);
    ASSERT_TRUE(program->start()) << program->errorText().toStdString();
    ASSERT_TRUE(activate(QStringLiteral("Log On (Arkelo)"))) << "no log-on window";
    // Name, a tab, the password and a newline go out as one typed sequence. Success is judged by
    // the log-on window disappearing.
    ASSERT_TRUE(keyboard->type(kUser + QStringLiteral("\t") + kPassword + QStringLiteral("\n")));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("Log On (Arkelo)")));
}

TrayProbe::DockedIcon LoggedOnE2E::waitForIcon(int timeoutMs) {
    TrayProbe::DockedIcon icon;
    (void)waitFor([&] { return (icon = TrayProbe::IconOf(program->pid())).window != 0; },
                  timeoutMs);
    return icon;
}

TrayProbe::DockedIcon LoggedOnE2E::startLoggedOn() {
    startAndLogOn();
    if (HasFatalFailure()) {
        return {};
    }
    const TrayProbe::DockedIcon icon = waitForIcon();
    EXPECT_NE(icon.window, 0) << "no icon in the notification area";
    return icon;
}

void LoggedOnE2E::pick(const TrayProbe::DockedIcon& icon, const QString& mnemonic,
                       const QString& screenshot) {
    TrayProbe::Click(icon.rect.center(), kRightButton);
    ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }))
        << "the right button opened no menu";
    if (!screenshot.isEmpty()) {
        EXPECT_FALSE(saveScreenshot(screenshot).isEmpty());
    }
    ASSERT_TRUE(keyboard->type(mnemonic));
    // The menu closing confirms that the mnemonic chose an entry.
    ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) == 0; }));
}

int LoggedOnE2E::settledWidth(qint64 window) {
    int width = TrayProbe::FramedRect(window).width();
    int unchanged = 0;
    (void)waitFor([&] {
        const int now = TrayProbe::FramedRect(window).width();
        // Consecutive equal widths are counted, and any change resets the count to 0. For example,
        // widths 300, 320, 320 and so on need 40 reads of 320 after the change.
        unchanged = now == width ? unchanged + 1 : 0;
        width = now;
        return unchanged >= 40;  // about a second at the poll interval
    });
    return width;
}

qint64 LoggedOnE2E::waitForDocked(const QRect& expected) {
    const qint64 window = desktop->waitForWindow(kNavigator, 20000);
    EXPECT_NE(window, 0) << "the Navigator was not shown";
    QRect framed;
    // One pixel either way: twips round to pixels.
    const auto near = [](int a, int b) { return qAbs(a - b) <= 1; };
    EXPECT_TRUE(waitFor([&] {
        framed = TrayProbe::FramedRect(window);
        return near(framed.left(), expected.left()) && near(framed.top(), expected.top()) &&
               near(framed.right(), expected.right()) && near(framed.bottom(), expected.bottom());
    })) << "framed at "
        << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
        << ", not at " << expected.x() << "," << expected.y() << " " << expected.width() << "x"
        << expected.height();
    return window;
}

QRect LoggedOnE2E::dockedTop(bool left, int width) {
    const QRect work = TrayProbe::WorkArea();
    const QRect screen = TrayProbe::Screen();
    // x is 0 on the left, or the screen's width minus `width` on the right. For example, a
    // 1280-wide screen and width 300 give x 980. Top and height come from the work area.
    return {left ? 0 : screen.width() - width, work.top(), width, work.height()};
}

void LoggedOnE2E::exitThroughTheMenu(const TrayProbe::DockedIcon& icon) {
    pick(icon, QStringLiteral("e"));
    const auto end = program->waitForExit(20000);
    ASSERT_TRUE(end.has_value()) << "\"&Exit\" did not end the program";
    EXPECT_EQ(end->code, 0) << end->describe().toStdString();
    // A clean exit leaves this word as the channel's last command.
    EXPECT_EQ(home.pendingCommand(), QStringLiteral("SHUT_DOWN_COMPLETE"));
}
