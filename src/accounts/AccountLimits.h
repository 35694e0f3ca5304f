#pragma once

#include <QString>

#include <optional>

#include "accounts/PassAcct.h"

namespace accounts {

// The values that the stored account form cannot carry back as they were given.
enum class StoreLimit {
    // "¶ÑññÑ¶" would split the account text there.
    FieldSeparator,
    // "¶Ññ" followed by a no-break space: the separator as the readers split on it.
    ReadFieldSeparator,
    // "ñÑ¶" reads back as a no-break space.
    EscapedNoBreakSpace,
    // A value ending in "ñÑ" makes "ñÑ¶" with the separator after it, which then no longer
    // splits the fields.
    EndsInHalfEscape,
    // "_" and the account's own Key ends the value there.
    OwnKeyDelimiter,
    // "{vbCrLf}" in the notes reads back as a line break.
    LineBreakMarkerInNotes,
    // A CR LF pair outside the notes reads back as "{vbCrLf}".
    LineBreakOutsideNotes,
};

struct StoreRefusal {
    AccountField field;
    StoreLimit limit;
    // Why, in a few words that can follow the field's name in a message.
    QString reason;
};

// Why `value`, as the `field` of the account whose Key is `key`, would not read back as it was
// given; nothing when it would (a no-break space, which the stored form always writes as a
// blank, and blank notes, read back as one blank, count as reading back).
std::optional<StoreRefusal> cannotStore(AccountField field, const QString& value,
                                        const QString& key);

// The first field of `account` (plain password) that cannot be stored, in the stored order.
std::optional<StoreRefusal> cannotStore(const PassAcct& account);

}  // namespace accounts
