#include "accounts/AccountText.h"

#include <QStringList>

#include <algorithm>

#include "core/TextBlanks.h"
#include "platform/error/AppError.h"

namespace accounts {
namespace {

const QString kSource = QStringLiteral("AccountText");

[[noreturn]] void raiseMalformed(const QString& why) {
    throw AppError(ErrNum::SubscriptOutOfRange, kSource,
                   QStringLiteral("Subscript out of range: ") + why);
}

// The field a tag names, or null when it names none.
QString PassAcct::*memberFor(QStringView tag) {
    const auto* form =
        std::find_if(kAccountFields.begin(), kAccountFields.end(), [tag](const auto& f) {
            return tag.compare(QLatin1String(f.tag), Qt::CaseInsensitive) == 0;
        });
    return form == kAccountFields.end() ? nullptr : form->member;
}

}  // namespace

QString AccountText(const PassAcct& account) {
    QStringList fields;
    fields.reserve(static_cast<qsizetype>(kAccountFields.size()));
    for (const AccountFieldForm& form : kAccountFields) {
        const QString& value = account.*form.member;
        const bool blankNotes = form.field == AccountField::Notes && TrimBlanks(value).isEmpty();
        fields << QLatin1String(form.prefix) + account.Key +
                      (blankNotes ? QStringLiteral(" ") : value);
    }
    QString text = fields.join(kFieldSeparator);
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(kCrLf, kLineBreakMarker);
    return text;
}

QString KeyDelimiter(const QString& keyName) {
    return QString(keyName).remove(QStringLiteral("PA"), Qt::CaseInsensitive);
}

std::optional<PassAcct> ParseAccountText(const QString& accountText, const QString& keyName,
                                         const PasswordCipher& encipherPassword) {
    if (accountText.isEmpty()) {
        return std::nullopt;
    }
    const QString delimiter = KeyDelimiter(keyName);
    if (delimiter.isEmpty()) {
        raiseMalformed(
            QStringLiteral("the account name \"%1\" holds no key delimiter").arg(keyName));
    }
    PassAcct account;
    const QStringList fields = accountText.split(kReadFieldSeparator);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        const qsizetype at = field.indexOf(delimiter);
        if (at < 0) {
            raiseMalformed(
                QStringLiteral("field %1 of %2 of the account stored as \"%3\" lacks its "
                               "key delimiter \"%4\"")
                    .arg(i + 1)
                    .arg(fields.size())
                    .arg(keyName, delimiter));
        }
        QString PassAcct::*const member = memberFor(QStringView(field).left(at));
        if (member == nullptr) {
            continue;
        }
        const qsizetype start = at + delimiter.size();
        const qsizetype end = field.indexOf(delimiter, start);
        account.*member = field.mid(start, end < 0 ? -1 : end - start);
    }
    if (account.Key.isEmpty()) {
        account.Key = keyName.mid(kAccountKeyPrefix.size());
    }
    account.Notes.replace(kLineBreakMarker, kCrLf);
    if (!account.Password.isEmpty()) {
        account.Password = encipherPassword(account.Password);
    }
    return account;
}

}  // namespace accounts
