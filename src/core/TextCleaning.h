#pragma once

#include <QString>

// The character removals shared by the text and the text-box cleaners.
namespace TextCleaning {

// Removes / * ? " < > | CR LF, and unless `pbFilePath` also \ and :.
QString withoutFileNameCharacters(QString text, bool pbFilePath);
QString withoutPercentAndBang(QString text);

}  // namespace TextCleaning
