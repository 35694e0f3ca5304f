#pragma once

#include <QString>

namespace platform {

// What an error says of a store file that SQLite found damaged: which file, and SQLite's words.
QString StoreDamagedText(const QString& file, const QString& detail);
// Whether an error's description, however many layers have added to it, tells of a damaged
// store file.
bool IsStoreDamaged(const QString& description);

}  // namespace platform
