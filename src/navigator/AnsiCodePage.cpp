/*
 * Converts single characters to and from code-page bytes. Bytes below 0x80, and bytes from 0xA0
 * up, equal their character code; the 32 bytes in between go through kHighControls.
 */
#include "navigator/AnsiCodePage.h"

#include <array>

namespace AnsiCodePage {
namespace {

// 0x80-0x9F; the five bytes the code page leaves undefined stand for themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<quint8> ByteOf(QChar character) {
    const char16_t code = character.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<quint8>(code);
    }
    // A linear search over 32 entries; the index it finds is the byte's offset from 0x80.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls.at(i) == code) {
            return static_cast<quint8>(0x80 + i);
        }
    }
    return std::nullopt;
}

char32_t CharacterOf(quint8 byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighControls.at(byte - 0x80U);
    }
    return byte;
}

}  // namespace AnsiCodePage
