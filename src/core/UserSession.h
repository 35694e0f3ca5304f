#pragma once

#include <QString>

// What the utility object and the shared windows need of the logged-on session; the Navigator
// provides it.
class UserSession {
public:
    virtual ~UserSession() = default;
    // The logged-on user, prefix of the user's own sections; empty before the log-on.
    [[nodiscard]] virtual QString UserName() const = 0;
    virtual void SetUserName(const QString& psUserName) = 0;
    // The logged-on user's password, always held enciphered.
    [[nodiscard]] virtual QString Password() const = 0;
    virtual void SetPassword(const QString& psEncipheredPassword) = 0;
    // Counts idle minutes; windows set it to 0 when the user acts.
    virtual void SetMinInactive(int minutes) = 0;
};
