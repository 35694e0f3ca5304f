#pragma once

#include <QString>

// What the utility object and the shared windows need of the logged-on session; the Navigator
// provides it.
class UserSession {
public:
    virtual ~UserSession() = default;
    // The logged-on user, prefix of the user's own sections; empty before the log-on.
    [[nodiscard]] virtual QString UserName() const = 0;
    // Counts idle minutes; windows set it to 0 when the user acts.
    virtual void SetMinInactive(int minutes) = 0;
};
