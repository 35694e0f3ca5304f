#pragma once

#include <QString>

// Ends a keystroke sequence before it types what would be wrong: the user is told why.
class PasteStopped {
public:
    enum class Why {
        ClipboardRefused,
        KeysFailed,
        UserNameNotTaken,
        PasswordNotTaken,
        FocusStayed,
        FocusStayedBeforePaste,
        PreviousWindowUnknown,
        NoWayToPreviousWindow
    };

    explicit PasteStopped(Why why) : why_(why) {}
    [[nodiscard]] Why why() const { return why_; }
    // What the user is told.
    [[nodiscard]] QString Message() const;
    static QString Title();

private:
    Why why_;
};
