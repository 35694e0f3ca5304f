#pragma once

#include <QString>

// Numbers inside texts, for sorting texts that hold numbers.
namespace NumberText {

// Whether the whole text reads as a number: an optional sign, digits (group commas allowed
// between them), an optional decimal point with digits, an optional exponent, in the range
// of a double.
bool ReadsAsNumber(const QString& text);

// A text that reads as a number, written with at least 15 digits before the point and exactly
// 45 after it (rounded half away from zero), so that such texts sort like their numbers.
QString SortFormat(const QString& number);

}  // namespace NumberText
