#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

namespace accounts {

// The Key of an account first saved at `when`: "yyyyMMddhhmmss" in plain digits, the hour on
// the 24-hour clock, whatever the locale.
QString AccountKeyAt(const QDateTime& when);

// The Key of an account first saved at `now`: the Key of that second, or of the next second
// whose Key `isTaken` does not answer true for, so that two accounts added within one second are
// both saved.
QString NewAccountKey(const QDateTime& now, const std::function<bool(const QString&)>& isTaken);

// The stored form of an account's dates: "yyyy MM/dd hh:mm:ss" with the locale's date and time
// separators in place of "/" and ":", plain digits and the 24-hour clock.
QString AccountDateText(const QDateTime& when, const QLocale& locale = QLocale());

// The date and time an account date text holds, whatever separators it was written with;
// invalid when the text is not of that form or names no real date and time.
QDateTime ReadAccountDate(const QString& text);

// The calendar day of the same text, read without the time zone: valid wherever the text has the
// form and names a real date and a real time of day, also a time that the local clock skipped.
// Safe on any thread, and no system call.
QDate ReadAccountDay(const QString& text);

// The locale's time separator; ":" when its short time format has none.
QString TimeSeparator(const QLocale& locale);

}  // namespace accounts
