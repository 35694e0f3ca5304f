#include "accounts/AccountText.h"

#include <QStringTokenizer>
#include <QStringView>

#include <algorithm>

#include "platform/error/AppError.h"
#include "platform/posix/SecureClear.h"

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

// Appends `piece` with each CR LF pair written as the marker, also a pair whose CR ends `text`.
void appendWithMarkers(QString& text, QStringView piece) {
    qsizetype from = 0;
    while (from < piece.size()) {
        const qsizetype lf = piece.indexOf(QLatin1Char('\n'), from);
        text += piece.mid(from, (lf < 0 ? piece.size() : lf) - from);
        if (lf < 0) {
            return;
        }
        if (text.endsWith(QLatin1Char('\r'))) {
            text.chop(1);
            text += kLineBreakMarker;
        } else {
            text += QLatin1Char('\n');
        }
        from = lf + 1;
    }
}

bool isBlank(const QString& value) {
    return std::all_of(value.begin(), value.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

}  // namespace

// In one pass over the values: a save writes every account at once.
QString AccountText(const PassAcct& account) {
    qsizetype length = 0;
    qsizetype lineBreaks = 0;
    for (const AccountFieldForm& form : kAccountFields) {
        const QString& value = account.*form.member;
        length += kFieldSeparator.size() + qsizetype(qstrlen(form.prefix)) + account.Key.size() +
                  value.size();
        lineBreaks += value.count(QLatin1Char('\n')) + 8 * account.Key.count(QLatin1Char('\n'));
    }
    QString text;
    // Room for every line break written as its marker: a text that grew would leave its plain
    // copy behind, unwiped.
    text.reserve(length + lineBreaks * kLineBreakMarker.size());
    for (std::size_t i = 0; i < kAccountFields.size(); ++i) {
        const AccountFieldForm& form = kAccountFields.at(i);
        if (i > 0) {
            text += kFieldSeparator;
        }
        text += QLatin1String(form.prefix);
        appendWithMarkers(text, account.Key);
        const QString& value = account.*form.member;
        if (form.field == AccountField::Notes && isBlank(value)) {
            text += QLatin1Char(' ');
        } else {
            appendWithMarkers(text, value);
        }
    }
    text.replace(QChar(0x00A0), QLatin1Char(' '));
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
    // The password stays in the text until it is enciphered: no plain copy of it is made.
    QStringView password;
    // Read in place: the tree reads accounts by the ten thousand.
    const QStringTokenizer fields = QStringView(accountText).tokenize(kReadFieldSeparator);
    qsizetype i = 0;
    for (const QStringView field : fields) {
        ++i;
        const qsizetype at = field.indexOf(delimiter);
        if (at < 0) {
            raiseMalformed(
                QStringLiteral("field %1 of %2 of the account stored as \"%3\" lacks its "
                               "key delimiter \"%4\"")
                    .arg(i)
                    .arg(QStringView(accountText).count(kReadFieldSeparator) + 1)
                    .arg(keyName, delimiter));
        }
        QString PassAcct::*const member = memberFor(field.left(at));
        if (member == nullptr) {
            continue;
        }
        const qsizetype start = at + delimiter.size();
        const qsizetype end = field.indexOf(delimiter, start);
        const QStringView value = field.mid(start, end < 0 ? -1 : end - start);
        if (member == &PassAcct::Password) {
            password = value;
        } else {
            account.*member = value.toString();
        }
    }
    if (account.Key.isEmpty()) {
        account.Key = keyName.mid(kAccountKeyPrefix.size());
    }
    account.Notes.replace(kLineBreakMarker, kCrLf);
    if (!password.isEmpty()) {
        QString plain = password.toString();
        const platform::SecureClearOnExit wipe(plain);
        account.Password = encipherPassword(plain);
    }
    return account;
}

}  // namespace accounts
