#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates typed as text, read the way the user's locale orders day and month.
namespace DateText {

// The date that `text` reads as: numbers joined by "/", "-" or "." (a four-digit first number is
// the year; two-digit years 00-29 are 20xx, 30-99 19xx; day and month are swapped when only
// that order makes a date), or a month name with a day and/or year, optionally led by a
// weekday and followed by a time of day. A time of day alone reads as 30 December 1899.
// An invalid date when the text reads as none.
QDate ReadDate(const QString& text, const QLocale& locale);

// The locale's date separator; "/" when its short date format has none.
QString DateSeparator(const QLocale& locale);

}  // namespace DateText
