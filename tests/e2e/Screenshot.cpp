/*
 * Takes whole-screen pictures for the end-to-end harness. saveScreenshot picks the folder, makes
 * the name file-safe, runs an external capture tool and answers the file's path.
 * screenshotIfFailed calls it from a TearDown only when the running test has failed, and logs the
 * outcome on stderr.
 */
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

QString saveScreenshot(const QString& name) {
    const QString folder = qEnvironmentVariableIsEmpty("ARKELO_E2E_SHOT_DIR")
                               ? QDir::currentPath()
                               : qEnvironmentVariable("ARKELO_E2E_SHOT_DIR");
    if (!QDir().mkpath(folder)) {
        return {};
    }
    QString fileName = name;
    // Every character outside letters, digits, '_', '.' and '-' becomes '_':
    // "Suite.Test/1-failure" is saved as "Suite.Test_1-failure.png".
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QString path = folder + QLatin1Char('/') + fileName + QStringLiteral(".png");
    // Under a Wayland compositor the X root shows Xwayland's windows alone, not the screen.
    QProcess shot;
    shot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With a Wayland display, grim reads the compositor's output; otherwise ImageMagick's import
    // reads the X root window of $DISPLAY.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
        shot.start(QStringLiteral("grim"), {path});
    } else {
        shot.start(QStringLiteral("import"),
                   {QStringLiteral("-display"), qEnvironmentVariable("DISPLAY"),
                    QStringLiteral("-window"), QStringLiteral("root"), path});
    }
    // A tool still running after 20 s, crashed or exiting non-zero yields an empty path; kill is
    // only a cleanup, since killing an already finished process does nothing.
    if (!shot.waitForFinished(20000) || shot.exitStatus() != QProcess::NormalExit ||
        shot.exitCode() != 0) {
        shot.kill();
        shot.waitForFinished(2000);
        return {};
    }
    return path;
}

void screenshotIfFailed() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // HasFailure counts non-fatal EXPECT failures too, and a call outside any test is ignored.
    if (test == nullptr || !::testing::Test::HasFailure()) {
        return;
    }
    const QString name = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') +
                         QString::fromUtf8(test->name()) + QStringLiteral("-failure");
    const QString path = saveScreenshot(name);
    std::fprintf(stderr, "%s\n",
                 path.isEmpty() ? "No screenshot of the failure could be taken."
                                : qPrintable(QStringLiteral("Screenshot of the failure: ") + path));
}
