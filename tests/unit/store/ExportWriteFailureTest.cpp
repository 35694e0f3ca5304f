// Folders that refuse an export part of the way, each made in a child process of its own: the
// file systems in a private mount namespace, the size limit for that process alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "TestSupport.h"
#include "platform/error/AppError.h"
#include "platform/store/RegistryExport.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo");
const QByteArray kOldExport("an earlier export, kept");

// A file system of its own over `folder`, seen by this process alone.
bool mountPrivateTmpfs(const QString& folder, const char* options) {
    if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
}

struct Outcome {
    bool made = true;  // false: the condition cannot be made on this machine
    std::string message;
    std::string folderAfter;
    std::string oldExportAfter;
};

struct FailureCase {
    const char* what;
    const char* cause;
    // Run in the child before the earlier export is planted there; false when it cannot be done.
    std::function<bool(const QString& folder)> before;
    // Run in the child once it is planted, just before the export.
    std::function<bool(const QString& folder)> refuse;
};

void send(int fd, const std::string& text) {
    const auto size = static_cast<quint32>(text.size());
    if (::write(fd, &size, sizeof size) != sizeof size ||
        ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        ::_exit(3);
    }
}

std::string receive(int fd) {
    quint32 size = 0;
    if (::read(fd, &size, sizeof size) != sizeof size) {
        return {};
    }
    std::string text(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, text.data() + got, size - got);
        if (n <= 0) {
            break;
        }
        got += n;
    }
    text.resize(got);
    return text;
}

// Exports the store at `storePath` over an earlier export in `folder`, in a child process that
// first makes the case's condition, and tells what the child saw.
Outcome exportInChild(const FailureCase& c, const QString& storePath, const QString& folder) {
    std::array<int, 2> fds{};
    if (::pipe(fds.data()) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const QString target = folder + QStringLiteral("/all.reg");
        if (!c.before(folder)) {
            send(fds[1], "cannot be made");
            ::_exit(0);
        }
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write(kOldExport) != kOldExport.size()) {
            ::_exit(2);
        }
        old.close();
        if (!c.refuse(folder)) {
            send(fds[1], "cannot be made");
            ::_exit(0);
        }
        std::string message = "no failure";
        try {
            const platform::SettingsStore store(storePath);
            platform::RegistryExport::Write(store, kApp, kKey, target, true);
        } catch (const AppError& e) {
            message = e.description().toStdString();
        }
        send(fds[1], message);
        send(fds[1], QDir(folder)
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                         .join(QLatin1Char(' '))
                         .toStdString());
        QFile kept(target);
        send(fds[1], kept.open(QIODevice::ReadOnly) ? kept.readAll().toStdString() : "");
        ::_exit(0);
    }
    ::close(fds[1]);
    Outcome outcome;
    outcome.message = receive(fds[0]);
    if (outcome.message == "cannot be made") {
        outcome.made = false;
    } else {
        outcome.folderAfter = receive(fds[0]);
        outcome.oldExportAfter = receive(fds[0]);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    return outcome;
}

bool nothing(const QString&) {
    return true;
}

TEST(ExportWriteFailureTest, TheMessageNamesTheCauseAndTheEarlierExportStays) {
    TempStore temp;
    // An export of several hundred KB, more than each refusing folder takes.
    for (int i = 0; i < 200; ++i) {
        temp.store->SaveSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("k%1").arg(i),
                                QString(1000, QLatin1Char('x')));
    }
    const std::vector<FailureCase> cases = {
        {"a full file system", "(No space left on device)",
         [](const QString& folder) { return mountPrivateTmpfs(folder, "size=64k,mode=0700"); },
         nothing},
        {"a size limit on files", "(File too large)", nothing,
         [](const QString&) {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{rlim_t{64} * 1024, rlim_t{64} * 1024};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
        {"a read-only file system", "(Read-only file system)",
         [](const QString& folder) { return mountPrivateTmpfs(folder, "size=1m,mode=0700"); },
         [](const QString& folder) {
             return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr,
                            MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         }},
        {"a folder without write access", "(Permission denied)",
         [](const QString&) { return ::geteuid() != 0; },
         [](const QString& folder) {
             return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         }},
    };
    int made = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir folder;
        const Outcome outcome = exportInChild(c, temp.path(), folder.path());
        if (!outcome.made) {
            std::printf("not made here: %s\n", c.what);
            continue;
        }
        ++made;
        EXPECT_NE(outcome.message.find("cannot write \"" +
                                       folder.filePath(QStringLiteral("all.reg")).toStdString() +
                                       "\" " + c.cause),
                  std::string::npos)
            << outcome.message;
        // Nothing half-written: the earlier export as it was, and no copy beside it.
        EXPECT_EQ(outcome.folderAfter, "all.reg");
        EXPECT_EQ(outcome.oldExportAfter, kOldExport.toStdString());
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
    }
    EXPECT_GE(made, 1);
}

}  // namespace
