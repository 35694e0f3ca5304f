/*
 * Keeps the user names as one "|"-joined KeySet value in the USERS section under the program's exe
 * name. utGetUserAccounts reads that value, and creates it empty when the key is absent. Adding
 * and removing first look the name up with utDoesThisUserAccountExist, case-insensitively, then
 * write through SaveUserAccounts, which sorts with utBubbleSort before saving. Removal also
 * deletes the user's _SECURITY, _FORM_POSN and _GENERAL sections in the same store transaction.
 * Errors leave through appending with the public function's heading.
 */
#include "core/clsUtilReraise.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kUsersSection = QStringLiteral("USERS");
const QString kKeySet = QStringLiteral("KeySet");
const QChar kSeparator = QLatin1Char('|');
// A missing key answers each default; a stored text, whatever it holds, cannot equal both.
const QString kAbsentOne = QStringLiteral("\u0001");
const QString kAbsentTwo = QStringLiteral("\u0002");

// Whether `left` sorts after `right`, comparing only as many characters as the shorter holds.
bool sortsAfter(const QString& left, const QString& right) {
    // Only the common prefix is compared, case-sensitively: "abc" against "ab" compares "ab" with
    // "ab", so neither sorts after the other and they keep their order.
    const qsizetype length = std::min(left.size(), right.size());
    return QStringView(left).left(length).compare(QStringView(right).left(length)) > 0;
}

}  // namespace

QStringList clsUtil::utGetUserAccounts() {
    return appending("Public Function utGetUserAccounts", [&] {
        const QString& app = program_.exeName;
        QString keySet = store_.GetSetting(app, kUsersSection, kKeySet, kAbsentOne);
        // Only an absent key returns each default; in that case an empty KeySet is written, so the
        // key exists from then on.
        if (keySet == kAbsentOne &&
            store_.GetSetting(app, kUsersSection, kKeySet, kAbsentTwo) == kAbsentTwo) {
            store_.SaveSetting(app, kUsersSection, kKeySet, QString());
            keySet.clear();
        }
        // An empty KeySet gives an empty list rather than a list holding one empty name.
        return keySet.isEmpty() ? QStringList() : keySet.split(kSeparator);
    });
}

bool clsUtil::SaveUserAccounts(QStringList pvaryUserAccounts) {
    return appending("Public Function SaveUserAccounts", [&] {
        utBubbleSort(pvaryUserAccounts);
        store_.SaveSetting(program_.exeName, kUsersSection, kKeySet,
                           pvaryUserAccounts.join(kSeparator));
        return true;
    });
}

bool clsUtil::utRemoveUserAccount(const QString& psUserName) {
    return appending("Public Function utRemoveUserAccount", [&] {
        QStringList users;
        qint32 position = -1;
        // The lookup fills users and position; an unknown name returns false and writes nothing.
        if (!utDoesThisUserAccountExist(psUserName, &users, &position)) {
            return false;
        }
        // The list entry and the user's sections go together or not at all.
        platform::SettingsStore::Transaction tx(store_);
        // With one user, Delete1FromArray leaves a single empty string, which joins to "" and
        // reads back as an empty list.
        Delete1FromArray(users, position);
        if (SaveUserAccounts(users)) {
            const QString& app = program_.exeName;
            // Section names are built from psUserName as passed, not from the stored spelling the
            // case-insensitive match found.
            store_.DeleteSection(app, psUserName + QStringLiteral("_SECURITY"));
            store_.DeleteSection(app, psUserName + QStringLiteral("_FORM_POSN"));
            store_.DeleteSection(app, psUserName + QStringLiteral("_GENERAL"));
        }
        // A throw before this line skips commit, so the list entry and the sections are meant to
        // change together.
        tx.commit();
        return true;
    });
}

