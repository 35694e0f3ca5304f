#pragma once

#include <QFont>
#include <QString>

namespace platform {

// A window's designed font. Boldness is always set, so that a bold frame caption does not pass
// on to the controls inside the frame.
QFont DesignFont(const QString& family, double points, bool bold = false);

}  // namespace platform
