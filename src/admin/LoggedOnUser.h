#pragma once

#include <QString>

#include "core/TovrinTraySession.h"

// The logged-on user as the Navigator holds it; empty before the log-on or without a Navigator.
inline QString LoggedOnUserName() {
    return goTovrinTray ? goTovrinTray->UserName() : QString();
}

// User names are compared without regard to letter case everywhere.
inline bool SameUserName(const QString& left, const QString& right) {
    return left.compare(right, Qt::CaseInsensitive) == 0;
}
