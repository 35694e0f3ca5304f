#pragma once

#include <QDate>
#include <QString>

// The flag on accounts whose password is old: a red folder once more whole weeks than the user's
// "NOTIFY_PASS_WEEK" have passed since the account was last changed.
namespace PasswordAge {

inline constexpr int kDefaultWeeks = 6;

// The weeks W that a stored "NOTIFY_PASS_WEEK" sets: a number rounded to a whole one from 0 to
// 52; anything else gives 6. Below 1 the flag is off.
int WeeksOf(const QString& stored);

// Whole weeks from the calendar day of `from` to `to`, times of day left out, rounded toward 0.
qint64 WholeWeeks(const QDate& from, const QDate& to);

// The closed folder an account shows: red (8) when its password is older than `weeks` on
// `today`, else yellow (1). A `DateModified` that names no date raises AppError, but is only
// read while the flag is on. Safe on any thread.
int AccountImage(const QString& dateModified, int weeks, const QDate& today);

// The picture that expanding (`expanded`) or collapsing a node with `image` shows.
int FolderImage(int image, bool expanded);

}  // namespace PasswordAge
