#include "platform/wayland/ToplevelHistory.h"

#include <algorithm>

namespace platform::wayland {

ToplevelHistory::Entry* ToplevelHistory::find(Key key) {
    const auto hit = std::find_if(entries_.begin(), entries_.end(),
                                  [key](const Entry& entry) { return entry.pending.key == key; });
    return hit == entries_.end() ? nullptr : &*hit;
}

void ToplevelHistory::Announce(Key key) {
    if (find(key) == nullptr) {
        Entry entry;
        entry.pending.key = key;
        entries_.push_back(std::move(entry));
    }
}

void ToplevelHistory::SetTitle(Key key, const QString& title) {
    if (Entry* entry = find(key)) {
        entry->pending.title = title;
    }
}

void ToplevelHistory::SetAppId(Key key, const QString& appId) {
    if (Entry* entry = find(key)) {
        entry->pending.appId = appId;
    }
}

void ToplevelHistory::SetActivated(Key key, bool activated) {
    if (Entry* entry = find(key)) {
        entry->pending.activated = activated;
    }
}

void ToplevelHistory::Done(Key key) {
    Entry* entry = find(key);
    if (entry == nullptr) {
        return;
    }
    const bool wasActivated = entry->current && entry->current->activated;
    // A `done` for a new title of the focused toplevel is no new activation.
    if (entry->pending.activated && !wasActivated) {
        entry->activatedAt = ++activations_;
    }
    entry->current = entry->pending;
}

void ToplevelHistory::Close(Key key) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [key](const Entry& entry) { return entry.pending.key == key; }),
                   entries_.end());
}

std::optional<ToplevelHistory::Toplevel> ToplevelHistory::MostRecent(
    const std::function<bool(const Toplevel&)>& isOurs) const {
    const Entry* best = nullptr;
    for (const Entry& entry : entries_) {
        if (entry.current && entry.activatedAt != 0 && !isOurs(*entry.current) &&
            (best == nullptr || entry.activatedAt > best->activatedAt)) {
            best = &entry;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return best->current;
}

}  // namespace platform::wayland
