// The running program asked to end by a signal, as `kill`, Ctrl+C in a terminal or the end of
// the desktop session do (run through scripts/e2e/run-under-x): it ends through its orderly
// shutdown, as "&Exit" does, with a generated password on the clipboard, also while one of its
// boxes waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/TovrinTrayWindow.h"

namespace {

// What a program that pastes now gets.
QString pasted() {
    QProcess reader;
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!reader.waitForFinished(5000)) {
        reader.kill();
        reader.waitForFinished();
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// A clipboard manager's way: it takes the clipboard over with the text it found there, and
// serves it until another program takes the clipboard from it.
class ClipboardKeeper {
public:
    explicit ClipboardKeeper(const QString& text) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("xclip"),
                       {QStringLiteral("-verbose"), QStringLiteral("-selection"),
                        QStringLiteral("clipboard"), QStringLiteral("-i")});
        if (process_.waitForStarted()) {
            process_.write(text.toUtf8());
            process_.closeWriteChannel();
        }
    }
    ~ClipboardKeeper() {
        process_.kill();
        process_.waitForFinished();
    }
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    // It says so once the clipboard is its own.
    [[nodiscard]] bool holdsTheClipboard() {
        return waitFor([&] {
            output_ += process_.readAll();
            return output_.contains("Waiting for selection requests");
        });
    }
    [[nodiscard]] bool lostTheClipboard() {
        return waitFor([&] { return process_.state() == QProcess::NotRunning; });
    }

private:
    QProcess process_;
    QByteArray output_;
};

class SignalShutdownE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Only the shutdown clears the clipboard while the test looks.
        ProgramInfo info;
        info.exeName = home.app();
        info.appPath = home.workDir();
        goUtil = std::make_shared<clsUtil>(home.store(), info);
        goUtil->setGsAppEXEName(home.app());
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        modUtil::SaveCryptSetting(home.app(), kUser + QStringLiteral("_SECURITY"),
                                  QStringLiteral("CLEAR_CLIP_SEC"), QStringLiteral("3600"));
        goUtil.reset();
        quietViewer();
    }

    // The shown password opens in a viewer of the test's own, which reads nothing and ends.
    void quietViewer() {
        ASSERT_TRUE(QDir().mkpath(home.dataDir() + QStringLiteral("/applications")));
        QFile entry(home.dataDir() + QStringLiteral("/applications/arkelo-test-viewer.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(
            "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=true %f\n"
            "MimeType=text/plain;\nNoDisplay=true\n");
        QFile defaults(home.configDir() + QStringLiteral("/mimeapps.list"));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Default Applications]\ntext/plain=arkelo-test-viewer.desktop\n");
    }

    static void clickButton(qint64 navigator, QPushButton TovrinTrayWindow::*button) {
        TovrinTrayWindow layout;
        layout.setAttribute(Qt::WA_DontShowOnScreen);
        layout.resize(ClientSize(navigator));
        layout.show();
        QCoreApplication::processEvents();
        const QPushButton& shown = layout.*button;
        ClickAt(ClientOrigin(navigator) + shown.mapTo(&layout, shown.rect().center()));
    }

    [[nodiscard]] QString lockFile() const {
        return home.runtimeDir() + QLatin1Char('/') + home.app() + QStringLiteral(".lock");
    }
    [[nodiscard]] QString viewerFolder() const {
        return home.tempDir() + QStringLiteral("/arkelo-view-") + QString::number(::getuid());
    }
};

TEST_F(SignalShutdownE2E, EachEndSignalRunsTheOrderlyShutdown) {
    struct Case {
        const char* what;
        int signal;
        bool twice;     // a second signal follows at once, during the shutdown
        bool boxOpens;  // a message box waits in its own loop when the signal comes
    };
    const std::vector<Case> cases = {
        {"SIGTERM", SIGTERM, false, false},
        {"SIGHUP, the session closed", SIGHUP, false, false},
        {"SIGINT", SIGINT, false, false},
        {"SIGTERM twice", SIGTERM, true, false},
        {"SIGHUP while a box waits", SIGHUP, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAndLogOn();
        ASSERT_FALSE(HasFatalFailure());
        home.sendCommand(QStringLiteral("SHOW"));
        qint64 navigator = 0;
        ASSERT_TRUE(activate(kNavigator, &navigator)) << "the Navigator was not shown";
        settledWidth(navigator);

        // A generated password, shown and put on the clipboard, which a clipboard manager then
        // keeps.
        clickButton(navigator, &TovrinTrayWindow::cmdGenPass);
        QString password;
        ASSERT_TRUE(waitFor([&] { return (password = pasted()).size() == 5; }))
            << "no generated password on the clipboard";
        ClipboardKeeper keeper(password);
        ASSERT_TRUE(keeper.holdsTheClipboard());
        ASSERT_EQ(pasted(), password);
        ASSERT_TRUE(QFileInfo::exists(lockFile()));
        ASSERT_TRUE(QFileInfo(viewerFolder()).isDir());

        if (c.boxOpens) {
            // "&About", "&Help": the help file is not in a build folder.
            ASSERT_TRUE(desktop->activate(navigator));
            ASSERT_TRUE(keyboard->alt(QLatin1Char('a')));
            ASSERT_TRUE(keyboard->type(QStringLiteral("h")));
            ASSERT_NE(desktop->waitForWindow(QStringLiteral("Help File Missing!")), 0)
                << "no box opened";
        }

        ASSERT_EQ(::kill(static_cast<pid_t>(program->pid()), c.signal), 0);
        if (c.twice) {
            ASSERT_EQ(::kill(static_cast<pid_t>(program->pid()), c.signal), 0);
        }
        const auto end = program->waitForExit(20000);
        ASSERT_TRUE(end.has_value()) << "the program did not end";
        EXPECT_FALSE(end->signalled) << end->describe().toStdString();
        EXPECT_EQ(end->code, 0) << end->describe().toStdString();
        EXPECT_EQ(home.pendingCommand().toStdString(), "SHUT_DOWN_COMPLETE");
        EXPECT_TRUE(keeper.lostTheClipboard()) << "the password stayed with the clipboard manager";
        EXPECT_NE(pasted(), password) << "the clipboard still holds the password";
        EXPECT_FALSE(QFileInfo::exists(lockFile()));
        EXPECT_FALSE(QFileInfo::exists(viewerFolder()));
        home.sendCommand(QString());
    }
}

}  // namespace
