// The tray of a real desktop panel: XFCE's panel with its Status Tray, a StatusNotifierItem host,
// on a private D-Bus session under Xvfb and icewm. A click on the padlock shows the Navigator;
// a right click shows the panel's rendering of Arkelo's exported menu, whose entries work.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <memory>

#include "LoggedOnE2E.h"
#include "TrayProbe.h"

namespace {

class XfcePanelE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            GTEST_SKIP() << "no private D-Bus session (the test runs under dbus-run-session)";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xfce4-panel")).isEmpty()) {
            GTEST_SKIP() << "xfce4-panel is not installed (scripts/setup test installs it)";
        }
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const QString channels =
            home.configDir() + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
        ASSERT_TRUE(QDir().mkpath(channels));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ARKELO_XFCE_PANEL_CONFIG),
                                channels + QStringLiteral("/xfce4-panel.xml")));
        // The panel's settings daemon is started by the bus: it must read the private folder.
        ASSERT_EQ(QProcess::execute(QStringLiteral("dbus-update-activation-environment"),
                                    {QStringLiteral("XDG_CONFIG_HOME=") + home.configDir(),
                                     QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY")}),
                  0);
        panel_ = std::make_unique<QProcess>();
        panel_->setProcessEnvironment(home.environment());
        panel_->setProcessChannelMode(QProcess::ForwardedChannels);
        panel_->start(QStringLiteral("xfce4-panel"), {});
        ASSERT_TRUE(panel_->waitForStarted(10000));
        // The panel's Status Tray is the watcher.
        ASSERT_TRUE(waitFor(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.kde.StatusNotifierWatcher"));
            },
            30000))
            << "the panel's Status Tray did not start";
    }
    void TearDown() override {
        LoggedOnE2E::TearDown();
        if (panel_) {
            panel_->terminate();
            if (!panel_->waitForFinished(5000)) {
                panel_->kill();
                panel_->waitForFinished(5000);
            }
        }
    }

    // Where the panel draws the padlock: the middle of its dark blue disc within the panel.
    static QPoint padlock() {
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(0, 0, 400, 64);
        qint64 sumX = 0;
        qint64 sumY = 0;
        qint64 count = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (qAbs(c.red() - 0x1f) < 12 && qAbs(c.green() - 0x4e) < 12 &&
                    qAbs(c.blue() - 0x79) < 12) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        return count < 20 ? QPoint()
                          : QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
    }

    // Whether the panel shows a pop-up menu: its plugins run in processes of their own.
    [[nodiscard]] bool panelMenuShown() const {
        QList<qint64> panel = {panel_->processId()};
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            // pid (comm) state ppid ...: the parent follows the closing parenthesis.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (after.size() > 1 && after[1].toLongLong() == panel_->processId()) {
                panel.append(entry.toLongLong());
            }
        }
        for (const qint64 pid : panel) {
            if (TrayProbe::PopupMenuOf(pid) != 0) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<QProcess> panel_;
};

TEST_F(XfcePanelE2E, AClickShowsTheNavigatorAndTheRightClickMenuWorks) {
    startAndLogOn();
    QPoint where;
    ASSERT_TRUE(waitFor([&] { return !(where = padlock()).isNull(); }, 20000))
        << "the panel shows no padlock";
    TrayProbe::Click(where, kLeftButton);
    ASSERT_NE(desktop->waitForWindow(kNavigator, 20000), 0) << "the click showed no Navigator";

    // The panel's menu is Arkelo's: "Hide All" (its mnemonic) hides the Navigator.
    TrayProbe::Click(where, kRightButton);
    ASSERT_TRUE(waitFor([&] { return panelMenuShown(); })) << "the right click showed no menu";
    ASSERT_TRUE(keyboard->type(QStringLiteral("a")));
    EXPECT_TRUE(desktop->waitForNoWindow(kNavigator, 20000)) << "\"Hide All\" did nothing";

    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    EXPECT_TRUE(program->waitForExit(20000).has_value());
}

}  // namespace
