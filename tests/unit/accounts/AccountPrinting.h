#pragma once

#include <ostream>

#include "accounts/PassAcct.h"

namespace accounts {

// Failing comparisons show the fields, with line breaks and characters beyond ASCII escaped.
inline void PrintTo(const PassAcct& account, std::ostream* os) {
    *os << "{";
    for (const AccountFieldForm& form : kAccountFields) {
        *os << form.tag << "=\"";
        for (const QChar c : account.*form.member) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
                *os << static_cast<char>(c.unicode());
            } else {
                *os << "\\u" << std::hex << static_cast<unsigned>(c.unicode()) << std::dec;
            }
        }
        *os << "\" ";
    }
    *os << "}";
}

}  // namespace accounts
