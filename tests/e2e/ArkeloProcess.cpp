/*
 * Sets up a private folder tree for one run of the program, and runs the built program as a child
 * process inside it. ArkeloHome makes its folders owner-only when it is built, points the program
 * at them through the environment, and opens the settings store lazily, so that sendCommand,
 * pendingCommand and users read and write the same file the child uses. ArkeloProcess copies the
 * home's environment and working folder when it is constructed, so the home must be ready before
 * any process object is made. Output is collected on each readyRead and on every wait, kept, and
 * echoed to standard error.
 */
#include "ArkeloProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const QString kMsg = QStringLiteral("MSG");
const QString kCommand = QStringLiteral("COMMAND");

// Makes the folder and then sets it to owner read, write and execute only. A folder that already
// exists also has its permissions narrowed. False when either step fails.
bool makePrivateFolder(const QString& path) {
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

ArkeloHome::ArkeloHome(QString app) : app_(std::move(app)) {
    // With no temporary folder, valid_ stays false and nothing is made.
    if (!dir_.isValid()) {
        return;
    }
    // The store file's own folder is included, since the store is created inside it on first use.
    const QStringList folders = {configDir(), runtimeDir(), tempDir(), workDir(),
                                 QFileInfo(storePath()).absolutePath()};
    // all_of stops at the first failure, so later folders are left unmade.
    valid_ = std::all_of(folders.begin(), folders.end(), makePrivateFolder);
}

ArkeloHome::~ArkeloHome() = default;

QString ArkeloHome::storePath() const {
    return root() + QStringLiteral("/store/settings.sqlite");
}

QString ArkeloHome::machineStorePath() const {
    return root() + QStringLiteral("/store/machine.sqlite");
}

QString ArkeloHome::configDir() const {
    return root() + QStringLiteral("/config");
}

QString ArkeloHome::dataDir() const {
    return root() + QStringLiteral("/data");
}

QString ArkeloHome::runtimeDir() const {
    return root() + QStringLiteral("/runtime");
}

QString ArkeloHome::tempDir() const {
    return root() + QStringLiteral("/tmp");
}

QString ArkeloHome::workDir() const {
    return root() + QStringLiteral("/work");
}

QProcessEnvironment ArkeloHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The compositor's socket stays where the session's runtime folder has it.
    const QString wayland = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // A relative socket name is resolved against the session's runtime folder before
    // XDG_RUNTIME_DIR is replaced below. For example, "wayland-0" under "/run/user/1000" becomes
    // "/run/user/1000/wayland-0".
    if (!wayland.isEmpty() && !wayland.startsWith(QLatin1Char('/')) && !runtime.isEmpty()) {
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), runtime + QLatin1Char('/') + wayland);
    }
    env.insert(QStringLiteral("ARKELO_STORE"), storePath());
    env.insert(QStringLiteral("ARKELO_MACHINE_STORE"), machineStorePath());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("TMPDIR"), tempDir());
    return env;
}

platform::SettingsStore& ArkeloHome::store() {
    if (!store_) {
        store_ = std::make_unique<platform::SettingsStore>(storePath());
    }
    return *store_;
}

void ArkeloHome::sendCommand(const QString& word) {
    store().SaveSetting(app_, kMsg, kCommand, word);
}

QString ArkeloHome::pendingCommand() {
    return store().GetSetting(app_, kMsg, kCommand);
}

QStringList ArkeloHome::users() {
    const QString keySet =
        store().GetSetting(app_, QStringLiteral("USERS"), QStringLiteral("KeySet"));
    // Splitting an empty string would give one empty name, so an empty KeySet yields an empty list
    // instead.
    return keySet.isEmpty() ? QStringList() : keySet.split(QLatin1Char('|'));
}

QString ProcessEnd::describe() const {
    return (signalled ? QStringLiteral("killed by signal ") : QStringLiteral("exit code ")) +
           QString::number(code);
}

ArkeloProcess::ArkeloProcess(const ArkeloHome& home, QString program)
    : program_(std::move(program)), environment_(home.environment()), workDir_(home.workDir()) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // readyRead is delivered only while events are processed, which is why waitForExit runs the
    // event loop.
    QObject::connect(&process_, &QProcess::readyRead, [this] { collect(); });
}

ArkeloProcess::~ArkeloProcess() {
    if (running()) {
        (void)stop();
    }
}

QString ArkeloProcess::builtProgram() {
    return QStringLiteral(ARKELO_PROGRAM);
}

bool ArkeloProcess::start(const QStringList& arguments) {
    if (program_.isEmpty()) {
        error_ = QStringLiteral("this build has no arkelo program");
        return false;
    }
    process_.setProgram(program_);
    process_.setArguments(arguments);
    process_.setProcessEnvironment(environment_);
    process_.setWorkingDirectory(workDir_);
    process_.start();
    if (!process_.waitForStarted(10000)) {
        error_ = program_ + QStringLiteral(": ") + process_.errorString();
        return false;
    }
    // Lets end() tell a program that never started (code -1) from one that ran.
    started_ = true;
    return true;
}

std::optional<ProcessEnd> ArkeloProcess::waitForExit(int timeoutMs) {
    // The pipe is drained as it fills, or a chatty program would block on its output.
    const QDeadlineTimer deadline(timeoutMs);
    while (running()) {
        if (deadline.hasExpired()) {
            collect();
            return std::nullopt;
        }
        // Waits in slices of at most 100 ms, processing events between them so collect drains the
        // pipe. With 250 ms left, the slice is 100 ms.
        process_.waitForFinished(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 100)));
        QCoreApplication::processEvents();
    }
    collect();
    return end();
}

ProcessEnd ArkeloProcess::stop(int graceMs) {
    if (running()) {
        process_.terminate();
        if (!waitForExit(graceMs)) {
            // After the kill, the 10-second wait's result is ignored; end() reports whatever state
            // the process reached.
            process_.kill();
            (void)waitForExit(10000);
        }
    }
    collect();
    return end();
}

QByteArray ArkeloProcess::output() {
    collect();
    return output_;
}

void ArkeloProcess::collect() {
    // Channels are merged, so this takes both standard output and standard error.
    const QByteArray fresh = process_.readAll();
    if (fresh.isEmpty()) {
        return;
    }
    output_ += fresh;
    std::fwrite(fresh.constData(), 1, static_cast<size_t>(fresh.size()), stderr);
    std::fflush(stderr);
}

ProcessEnd ArkeloProcess::end() const {
    ProcessEnd result;
    // When the program never started, the default code of -1 is returned.
    if (!started_) {
        return result;
    }
    result.signalled = process_.exitStatus() == QProcess::CrashExit;
    result.code = process_.exitCode();
    return result;
}
