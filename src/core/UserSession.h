#pragma once

#include <QString>

// What the utility object needs to know of the logged-on session; the Navigator provides it.
class UserSession {
public:
    virtual ~UserSession() = default;
    // The logged-on user, prefix of the user's own sections; empty before the log-on.
    [[nodiscard]] virtual QString UserName() const = 0;
};