bool clsUtil::utAddUserAccount(const QString& psUserName) {
    return appending("Public Function utAddUserAccount", [&] {
        if (psUserName.contains(kSeparator)) {
            // Stored, it would split into two names.
            throw AppError(ErrNum::InvalidProcedureCall, QString(),
                           QStringLiteral("A user name cannot contain \"|\"."));
        }
        QStringList users;
        if (utDoesThisUserAccountExist(psUserName, &users)) {
            return false;
        }
        // The name goes to the end; SaveUserAccounts sorts it into place.
        Add1ToArray(users, psUserName);
        return SaveUserAccounts(users);
    });
}

bool clsUtil::utDoesThisUserAccountExist(const QString& psUserName, QStringList* pvAryUsers,
                                         qint32* plPos) {
    return appending("Public Function utDoesThisUserAccountExist", [&] {
        const QStringList users = utGetUserAccounts();
        if (pvAryUsers != nullptr) {
            *pvAryUsers = users;
        }
        for (qsizetype i = 0; i < users.size(); ++i) {
            // The match ignores case, so adding "ann" when "Ann" is stored returns false.
            if (users.at(i).compare(psUserName, Qt::CaseInsensitive) == 0) {
                if (plPos != nullptr) {
                    *plPos = static_cast<qint32>(i);
                }
                return true;
            }
        }
        return false;
    });
}

void clsUtil::utBubbleSort(QStringList& pvArray) const {
    // Each pass moves the largest remaining entry toward position i. Empty entries never move: at
    // j they are skipped, and at j-1 the zero-length comparison is false.
    for (qsizetype i = pvArray.size() - 1; i >= 0; --i) {
        for (qsizetype j = 1; j <= i; ++j) {
            if (pvArray.at(j).isEmpty()) {
                continue;
            }
            if (sortsAfter(pvArray.at(j - 1), pvArray.at(j))) {
                SwapItems(pvArray[j - 1], pvArray[j]);
            }
        }
    }
}

void clsUtil::utBubbleSort(std::vector<QStringList>& pvArray, int plSortBy2dPos) const {
    const auto column = [plSortBy2dPos](const QStringList& row) {
        // The column is checked row by row, so a short row throws in the middle of the sort. Swaps
        // already made stay, and the error is rebuilt below with this method's lead-in.
        if (plSortBy2dPos < 0 || plSortBy2dPos >= row.size()) {
            throw AppError(ErrNum::SubscriptOutOfRange, QString(),
                           QStringLiteral("Subscript out of range"));
        }
        return row.at(plSortBy2dPos);
    };
    try {
        for (auto i = static_cast<qsizetype>(pvArray.size()) - 1; i >= 0; --i) {
            for (qsizetype j = 1; j <= i; ++j) {
                auto& above = pvArray[static_cast<size_t>(j - 1)];
                auto& below = pvArray[static_cast<size_t>(j)];
                if (sortsAfter(column(above), column(below))) {
                    std::swap(above, below);
                }
            }
        }
    } catch (const AppError& e) {
        throw ErrorShapes::replaced(e, ClassName(),
                                    QStringLiteral("Error In Friend Sub utBubbleSort:"));
    }
}

void clsUtil::Delete1FromArray(QStringList& pvArray, qint32 plIndex) const {
    // A one-element list becomes one empty string whatever plIndex holds, so this never empties
    // the list.
    if (pvArray.size() == 1) {
        pvArray = QStringList{QString()};
        return;
    }
    if (plIndex < 0 || plIndex >= pvArray.size()) {
        throw AppError(ErrNum::SubscriptOutOfRange, QString(),
                       QStringLiteral("Subscript out of range") + ErrorShapes::kCrLf + ClassName() +
                           ErrorShapes::kCrLf + QStringLiteral("Private Sub Delete1FromArray"));
    }
    pvArray.removeAt(plIndex);
}

void clsUtil::Add1ToArray(QStringList& pvArray, const QString& pvValue) const {
    pvArray.append(pvValue);
}

void clsUtil::SwapItems(QString& pvItem1, QString& pvItem2) {
    pvItem1.swap(pvItem2);
}
