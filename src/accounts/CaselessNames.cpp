/*
 * Keeps names in buckets keyed by their case-folded form, with a count of held names per length,
 * so a look-up at a length no held name has skips folding. `first` scans a bucket for the smallest
 * place among the names that compare equal ignoring case. `takeFirst` removes that one entry and
 * drops the length's count once it reaches zero.
 */
#include "accounts/CaselessNames.h"

#include <algorithm>

namespace accounts {

void CaselessNames::add(const QString& name, qsizetype place) {
    // Duplicates are kept: the same name added twice gives two entries in one bucket.
    byFold_[name.toCaseFolded()].push_back({name, place});
    ++lengths_[name.size()];
}

const std::vector<CaselessNames::Entry>* CaselessNames::bucket(const QString& text) const {
    if (!lengths_.contains(text.size())) {
        return nullptr;
    }
    const auto it = byFold_.find(text.toCaseFolded());
    return it == byFold_.end() ? nullptr : &it.value();
}

std::optional<qsizetype> CaselessNames::first(const QString& text) const {
    const std::vector<Entry>* entries = bucket(text);
    if (entries == nullptr) {
        return std::nullopt;
    }
    std::optional<qsizetype> found;
    for (const Entry& e : *entries) {
        // The smallest place wins whatever order the names were added in: places 7 then 3 give 3.
        if ((!found || e.place < *found) && e.name.compare(text, Qt::CaseInsensitive) == 0) {
            found = e.place;
        }
    }
    return found;
}

std::optional<qsizetype> CaselessNames::takeFirst(const QString& text) {
    const std::optional<qsizetype> found = first(text);
    if (found) {
        std::vector<Entry>& entries = byFold_[text.toCaseFolded()];
        entries.erase(std::find_if(entries.begin(), entries.end(),
                                   [&](const Entry& e) { return e.place == *found; }));
        if (--lengths_[text.size()] == 0) {
            lengths_.remove(text.size());
        }
    }
    return found;
}

}  // namespace accounts
