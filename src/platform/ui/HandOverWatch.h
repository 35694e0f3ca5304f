#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// How long a program must have left the clipboard alone, after its last read began or ended,
// before its paste counts as done. Browsers and toolkits read the clipboard more than once around
// a paste, and may paste what a later read got; their reads of one Ctrl+V follow each other
// within this time.
inline constexpr std::chrono::milliseconds kReadSettle{150};

// Tells from the reads of the clipboard's text whether the window that got a Ctrl+V has taken
// it: since the paste began, at least one read of the text itself reached its reader whole, no
// read of any kind is still going on, and none began or ended within the settle time. A read
// that began before the paste's keys went out never counts, however it ends.
class HandOverWatch {
public:
    using Clock = std::chrono::steady_clock;
    using ReadId = std::uint64_t;

    explicit HandOverWatch(std::chrono::milliseconds settle = kReadSettle) : settle_(settle) {}

    // A paste begins: the reads before it no longer count, though those still going on must
    // end first.
    void Begin();
    // A read began: of the text itself or of something else (what the clipboard offers, the
    // password hint); `afterPaste` when it began after the paste's keys went out.
    void ReadBegan(ReadId id, bool text, bool afterPaste, Clock::time_point at);
    // It ended; `delivered` when its reader got it whole.
    void ReadEnded(ReadId id, bool delivered, Clock::time_point at);
    [[nodiscard]] bool Taken(Clock::time_point now) const;

private:
    struct Read {
        ReadId id;
        bool counts;
    };

    std::chrono::milliseconds settle_;
    bool watching_ = false;
    unsigned delivered_ = 0;
    std::vector<Read> going_;
    std::optional<Clock::time_point> lastSeen_;
};

}  // namespace platform
