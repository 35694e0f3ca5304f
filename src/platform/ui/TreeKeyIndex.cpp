/*
 * Fills the flat table behind TreeKeyIndex: Insert grows it first when needed, and put probes
 * linearly from the narrowed hash to the first empty slot.
 */
#include "platform/ui/TreeKeyIndex.h"

#include <algorithm>

namespace platform {

void TreeKeyIndex::Clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

void TreeKeyIndex::Insert(std::size_t hash, int place) {
    // At most three quarters full, so that a probe stays short.
    if ((count_ + 1) * 4 > slots_.size() * 3) {
        // With 16 slots holding 12 places, a 13th gives 52 > 48 and doubles the table to 32 first.
        grow();
    }
    put(narrow(hash), place);
    ++count_;
}

void TreeKeyIndex::put(quint32 narrowed, int place) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = narrowed & mask;
    while (slots_[at].place >= 0) {
        at = (at + 1) & mask;
    }
    slots_[at] = {narrowed, place};
}

void TreeKeyIndex::grow() {
    // Sizes stay powers of two, which the probe masks need.
    std::vector<Slot> old(std::max<std::size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.place >= 0) {
            put(slot.hash, slot.place);
        }
    }
}

}  // namespace platform
