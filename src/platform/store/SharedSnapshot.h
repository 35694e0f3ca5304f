#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoredText.h"

namespace platform {

class SnapshotReader;

// A read transaction of a store's own connection together with a few connections of their own
// that read exactly the same state, so that one large section can be read on several threads at
// once. The state is shared only when nothing is committed while the connections start reading:
// the store's data version is the same before the first and after the last. When it cannot be
// shared (the store is already inside a transaction, which may hold its own writes; others keep
// committing; a connection does not open), there are no readers and everything is read through
// the store. The readers' connections stay open with the store between snapshots.
class SharedSnapshot {
public:
    // What runs once the first reader has started and before the others do; a test commits
    // there.
    using Step = std::function<void()>;

    SharedSnapshot(SettingsStore& store, std::size_t readers, const Step& whileStarting = {});
    ~SharedSnapshot();
    SharedSnapshot(const SharedSnapshot&) = delete;
    SharedSnapshot& operator=(const SharedSnapshot&) = delete;

    [[nodiscard]] std::size_t readerCount() const { return readers_.size(); }

    // Streams the stored values of a section's entries numbered from `firstEntryId` to
    // `lastEntryId`, in listing order, until `visit` answers false, on reader number `reader`.
    // Each reader serves one thread at a time; any thread may use it. Raises AppError.
    void forEachValueIn(std::size_t reader, qint64 sectionId, qint64 firstEntryId,
                        qint64 lastEntryId,
                        const std::function<bool(qint64 entryId, StoredBytes value)>& visit) const;

    // Ends the readers' transactions and commits the store's (which makes lasting whatever was
    // written through the store meanwhile).
    void commit();

private:
    bool startReaders(std::size_t count, const Step& whileStarting);
    // Gives the readers back to the store, for the next snapshot.
    void releaseReaders();

    SettingsStore& store_;
    std::optional<SettingsStore::ReadTransaction> transaction_;
    std::vector<std::unique_ptr<SnapshotReader>> readers_;
};

}  // namespace platform
