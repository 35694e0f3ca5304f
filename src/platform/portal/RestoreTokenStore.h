#pragma once

#include <QString>

#include <functional>

namespace platform {

// Where the caller keeps the portal's restore token between runs, so that the user is asked
// for consent once and not at every session. The token stands for that consent: whoever holds
// it types into the desktop unasked, so it is never logged or shown. Either function may be
// empty: no token is read, or none kept.
struct RestoreTokenStore {
    // The token saved last; empty for none.
    std::function<QString()> load;
    // A new token, or an empty one when the saved token was spent and none replaces it.
    std::function<void(const QString&)> save;
};

// Waits the given milliseconds while the program's event loop answers the window system and
// D-Bus, running no user input.
using PortalPause = std::function<void(int milliseconds)>;

}  // namespace platform
