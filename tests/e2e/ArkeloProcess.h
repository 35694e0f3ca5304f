#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "platform/store/SettingsStore.h"

// The private folders of one end-to-end run of Arkelo, under a temporary folder that goes with
// the object: its settings store, configuration, runtime (where the single-instance lock is),
// temporary and working folders. Nothing of the user's own is read or written, and runs side by
// side do not see each other. Programs started with the same home share the store and the lock,
// as two starts of one user's Arkelo would.
class ArkeloHome {
public:
    // `app`: the application name the program stores under, its executable's base name.
    explicit ArkeloHome(QString app = QStringLiteral("arkelo"));
    ~ArkeloHome();
    ArkeloHome(const ArkeloHome&) = delete;
    ArkeloHome& operator=(const ArkeloHome&) = delete;

    // False when the folders could not be made.
    bool isValid() const { return valid_; }
    QString root() const { return dir_.path(); }
    QString storePath() const;         // ARKELO_STORE
    QString machineStorePath() const;  // ARKELO_MACHINE_STORE
    QString configDir() const;         // XDG_CONFIG_HOME
    QString dataDir() const;           // XDG_DATA_HOME, made by the program when it needs it
    QString runtimeDir() const;        // XDG_RUNTIME_DIR, private
    QString tempDir() const;           // TMPDIR
    QString workDir() const;           // the working folder
    // The caller's environment with the folders above in place.
    QProcessEnvironment environment() const;

    // The program's settings store, opened (and created when missing) on first use. Every read
    // goes to the file, so what the running program writes is seen.
    platform::SettingsStore& store();
    // Lets go of that store, so that a test may do to its file what another program would.
    void closeStore() { store_.reset(); }
    const QString& app() const { return app_; }
    // Puts a word on the command channel "MSG"\"COMMAND" for the running program's heartbeat.
    void sendCommand(const QString& word);
    // What the channel holds now: empty once the program has read it.
    QString pendingCommand();
    // The stored users list ("USERS"\"KeySet"), in its stored order.
    QStringList users();

private:
    QString app_;
    QTemporaryDir dir_;
    bool valid_ = false;
    std::unique_ptr<platform::SettingsStore> store_;
};

// How a program ended.
struct ProcessEnd {
    bool signalled = false;  // killed by a signal rather than exiting
    int code = -1;           // its exit code, or the signal's number; -1: never started
    QString describe() const;
};

// The built program (or another one) as a child process in an ArkeloHome. What it prints on
// either channel is kept, and echoed to this program's standard error to show in a failed
// test's log. It is stopped when the object goes.
class ArkeloProcess {
public:
    explicit ArkeloProcess(const ArkeloHome& home, QString program = builtProgram());
    ~ArkeloProcess();
    ArkeloProcess(const ArkeloProcess&) = delete;
    ArkeloProcess& operator=(const ArkeloProcess&) = delete;

    // The `arkelo` target of this build; empty when the build has none.
    static QString builtProgram();

    // False, with the reason in errorText(), when it could not be started.
    bool start(const QStringList& arguments = {});
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    QString errorText() const { return error_; }

    // Waits for it to end by itself; nothing when it still runs after `timeoutMs`.
    std::optional<ProcessEnd> waitForExit(int timeoutMs);
    // SIGTERM, then SIGKILL when it has not ended after `graceMs`. How it ended; also when it
    // had ended already.
    ProcessEnd stop(int graceMs = 5000);

    // Everything it has printed so far.
    QByteArray output();

private:
    void collect();
    ProcessEnd end() const;

    QString program_;
    QProcessEnvironment environment_;
    QString workDir_;
    QProcess process_;
    QByteArray output_;
    QString error_;
    bool started_ = false;
};
