/*
 * Checks one value against each way the stored form would change it on reading back, in a fixed
 * order. It returns the first refusal, with a message quoting the offending text. The account
 * overload checks the fields in kAccountFields order against the account's own Key and returns the
 * first refusal it meets.
 */
#include "accounts/AccountLimits.h"

#include "accounts/AccountText.h"
#include "core/TextCipher.h"

namespace accounts {
namespace {

const QString kHalfEscape = QStringLiteral("\u00F1\u00D1");

}  // namespace

std::optional<StoreRefusal> cannotStore(AccountField field, const QString& value,
                                        const QString& key) {
    // Capturing `field` makes every refusal name the field that was asked about.
    const auto refuse = [field](StoreLimit limit, const QString& reason) {
        return StoreRefusal{field, limit, reason};
    };
    if (value.contains(kFieldSeparator)) {
        return refuse(
            StoreLimit::FieldSeparator,
            QStringLiteral("holds \"%1\", which separates the stored fields").arg(kFieldSeparator));
    }
    if (value.contains(kReadFieldSeparator)) {
        return refuse(StoreLimit::ReadFieldSeparator,
                      QStringLiteral("holds \"%1\" followed by a no-break space, which separates "
                                     "the stored fields")
                          .arg(kReadFieldSeparator.left(3)));
    }
    if (value.contains(TextCipher::kEscapedNoBreakSpace)) {
        return refuse(StoreLimit::EscapedNoBreakSpace,
                      QStringLiteral("holds \"%1\", which would read back as a no-break space")
                          .arg(TextCipher::kEscapedNoBreakSpace));
    }
    // The delimiter comes from this account's Key, so a value holding another account's delimiter
    // passes this check.
    if (const QString delimiter = KeyDelimiter(AccountKeyName(key)); value.contains(delimiter)) {
        return refuse(StoreLimit::OwnKeyDelimiter,
                      QStringLiteral("holds \"%1\", the account's own key, where the stored value "
                                     "would end")
                          .arg(delimiter));
    }
    // Notes and the other fields are split: Notes may hold CR LF but not the marker, and any other
    // field may hold the marker but not CR LF.
    if (field == AccountField::Notes && value.contains(kLineBreakMarker)) {
        return refuse(StoreLimit::LineBreakMarkerInNotes,
                      QStringLiteral("holds \"%1\", which would read back as a line break")
                          .arg(kLineBreakMarker));
    }
    if (field != AccountField::Notes && value.contains(kCrLf)) {
        return refuse(StoreLimit::LineBreakOutsideNotes,
                      QStringLiteral("holds a line break, which would read back as \"%1\"")
                          .arg(kLineBreakMarker));
    }
    // Only the last field has no separator after it.
    if (field != AccountField::DateModified && value.endsWith(kHalfEscape)) {
        return refuse(StoreLimit::EndsInHalfEscape,
                      QStringLiteral("ends in \"%1\", which would join it to the next stored field")
                          .arg(kHalfEscape));
    }
    return std::nullopt;
}

std::optional<StoreRefusal> cannotStore(const PassAcct& account) {
    for (const AccountFieldForm& form : kAccountFields) {
        // cppcheck-suppress useStlAlgorithm ; the first refusal itself is the answer
        if (auto refusal = cannotStore(form.field, account.*form.member, account.Key)) {
            return refusal;
        }
    }
    return std::nullopt;
}

}  // namespace accounts
