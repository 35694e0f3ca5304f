/*
 * Starts a GTK window script, or Chromium with a throwaway profile showing a local page, and reads
 * the lines they report. The GTK window writes its lines on standard output. The page logs through
 * its console, which Chromium writes among its own log lines on standard error, so message() picks
 * out the marked ones and keeps the rest for lastWords(). submitted() parses a line with
 * ParseSubmitted and puts the page's time on the monotonic clock. The profile folder lives in
 * profile_ and goes away with the object.
 */
#include "RealTarget.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <time.h>
#include <unistd.h>

namespace {

const QString kGtkTitle = QStringLiteral("GTK Paste Target");
// The page's own title and what Chromium adds to it.
const QString kPageTitle = QStringLiteral("Browser Paste Target - Chromium");

QString chromium() {
    // Empty when chromium is not on PATH.
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

QString gtkWindow() {
    return QStringLiteral(ARKELO_REAL_TARGETS "/gtk-log-on-window");
}

// Computed as in PasteTargetWindow, so the page's, the window's and the test's times compare.
qint64 monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A fresh profile that offers neither to save the password nor to fill the fields in: no
// bubble or list may take the keys meant for the page.
bool writeProfile(const QString& folder) {
    if (!QDir().mkpath(folder + QStringLiteral("/Default"))) {
        return false;
    }
    QFile preferences(folder + QStringLiteral("/Default/Preferences"));
    // write answers the bytes written, or -1 on failure.
    return preferences.open(QIODevice::WriteOnly) &&
           preferences.write(R"({"credentials_enable_service": false,
                "profile": {"password_manager_enabled": false},
                "autofill": {"enabled": false, "profile_enabled": false,
                             "credit_card_enabled": false},
                "translate": {"enabled": false}})") > 0;
}

QStringList chromiumArguments(const QString& profile, bool wayland) {
    QStringList arguments{
        QStringLiteral("--user-data-dir=") + profile,
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        // The machine has no network: nothing may be tried at the start.
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--password-store=basic"),
        // The page's console comes out here: how the test reads the page.
        QStringLiteral("--enable-logging=stderr"),
        QStringLiteral("--ozone-platform=") +
            (wayland ? QStringLiteral("wayland") : QStringLiteral("x11")),
    };
    // Chromium refuses to start as root with its sandbox on; users never run it so.
    if (geteuid() == 0) {
        arguments << QStringLiteral("--no-sandbox");
    }
    arguments << QStringLiteral("--new-window")
              << QStringLiteral("file://" ARKELO_REAL_TARGETS "/log-on-page.html");
    return arguments;
}

}  // namespace

QString RealTarget::Missing(Kind kind) {
    if (kind == Kind::Chromium) {
        return chromium().isEmpty() ? QStringLiteral("no chromium on PATH") : QString();
    }
    // GTK 3 counts as present when python3 can import it through gi and exits with 0.
    QProcess probe;
    probe.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0'); "
                                              "from gi.repository import Gtk")});
    // A python3 that cannot start, or takes over 30 s, also counts as missing.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return QStringLiteral("no GTK 3 for Debian's python3 (python3-gi, gir1.2-gtk-3.0)");
    }
    return {};
}

RealTarget::RealTarget(Kind kind, bool wayland) : kind_(kind) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing asks for the accessibility bus, which no one runs here.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    if (kind == Kind::Gtk) {
        environment.insert(QStringLiteral("GDK_BACKEND"),
                           wayland ? QStringLiteral("wayland") : QStringLiteral("x11"));
        process_.setProcessEnvironment(environment);
        // Its error output goes straight to the test's own; its lines are read from standard
        // output.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(gtkWindow(), {kGtkTitle});
        return;
    }
    profile_ = std::make_unique<QTemporaryDir>();
    if (!profile_->isValid() || !writeProfile(profile_->path())) {
        // Without a profile Chromium is not started: message() then answers empty at once, and the
        // destructor has nothing to stop.
        return;
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // Standard error is read because the console lines come there; standard output goes to the
    // test's own.
    process_.setReadChannel(QProcess::StandardError);
    process_.start(chromium(), chromiumArguments(profile_->path(), wayland));
}

RealTarget::~RealTarget() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.closeWriteChannel();
    // terminate lets the program end by itself; kill follows only after ten seconds.
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString RealTarget::title() const {
    return kind_ == Kind::Gtk ? kGtkTitle : kPageTitle;
}

QByteArray RealTarget::message(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Every line of the GTK window is an answer; of Chromium's lines, only the marked console
        // lines are.
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine();
            if (kind_ == Kind::Gtk) {
                return line.trimmed();
            }
            // Keeps the last 4000 bytes of all Chromium said, for lastWords().
            said_ = (said_ + line).right(4000);
            // [pid:tid:time:INFO:CONSOLE:line] "arkelo-target TEXT", source: file:///...
            static const QByteArray kMark = "\"arkelo-target ";
            const qsizetype at = line.indexOf(kMark);
            if (at >= 0) {
                const qsizetype from = at + kMark.size();
                // The text between the mark and the next quote: `"arkelo-target ready", source:
                // ...` gives "ready".
                return line.mid(from, line.indexOf('"', from) - from);
            }
        }
        const int left = timeoutMs - static_cast<int>(waited.elapsed());
        // A program that has ended will say nothing more, so there is no point waiting out the
        // time.
        if (left <= 0 || process_.state() == QProcess::NotRunning) {
            return {};
        }
        // At most 200 ms per wait, so a program's end and the deadline are noticed soon.
        process_.waitForReadyRead(std::min(left, 200));
    }
}

bool RealTarget::waitReady(int timeoutMs) {
    return message(timeoutMs) == "ready";
}

std::optional<Submitted> RealTarget::submitted(int timeoutMs) {
    // An empty message from a timeout gives nothing here.
    std::optional<Submitted> got = ParseSubmitted(message(timeoutMs));
    if (got && kind_ == Kind::Chromium) {
        // The page tells the time since the epoch.
        got->atMs -= QDateTime::currentMSecsSinceEpoch() - monotonicMs();
    }
    return got;
}

QString RealTarget::lastWords() const {
    // Always empty for the GTK window, whose lines are not kept.
    return QString::fromUtf8(said_);
}
