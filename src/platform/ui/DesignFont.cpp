/*
 * Builds a font from a family and a fractional point size, always setting boldness.
 */
#include "platform/ui/DesignFont.h"

namespace platform {

QFont DesignFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace platform
