/*
 * Follows reads by id to tell whether a hand-over was taken. After Begin, text reads that follow a
 * paste count. Taken holds once one of them ended delivered, none is going, and the settle time
 * has passed since the last read began or ended.
 */
#include "platform/ui/HandOverWatch.h"

#include <algorithm>

namespace platform {

void HandOverWatch::Begin() {
    watching_ = true;
    delivered_ = 0;
    // Reads already going at Begin never count, even if they end delivered.
    for (Read& read : going_) {
        read.counts = false;
    }
}

void HandOverWatch::ReadBegan(ReadId id, bool text, bool afterPaste, Clock::time_point at) {
    going_.push_back({id, watching_ && text && afterPaste});
    lastSeen_ = lastSeen_ ? std::max(*lastSeen_, at) : at;
}

void HandOverWatch::ReadEnded(ReadId id, bool delivered, Clock::time_point at) {
    const auto read =
        std::find_if(going_.begin(), going_.end(), [id](const Read& r) { return r.id == id; });
    if (read == going_.end()) {
        return;
    }
    if (read->counts && delivered) {
        ++delivered_;
    }
    going_.erase(read);
    lastSeen_ = lastSeen_ ? std::max(*lastSeen_, at) : at;
}

bool HandOverWatch::Taken(Clock::time_point now) const {
    return watching_ && delivered_ > 0 && going_.empty() && lastSeen_ &&
           now - *lastSeen_ >= settle_;
}

}  // namespace platform
