/*
 * Maps a ListRange to the two-digit items a preference list shows, and maps a stored preference
 * text to the item it selects. When the text is no whole number or lies outside the range, the
 * range's fallback item is used instead.
 */
#include "admin/PreferenceValues.h"

#include "core/PreferenceText.h"

namespace PreferenceValues {

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QStringList Items(const ListRange& range) {
    QStringList items;
    for (int value = range.low; value <= range.high; value += range.step) {
        items.append(TwoDigits(value));
    }
    return items;
}

QString ItemFor(const QString& stored, const ListRange& range) {
    double value = 0;
    if (!PreferenceText::ReadWholeNumber(stored, value) || value < range.low ||
        value > range.high) {
        return QString::fromLatin1(range.fallback);
    }
    // Going down keeps the stricter setting: locking, clearing and warning earlier.
    const int whole = static_cast<int>(value);
    // For example, kClearClipSeconds with a stored 7 gives 0 + 7/2*2 = 6, shown as "06".
    return TwoDigits(range.low + (whole - range.low) / range.step * range.step);
}

}  // namespace PreferenceValues
