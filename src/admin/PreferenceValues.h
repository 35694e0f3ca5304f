#pragma once

#include <QString>
#include <QStringList>

// The stored preference values as the "Preferences" screen's lists show them.
namespace PreferenceValues {

// One list: its items run from `low` to `high` in steps of `step`, written with two digits.
struct ListRange {
    int low;
    int high;
    int step;
    // Shown when the stored value is absent, no number or out of range.
    const char* fallback;
};

inline constexpr ListRange kLockAppMinutes{5, 60, 5, "05"};
inline constexpr ListRange kClearClipSeconds{0, 30, 2, "10"};
inline constexpr ListRange kNotifyPassWeeks{0, 52, 2, "06"};
inline constexpr ListRange kSpecialChars{0, 5, 1, "00"};

QString TwoDigits(int value);
QStringList Items(const ListRange& range);

// The item a stored value selects. A number is rounded to a whole one; inside the range but
// between two items it goes down to the item below.
QString ItemFor(const QString& stored, const ListRange& range);

}  // namespace PreferenceValues
