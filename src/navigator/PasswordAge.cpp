#include "navigator/PasswordAge.h"

#include "accounts/AccountTimes.h"
#include "core/PreferenceText.h"
#include "navigator/NodeKey.h"
#include "platform/error/AppError.h"

namespace PasswordAge {

int WeeksOf(const QString& stored) {
    double whole = 0;
    if (!PreferenceText::ReadWholeNumber(stored, whole) || whole < 0 || whole > 52) {
        return kDefaultWeeks;
    }
    return static_cast<int>(whole);
}

qint64 WholeWeeks(const QDate& from, const QDate& to) {
    // Integer division rounds toward 0 for either sign.
    return from.daysTo(to) / 7;
}

int AccountImage(const QString& dateModified, int weeks, const QDate& today) {
    if (weeks < 1) {
        return kClosedFolder;
    }
    // Only the day counts: no time zone is asked, and a time the clock skipped still has its day.
    const QDate modified = accounts::ReadAccountDay(dateModified);
    if (!modified.isValid()) {
        throw AppError(ErrNum::TypeMismatch, QStringLiteral("PasswordAge"),
                       QStringLiteral("Type mismatch: the date last changed \"%1\" is no date")
                           .arg(dateModified));
    }
    return WholeWeeks(modified, today) > weeks ? kClosedRedFolder : kClosedFolder;
}

int FolderImage(int image, bool expanded) {
    if (expanded) {
        if (image == kClosedFolder) {
            return kOpenFolder;
        }
        return image == kClosedRedFolder ? kOpenRedFolder : image;
    }
    if (image == kOpenFolder) {
        return kClosedFolder;
    }
    return image == kOpenRedFolder ? kClosedRedFolder : image;
}

}  // namespace PasswordAge
