/*
 * Makes the per-user private folder and the files through which a text is shown, and removes them
 * again. The remover keeps one entry per file. An inotify watch counts opens and closes; a quiet
 * timer starts when the count falls to zero; a limit timer runs from the start. Whichever timer
 * fires first removes the file, and the entry is erased at the next Watch.
 */
#include "navigator/TempDataFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

#include "platform/error/AppError.h"
#include "platform/shell/PrivateFolders.h"

namespace {

// The run-time error of a file that cannot be made.
constexpr qint32 kPathFileAccessError = 75;

AppError refused(const QString& what) {
    return {kPathFileAccessError, QString(), QStringLiteral("Path/File access error: ") + what};
}

}  // namespace

namespace TempDataFile {

namespace {

QString folderIn(const QString& parent) {
    // The user id in the name keeps each user's folder apart inside the temporary folder.
    return parent + QStringLiteral("/arkelo-view-") + QString::number(::getuid());
}

}  // namespace

QString Folder() {
    try {
        // Never a name in the shared /tmp, which another user could take first.
        QString folder = folderIn(platform::TemporaryFolder());
        platform::EnsurePrivateFolder(folder);
        return folder;
    } catch (const AppError& e) {
        throw refused(e.description());
    }
}

QString Create(const QString& psTick) {
    QTemporaryFile file(Folder() + QStringLiteral("/temp_") + psTick +
                        QStringLiteral("_XXXXXX.txt"));
    // Kept on disk when the object goes out of scope below, so the file outlives this function and
    // only its name is returned.
    file.setAutoRemove(false);
    // Opened with O_EXCL and mode 0600.
    if (!file.open()) {
        throw refused(QStringLiteral("cannot create a file in the temporary folder (") +
                      file.errorString() + QLatin1Char(')'));
    }
    return file.fileName();
}

void RemoveLeftovers() {
    try {
        QDir folder(Folder());
        // Example: with the 120 s limit, a file last changed three minutes ago goes, and one
        // changed a minute ago stays.
        const QDateTime before =
            QDateTime::currentDateTime().addMSecs(-TempDataFileRemover::kLimitMs);
        for (const QFileInfo& file :
             folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (file.lastModified() < before) {
                folder.remove(file.fileName());
            }
        }
    } catch (const AppError&) {
        // A folder we cannot use holds nothing of ours.
    }
}

void RemoveFolder() {
    try {
        // Only when empty: a file another instance still shows keeps it.
        (void)::rmdir(QFile::encodeName(folderIn(platform::TemporaryFolder())).constData());
    } catch (const AppError&) {
        // No folder of ours to remove.
    }
}

}  // namespace TempDataFile

struct TempDataFileRemover::Entry {
    QString path;
    // -1 when inotify is unavailable or the watch could not be added; the file then goes only by
    // the limit timer or the destructor.
    int watch = -1;
    int open = 0;
    bool removed = false;
    QTimer quiet;
    QTimer limit;
};

TempDataFileRemover::TempDataFileRemover() : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (inotify_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    }
}

TempDataFileRemover::~TempDataFileRemover() {
    for (const auto& entry : entries_) {
        if (!entry->removed) {
            QFile::remove(entry->path);
        }
    }
    notifier_.reset();
    if (inotify_ >= 0) {
        ::close(inotify_);
    }
}

void TempDataFileRemover::Watch(const QString& path) {
    // Those removed before; never from their own timer's signal.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    // The entry lives in a unique_ptr, so this address stays valid when the vector grows; the
    // timers' slots use it.
    Entry* raw = entry.get();
    if (inotify_ >= 0) {
        entry->watch =
            ::inotify_add_watch(inotify_, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    entry->quiet.setSingleShot(true);
    entry->quiet.setInterval(kQuietMs);
    QObject::connect(&entry->quiet, &QTimer::timeout, [this, raw] { Remove(*raw); });
    entry->limit.setSingleShot(true);
    entry->limit.setInterval(kLimitMs);
    QObject::connect(&entry->limit, &QTimer::timeout, [this, raw] { Remove(*raw); });
    // Only the limit timer starts now, so a file that is never opened goes after 120 s.
    entry->limit.start();
    entries_.push_back(std::move(entry));
}

QStringList TempDataFileRemover::Pending() const {
    QStringList paths;
    for (const auto& entry : entries_) {
        if (!entry->removed) {
            paths << entry->path;
        }
    }
    return paths;
}

void TempDataFileRemover::ReadEvents() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer.data(), buffer.size());
        if (got <= 0) {
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Each record is the header plus len name bytes, so the step through the buffer is not
            // fixed.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            for (const auto& entry : entries_) {
                if (entry->removed || entry->watch != event->wd) {
                    continue;
                }
                if ((event->mask & IN_OPEN) != 0) {
                    ++entry->open;
                    entry->quiet.stop();
                }
                if ((event->mask & IN_CLOSE) != 0) {
                    // Clamped at zero, so a close whose open was never counted, such as one made
                    // before the watch, cannot push the count negative. Example: two opens and one
                    // close leave 1; the second close makes 0 and starts the 3 s quiet timer.
                    entry->open = std::max(0, entry->open - 1);
                    if (entry->open == 0) {
                        entry->quiet.start();
                    }
                }
            }
        }
    }
}

void TempDataFileRemover::Remove(Entry& entry) {
    QFile::remove(entry.path);
    if (entry.watch >= 0) {
        ::inotify_rm_watch(inotify_, entry.watch);
    }
    entry.quiet.stop();
    entry.limit.stop();
    // The entry stays in the vector, only marked, because this may run from its own timer's
    // signal.
    entry.removed = true;
}
