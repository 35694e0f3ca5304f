#pragma once

#include <QChar>
#include <QtGlobal>

#include <optional>

// The code page in which the keystroke class takes characters as bytes: Windows-1252, the
// Latin-1 range with the euro sign and typographic marks in 0x80-0x9F.
namespace AnsiCodePage {

// The byte of `character`; none for a character the code page lacks.
std::optional<quint8> ByteOf(QChar character);
// The character of `byte`.
char32_t CharacterOf(quint8 byte);

}  // namespace AnsiCodePage
