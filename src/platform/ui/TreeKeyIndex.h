#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace platform {

// The places of a tree's nodes by the hashes of their keys, in one flat table (open addressing,
// linear probing). The keys stay with the nodes, which make them when asked; a look-up asks
// only about the places whose hash matches.
class TreeKeyIndex {
public:
    // Empties the index but keeps its room: a tree is mostly cleared to be filled again as large.
    void Clear();
    void Insert(std::size_t hash, int place);
    // Starts bringing the slot of `hash` into the cache, so that several look-ups in a row
    // wait for memory once rather than each in turn.
    void Prefetch(std::size_t hash) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[narrow(hash) & (slots_.size() - 1)]);
        }
    }
    // The first place under `hash` that `matches` (called with a place) accepts; -1 for none.
    template <typename Matches>
    [[nodiscard]] int Find(std::size_t hash, const Matches& matches) const {
        if (slots_.empty()) {
            return -1;
        }
        const std::size_t mask = slots_.size() - 1;
        const quint32 narrowed = narrow(hash);
        for (std::size_t at = narrowed & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.place < 0) {
                return -1;
            }
            if (slot.hash == narrowed && matches(slot.place)) {
                return slot.place;
            }
        }
    }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 place = -1;  // -1: empty
    };
    static quint32 narrow(std::size_t hash) {
        return static_cast<quint32>(static_cast<quint64>(hash) ^
                                    (static_cast<quint64>(hash) >> 32));
    }
    void put(quint32 narrowed, int place);
    void grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace platform
