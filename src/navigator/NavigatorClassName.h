#pragma once

#include <QString>

// The class name under which the Navigator and the jobs it is made of record their errors.
inline QString NavigatorClassName() {
    return QStringLiteral("frmTovrinTray");
}
