#pragma once

#include <QString>

namespace platform {

// Empties the clipboard and puts plain text on it; the program then owns it.
void PutClipboardText(const QString& text);
// Whether the clipboard still holds `text` from this program: no other program has taken it
// over since, even with the same text.
[[nodiscard]] bool OwnsClipboardText(const QString& text);
void ClearClipboard();

}  // namespace platform
