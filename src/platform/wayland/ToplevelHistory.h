#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform::wayland {

// What a foreign-toplevel manager told of the other windows of the desktop: each toplevel's
// title, app_id and whether it has the focus, and the order in which they last got it. A
// toplevel's changes count once its `done` event makes them whole.
class ToplevelHistory {
public:
    // The compositor's handle of a toplevel, as an opaque number.
    using Key = std::uintptr_t;

    struct Toplevel {
        Key key = 0;
        QString title;
        QString appId;
        bool activated = false;
    };

    // A toplevel the compositor announced; it counts once its first `done` comes.
    void Announce(Key key);
    void SetTitle(Key key, const QString& title);
    void SetAppId(Key key, const QString& appId);
    void SetActivated(Key key, bool activated);
    // Makes the changes since the toplevel's last `done` count.
    void Done(Key key);
    void Close(Key key);

    // The toplevel that most recently got the focus among those `isOurs` leaves out; none when
    // no other toplevel was seen with the focus.
    [[nodiscard]] std::optional<Toplevel> MostRecent(
        const std::function<bool(const Toplevel&)>& isOurs) const;

private:
    struct Entry {
        Toplevel pending;
        std::optional<Toplevel> current;
        // When it last got the focus, by the count of activations; 0 when it never had it.
        std::uint64_t activatedAt = 0;
    };

    Entry* find(Key key);

    std::vector<Entry> entries_;
    std::uint64_t activations_ = 0;
};

}  // namespace platform::wayland
