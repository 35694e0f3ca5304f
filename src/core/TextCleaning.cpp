/*
 * Removes every occurrence of fixed characters from a copy of the text. When `pbFilePath` is set,
 * backslash and colon are kept.
 */
#include "core/TextCleaning.h"

namespace TextCleaning {

QString withoutFileNameCharacters(QString text, bool pbFilePath) {
    for (const char c : {'/', '*', '?', '"', '<', '>', '|', '\r', '\n'}) {
        text.remove(QLatin1Char(c));
    }
    if (!pbFilePath) {
        text.remove(QLatin1Char('\\'));
        text.remove(QLatin1Char(':'));
    }
    return text;
}

QString withoutPercentAndBang(QString text) {
    text.remove(QLatin1Char('%'));
    text.remove(QLatin1Char('!'));
    return text;
}

}  // namespace TextCleaning
