#pragma once

#include <QString>

#include <array>

namespace accounts {

// One password account. On its way to the writer `Password` is the plain password; a record
// that a reader made holds it only enciphered (see ParseAccountText).
struct PassAcct {
    QString Key;
    QString Name;
    QString URL;
    QString UserName;
    QString Password;
    QString Notes;
    QString DateCreated;
    QString DateModified;

    bool operator==(const PassAcct&) const = default;
};

// The fields in their stored order.
enum class AccountField { Key, Name, URL, UserName, Password, Notes, DateCreated, DateModified };

inline constexpr std::size_t kAccountFieldCount = 8;

struct AccountFieldForm {
    AccountField field;
    QString PassAcct::*member;
    // Written before the account's Key and the value.
    const char* prefix;
    // What a field's text before its key delimiter is matched with, ignoring case.
    const char* tag;
};

inline constexpr std::array<AccountFieldForm, kAccountFieldCount> kAccountFields{{
    {AccountField::Key, &PassAcct::Key, "PA_", "PA"},
    {AccountField::Name, &PassAcct::Name, "PA_Name_", "PA_Name"},
    {AccountField::URL, &PassAcct::URL, "PA_URL_", "PA_URL"},
    {AccountField::UserName, &PassAcct::UserName, "PA_UserName_", "PA_UserName"},
    {AccountField::Password, &PassAcct::Password, "PA_Password_", "PA_Password"},
    {AccountField::Notes, &PassAcct::Notes, "PA_Notes_", "PA_Notes"},
    {AccountField::DateCreated, &PassAcct::DateCreated, "PA_DateCreated_", "PA_DateCreated"},
    {AccountField::DateModified, &PassAcct::DateModified, "PA_DateModified_", "PA_DateModified"},
}};

inline const AccountFieldForm& formOf(AccountField field) {
    return kAccountFields.at(static_cast<std::size_t>(field));
}

inline QString& fieldOf(PassAcct& account, AccountField field) {
    return account.*formOf(field).member;
}
inline const QString& fieldOf(const PassAcct& account, AccountField field) {
    return account.*formOf(field).member;
}

// What an account's stored key name begins with, ignoring case; the Key follows it.
inline const QString kAccountKeyPrefix = QStringLiteral("PA_");

// Between two written fields: U+00B6 U+00D1 U+00F1 U+00F1 U+00D1 U+00B6.
inline const QString kFieldSeparator = QStringLiteral("\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6");
// The field separator once deciphering has turned its "ñÑ¶" into a no-break space.
inline const QString kReadFieldSeparator = QStringLiteral("\u00B6\u00D1\u00F1\u00A0");
// What a CR LF in the account text is written as.
inline const QString kLineBreakMarker = QStringLiteral("{vbCrLf}");
inline const QString kCrLf = QStringLiteral("\r\n");

// The key under which an account is saved (before padding): "PA_" followed by its Key.
inline QString AccountKeyName(const QString& key) {
    return kAccountKeyPrefix + key;
}

}  // namespace accounts
