#pragma once

#include <QString>

class QLineEdit;

// Limits on what a text box holds, counted in UTF-16 units as QString counts them. A cut at a
// limit never keeps half of a character that takes two units (an emoji, say): the whole
// character goes, so that what is saved is always text the user could have typed.
namespace platform {

// The box holds at most `units` units. Text pasted, typed, dropped or set beyond the limit is
// cut there, one unit earlier where the cut would part a surrogate pair.
void SetTextLimit(QLineEdit& box, int units);

// Where `text` may be cut so that at most `units` units stay and no pair is parted.
[[nodiscard]] qsizetype WholeCharacterCut(const QString& text, qsizetype units);

}  // namespace platform
