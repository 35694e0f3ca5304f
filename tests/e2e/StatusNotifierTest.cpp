// The tray of today's desktop panels: the logged-on program on a private D-Bus session with a
// watcher and host of the test's own (sni-host), which clicks the icon ("Activate"), asks for the
// menu ("ContextMenu"), reads the exported menu and picks its entries, as a panel does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <memory>

#include "LoggedOnE2E.h"
#include "TrayProbe.h"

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

    // "&Locked" from the host ticks it; a click on the locked icon opens the menu instead.
    event(item, idOf(entries, QStringLiteral("_Locked")));
    ASSERT_TRUE(waitFor([&] { return layout(item).at(11).toggleState == 1; }))
        << "the tick did not follow the lock";
    call(item, QStringLiteral("Activate"), 10, 10);
    EXPECT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }))
        << "Activate while locked opened no menu";
    EXPECT_EQ(desktop->find(kNavigator), 0) << "a locked Navigator was shown";
    closeMenu();

    // The host's own context-menu request opens the menu too.
    call(item, QStringLiteral("ContextMenu"), 200, 200);
    EXPECT_TRUE(waitFor([&] { return TrayProbe::PopupMenuOf(program->pid()) != 0; }))
        << "ContextMenu opened no menu";
    closeMenu();

    // "&Exit" works while locked, without the unlock.
    event(item, idOf(entries, QStringLiteral("_Exit")));
    const auto end = program->waitForExit(20000);
    ASSERT_TRUE(end.has_value()) << "\"&Exit\" from the host did not end the program";
    EXPECT_EQ(end->code, 0) << end->describe().toStdString();
}

TEST_F(StatusNotifierE2E, TheItemComesBackWhenTheWatcherRestarts) {
    startAndLogOn();
    ASSERT_EQ(waitForItem().size(), 2);
    stopWatcher();
    startWatcher();
    const QStringList item = waitForItem();
    ASSERT_EQ(item.size(), 2) << "the item did not register with the new watcher";
    call(item, QStringLiteral("Activate"));
    EXPECT_NE(desktop->waitForWindow(kNavigator, 20000), 0);
    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

}  // namespace
