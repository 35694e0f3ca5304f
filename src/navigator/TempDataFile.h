#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;

// The files through which the Navigator shows a text (a generated password, notes) in the
// desktop's text viewer. Each lives in a private folder of the user's own temporary folder (never
// the shared /tmp itself) under a name nobody can guess or take first, readable by the user alone.
namespace TempDataFile {

// The private folder: made 0700 when missing; one that is not the user's own, or not a real
// folder, is refused with an AppError.
QString Folder();
// A new, empty file "temp_<tick>_<random>.txt" in the folder, created exclusively with mode 0600.
QString Create(const QString& psTick);
// What a crash may have left of earlier runs: every file of the folder older than the remover's
// time limit goes.
void RemoveLeftovers();
// At the end of the run: the folder, once nothing is left in it.
void RemoveFolder();

}  // namespace TempDataFile

// Removes shown files once the viewer has read them: after the last program that opened a file
// has closed it and nothing opened it again for a while; at the latest after a time limit, and
// when this object goes (the end of the program). A viewer that takes its time keeps the file
// as long as it needs within the limit.
class TempDataFileRemover {
public:
    TempDataFileRemover();
    ~TempDataFileRemover();
    TempDataFileRemover(const TempDataFileRemover&) = delete;
    TempDataFileRemover& operator=(const TempDataFileRemover&) = delete;

    // Watches `path`; removes it as above.
    void Watch(const QString& path);
    // The files still waiting to go.
    [[nodiscard]] QStringList Pending() const;

    // How long a file stays after its last reader closed it, and at most.
    static constexpr int kQuietMs = 3000;
    static constexpr int kLimitMs = 120000;

private:
    struct Entry;
    void ReadEvents();
    void Remove(Entry& entry);

    int inotify_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<Entry>> entries_;
};
