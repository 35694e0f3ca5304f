// The tray of today's desktop panels: the logged-on program on a private D-Bus session with a
// watcher and host of the test's own (sni-host), which clicks the icon ("Activate"), asks for the
// menu ("ContextMenu") at a place of its own, reads the exported menu and picks its entries, as a
// panel does; and the icon's moves when the watcher goes and comes back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <memory>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "TrayProbe.h"
#include "WindowManagers.h"
#include "navigator/TovrinTrayWindow.h"

namespace {

const QString kHost = QStringLiteral(ARKELO_SNI_HOST);

// One entry of the exported menu as the host reads it.
struct Entry {
    int id = 0;
    QString type, label;
    bool visible = true, enabled = true;
    QString toggleType;
    int toggleState = -1;
};

class StatusNotifierE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            GTEST_SKIP() << "no private D-Bus session (the test runs under dbus-run-session)";
        }
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        itemsFile_ = home.root() + QStringLiteral("/sni-items");
        startWatcher();
    }
    void TearDown() override {
        LoggedOnE2E::TearDown();
        stopWatcher();
    }

    void startWatcher() {
        QFile::remove(itemsFile_);
        watcher_ = std::make_unique<QProcess>();
        watcher_->setProcessChannelMode(QProcess::ForwardedChannels);
        watcher_->start(kHost, {QStringLiteral("watch"), itemsFile_});
        ASSERT_TRUE(watcher_->waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(itemsFile_); }))
            << "the watcher did not start";
    }
    void stopWatcher() {
        if (watcher_) {
            watcher_->terminate();
            if (!watcher_->waitForFinished(5000)) {
                watcher_->kill();
                watcher_->waitForFinished(5000);
            }
            watcher_.reset();
        }
    }

    // The items registered with the watcher, as "bus-name object-path".
    [[nodiscard]] QStringList items() const {
        QFile file(itemsFile_);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The program's item once it has registered; empty when it never did.
    QStringList waitForItem() {
        QStringList item;
        (void)waitFor(
            [&] {
                const QStringList all = items();
                if (all.isEmpty()) {
                    return false;
                }
                item = all.first().split(QLatin1Char(' '));
                return item.size() == 2;
            },
            20000);
        return item;
    }

    // Runs one request of the host; its standard output.
    static QString host(const QStringList& item, const QStringList& request) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(kHost, QStringList{request.first()} + item + request.mid(1));
        EXPECT_TRUE(process.waitForFinished(20000));
        const QByteArray errors = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 0)
            << request.join(QLatin1Char(' ')).toStdString() << ": " << errors.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static std::vector<Entry> layout(const QStringList& item) {
        std::vector<Entry> entries;
        const QStringList lines =
            host(item, {QStringLiteral("layout")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList f = line.split(QLatin1Char('|'));
            if (f.size() != 7) {
                ADD_FAILURE() << "a menu line of another shape: " << line.toStdString();
                continue;
            }
            entries.push_back({f[0].toInt(), f[1], f[2], f[3] == QStringLiteral("True"),
                               f[4] == QStringLiteral("True"), f[5], f[6].toInt()});
        }
        return entries;
    }
    static int idOf(const std::vector<Entry>& entries, const QString& label) {
        for (const Entry& e : entries) {
            if (e.label == label) {
                return e.id;
            }
        }
        ADD_FAILURE() << "no menu entry " << label.toStdString();
        return -1;
    }
    static void event(const QStringList& item, int id) {
        (void)host(item, {QStringLiteral("event"), QString::number(id)});
    }
    static void call(const QStringList& item, const QString& method, int x = 0, int y = 0) {
        (void)host(item, {QStringLiteral("call"), method, QString::number(x), QString::number(y)});
    }
    void closeMenu() {
        keyboard->press(XKeyboard::Key::Escape);
        ASSERT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) == 0; }));
    }
    // Where the program's open menu shows; null when none opened.
    [[nodiscard]] QPoint menuPlace() const {
        qint64 menu = 0;
        (void)waitFor([&] { return (menu = TrayProbe::PopupMenuOf(program->pid())) != 0; });
        return menu == 0 ? QPoint() : TrayProbe::FramedRect(menu).topLeft();
    }
    // The pictures the icon showed and the NewIcon signals it sent in that many seconds.
    static std::pair<int, int> iconChanges(const QStringList& item, double seconds) {
        const QStringList counts =
            host(item, {QStringLiteral("icon-watch"), QString::number(seconds)})
                .split(QLatin1Char(' '));
        return counts.size() == 2 ? std::pair{counts[0].toInt(), counts[1].toInt()}
                                  : std::pair{0, 0};
    }
    // A click on one of the shown Navigator's buttons, found in the same window laid out here.
    static void clickButton(qint64 navigator, QPushButton TovrinTrayWindow::*button) {
        TovrinTrayWindow layout;
        layout.setAttribute(Qt::WA_DontShowOnScreen);
        layout.resize(ClientSize(navigator));
        layout.show();
        QCoreApplication::processEvents();
        const QPushButton& shown = layout.*button;
        ClickAt(ClientOrigin(navigator) + shown.mapTo(&layout, shown.rect().center()));
    }

    QString itemsFile_;
    std::unique_ptr<QProcess> watcher_;
};

