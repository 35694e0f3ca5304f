#include "platform/store/SharedSnapshot.h"

#include "platform/error/AppError.h"
#include "platform/store/SnapshotReader.h"

namespace platform {
namespace {

// Commits that keep coming while the readers start make sharing pointless after a few tries.
constexpr int kAttempts = 3;

}  // namespace

SharedSnapshot::SharedSnapshot(SettingsStore& store, std::size_t readers, const Step& whileStarting)
    : store_(store) {
    // An open transaction may hold writes that no other connection sees.
    if (readers > 0 && !store_.inTransaction()) {
        try {
            for (int attempt = 0; attempt < kAttempts; ++attempt) {
                if (startReaders(readers, whileStarting)) {
                    return;
                }
            }
            releaseReaders();
        } catch (const AppError&) {
            // Reading through the store alone is slower, never wrong. A reader that failed to
            // start is not kept.
            readers_.clear();
        }
        transaction_.reset();
    }
    transaction_.emplace(store_);
}

SharedSnapshot::~SharedSnapshot() {
    try {
        releaseReaders();
    } catch (const AppError&) {
        // A reader that cannot end its transaction is closed instead.
        readers_.clear();
    }
}

void SharedSnapshot::releaseReaders() {
    while (!readers_.empty()) {
        readers_.back()->stop();
        store_.spareReaders_.push_back(std::move(readers_.back()));
        readers_.pop_back();
    }
}

bool SharedSnapshot::startReaders(std::size_t count, const Step& whileStarting) {
    transaction_.reset();
    releaseReaders();
    const qint64 before = store_.DataVersion();
    while (readers_.size() < count) {
        if (readers_.size() == 1 && whileStarting) {
            whileStarting();
        }
        if (store_.spareReaders_.empty()) {
            readers_.push_back(std::make_unique<SnapshotReader>(store_.path()));
        } else {
            readers_.push_back(std::move(store_.spareReaders_.back()));
            store_.spareReaders_.pop_back();
        }
        readers_.back()->start();
    }
    transaction_.emplace(store_);
    // The version moves with every commit of another connection: unmoved, every reader began on
    // the state the store's own transaction reads.
    return store_.DataVersion() == before;
}

void SharedSnapshot::forEachValueIn(
    std::size_t reader, qint64 sectionId, qint64 firstEntryId, qint64 lastEntryId,
    const std::function<bool(qint64 entryId, StoredBytes value)>& visit) const {
    readers_.at(reader)->forEachValueIn(sectionId, firstEntryId, lastEntryId, visit);
}

void SharedSnapshot::commit() {
    for (const std::unique_ptr<SnapshotReader>& reader : readers_) {
        reader->stop();
    }
    if (transaction_) {
        transaction_->commit();
    }
}

}  // namespace platform
