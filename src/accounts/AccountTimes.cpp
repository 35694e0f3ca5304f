#include "accounts/AccountTimes.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/DateText.h"

namespace accounts {

QString AccountKeyAt(const QDateTime& when) {
    return QLocale::c().toString(when, QStringLiteral("yyyyMMddHHmmss"));
}

QString NewAccountKey(const QDateTime& now, const std::function<bool(const QString&)>& isTaken) {
    QDateTime when = now;
    QString key = AccountKeyAt(when);
    while (isTaken(key)) {
        when = when.addSecs(1);
        key = AccountKeyAt(when);
    }
    return key;
}

QString AccountDateText(const QDateTime& when, const QLocale& locale) {
    const QLocale c = QLocale::c();
    const QString date = DateText::DateSeparator(locale);
    const QString time = TimeSeparator(locale);
    return c.toString(when, QStringLiteral("yyyy MM")) + date +
           c.toString(when, QStringLiteral("dd HH")) + time +
           c.toString(when, QStringLiteral("mm")) + time + c.toString(when, QStringLiteral("ss"));
}

QDateTime ReadAccountDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^([0-9]{4}) ([0-9]{2})[^0-9 ]([0-9]{2}) ([0-9]{2})[^0-9 ]([0-9]{2})[^0-9 ]([0-9]{2})$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    const auto part = [&m](int n) { return m.captured(n).toInt(); };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return {date, time};
}

QString TimeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const auto separator = std::find_if(format.begin(), format.end(), [](QChar c) {
        return !c.isLetter() && !c.isSpace() && c != QLatin1Char('\'');
    });
    return separator == format.end() ? QStringLiteral(":") : QString(*separator);
}

}  // namespace accounts
