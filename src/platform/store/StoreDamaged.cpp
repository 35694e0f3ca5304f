/*
 * Builds the damaged-store message around a fixed marker, and detects damage by finding that
 * marker anywhere in a description.
 */
#include "platform/store/StoreDamaged.h"

namespace platform {
namespace {

QString damagedMark() {
    return QStringLiteral("\" is damaged (");
}

}  // namespace

QString StoreDamagedText(const QString& file, const QString& detail) {
    return QStringLiteral("the settings store \"") + file + damagedMark() + detail +
           QStringLiteral(")");
}

bool IsStoreDamaged(const QString& description) {
    // Only the marker is sought, so the file name and SQLite's detail do not affect detection.
    return description.contains(damagedMark());
}

}  // namespace platform