TEST_F(StatusNotifierE2E, TheItemExportsTheMenuAndActivateDoesTheDoubleClicksJob) {
    startAndLogOn();
    const QStringList item = waitForItem();
    ASSERT_EQ(item.size(), 2) << "the program registered no item with the watcher";
    EXPECT_EQ(host(item, {QStringLiteral("prop"), QStringLiteral("ToolTip")}).contains(kNavigator),
              true);

    // The menu: its entries in their order, separators between, "&Hide" hidden, "&Locked" a
    // check mark without its tick.
    std::vector<Entry> entries = layout(item);
    const QStringList expected = {QStringLiteral("Password A_ccounts"),
                                  QStringLiteral("_Preferences"),
                                  QString(),
                                  QStringLiteral("_Show"),
                                  QStringLiteral("_Hide"),
                                  QStringLiteral("Hide _All"),
                                  QString(),
                                  QStringLiteral("_Reset Form Positions"),
                                  QString(),
                                  QStringLiteral("_Exit"),
                                  QString(),
                                  QStringLiteral("_Locked")};
    ASSERT_EQ(entries.size(), static_cast<size_t>(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Entry& e = entries[static_cast<size_t>(i)];
        EXPECT_EQ(e.type,
                  expected[i].isEmpty() ? QStringLiteral("separator") : QStringLiteral("standard"));
        EXPECT_EQ(e.label, expected[i]);
        EXPECT_EQ(e.visible, i != 4) << e.label.toStdString();
    }
    EXPECT_EQ(entries[11].toggleType, QStringLiteral("checkmark"));
    EXPECT_EQ(entries[11].toggleState, 0);

    // A click on the icon shows the Navigator, and the padlock animates meanwhile: the host
    // sees other pictures than the one at rest. "Hide All" from the menu hides it again.
    EXPECT_EQ(desktop->find(kNavigator), 0);
    ASSERT_NE(host(item, {QStringLiteral("icon")}), QStringLiteral("none"));
    const int pictures =
        host(item, {QStringLiteral("activate-watch"), QStringLiteral("3")}).toInt();
    ASSERT_NE(desktop->waitForWindow(kNavigator, 20000), 0) << "Activate did not show it";
    EXPECT_GE(pictures, 2) << "the icon did not change while the Navigator was shown";
    event(item, idOf(entries, QStringLiteral("Hide _All")));
    ASSERT_TRUE(desktop->waitForNoWindow(kNavigator, 20000)) << "\"Hide All\" did nothing";

    // "&Locked" from the host ticks it, and the host is told; a click on the locked icon opens
    // the menu instead.
    const QString told = host(
        item, {QStringLiteral("event-watch"),
               QString::number(idOf(entries, QStringLiteral("_Locked"))), QStringLiteral("2")});
    EXPECT_TRUE(
        told.contains(QStringLiteral("props 12 label=_Locked toggle-state=1 "
                                     "toggle-type=checkmark")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("layout "))) << told.toStdString();
    ASSERT_TRUE(waitFor([&] { return layout(item).at(11).toggleState == 1; }))
        << "the tick did not follow the lock";
    call(item, QStringLiteral("Activate"), 40, 30);
    EXPECT_EQ(menuPlace(), QPoint(40, 30)) << "Activate while locked opened no menu there";
    EXPECT_EQ(desktop->find(kNavigator), 0) << "a locked Navigator was shown";
    closeMenu();

    // The host's own context-menu request opens the menu where the host says, wherever that is.
    for (const QPoint where : {QPoint(200, 200), QPoint(330, 120)}) {
        call(item, QStringLiteral("ContextMenu"), where.x(), where.y());
        EXPECT_EQ(menuPlace(), where) << "ContextMenu opened no menu there";
        closeMenu();
    }

    // "&Exit" works while locked, without the unlock.
    event(item, idOf(entries, QStringLiteral("_Exit")));
    const auto end = program->waitForExit(20000);
    ASSERT_TRUE(end.has_value()) << "\"&Exit\" from the host did not end the program";
    EXPECT_EQ(end->code, 0) << end->describe().toStdString();
}

TEST_F(StatusNotifierE2E, TheIconAnimatesWhileAPasswordIsOnTheClipboard) {
    startAndLogOn();
    const QStringList item = waitForItem();
    ASSERT_EQ(item.size(), 2);
    const QString atRest = host(item, {QStringLiteral("icon")});
    call(item, QStringLiteral("Activate"));
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0);
    settledWidth(navigator);
    // Once shown, the padlock keeps still.
    EXPECT_EQ(iconChanges(item, 1.5).second, 0) << "the icon still changes with nothing to say";

    // A generated password goes to the clipboard: the warning and the frames take turns.
    clickButton(navigator, &TovrinTrayWindow::cmdGenPass);
    const auto [pictures, signals] = iconChanges(item, 2);
    EXPECT_GE(pictures, 3) << "the icon did not animate while a password was on the clipboard";
    EXPECT_GE(signals, 5) << "the host was not told of the new pictures";

    // The clipboard cleared: the padlock at rest again, and still.
    clickButton(navigator, &TovrinTrayWindow::cmdClearClip);
    ASSERT_TRUE(waitFor([&] { return host(item, {QStringLiteral("icon")}) == atRest; }))
        << "the icon did not come back to rest";
    EXPECT_EQ(iconChanges(item, 1).first, 1);
    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

TEST_F(StatusNotifierE2E, TheIconMovesToTheWindowManagersTrayAndBackWithTheWatcher) {
    startAndLogOn();
    ASSERT_EQ(waitForItem().size(), 2);
    EXPECT_EQ(TrayProbe::IconOf(program->pid()).window, 0)
        << "the icon docked in the X11 tray as well as on the panel";

    // The watcher gone, the icon docks in the window manager's tray, whose menu works.
    stopWatcher();
    const TrayProbe::DockedIcon docked = waitForIcon();
    ASSERT_NE(docked.window, 0) << "the icon did not move to the window manager's tray";
    EXPECT_EQ(desktop->find(kNavigator), 0) << "the Navigator was shown with a tray there";
    pick(docked, QStringLiteral("s"));
    ASSERT_NE(desktop->waitForWindow(kNavigator, 20000), 0) << "\"&Show\" did nothing";
    pick(docked, QStringLiteral("a"));
    ASSERT_TRUE(desktop->waitForNoWindow(kNavigator, 20000)) << "\"Hide &All\" did nothing";

    // A new watcher: the item registers with it and leaves the window manager's tray.
    startWatcher();
    const QStringList item = waitForItem();
    ASSERT_EQ(item.size(), 2) << "the item did not register with the new watcher";
    EXPECT_TRUE(waitFor([&] { return TrayProbe::IconOf(program->pid()).window == 0; }))
        << "the icon stayed in the X11 tray";
    call(item, QStringLiteral("Activate"));
    EXPECT_NE(desktop->waitForWindow(kNavigator, 20000), 0);
    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

TEST_F(StatusNotifierE2E, AWatcherThatComesAfterTheStartTakesTheIcon) {
    stopWatcher();
    const TrayProbe::DockedIcon docked = startLoggedOn();
    ASSERT_NE(docked.window, 0) << "without a watcher the icon did not dock in the X11 tray";

    startWatcher();
    const QStringList item = waitForItem();
    ASSERT_EQ(item.size(), 2) << "the item did not register with the watcher that came later";
    EXPECT_TRUE(waitFor([&] { return TrayProbe::IconOf(program->pid()).window == 0; }))
        << "the icon stayed in the X11 tray";
    call(item, QStringLiteral("ContextMenu"), 250, 180);
    EXPECT_EQ(menuPlace(), QPoint(250, 180));
    closeMenu();
    call(item, QStringLiteral("Activate"));
    EXPECT_NE(desktop->waitForWindow(kNavigator, 20000), 0) << "Activate did not show it";
    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

TEST_F(StatusNotifierE2E, WithNoTrayLeftTheNavigatorShowsAndALaterWatcherTakesTheIcon) {
    WindowManagers managers;
    managers.replace(false);
    startAndLogOn();
    const QStringList item = waitForItem();
    ASSERT_EQ(item.size(), 2);
    EXPECT_EQ(desktop->find(kNavigator), 0) << "the Navigator was shown with a panel's tray there";

    stopWatcher();
    const qint64 navigator = desktop->waitForWindow(kNavigator, 20000);
    ASSERT_NE(navigator, 0) << "with no tray left the Navigator must be reachable";

    // A watcher that comes later gets the item, and through it the menu.
    startWatcher();
    const QStringList again = waitForItem();
    ASSERT_EQ(again.size(), 2) << "the item did not register with the watcher that came later";
    const std::vector<Entry> entries = layout(again);
    ASSERT_EQ(entries.size(), 12U);
    event(again, idOf(entries, QStringLiteral("Hide _All")));
    EXPECT_TRUE(desktop->waitForNoWindow(kNavigator, 20000)) << "\"Hide All\" did nothing";
    event(again, idOf(entries, QStringLiteral("_Exit")));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

}  // namespace
