/*
 * Draws random numbers, letters, special-character lists and passwords from random_->nextUnit().
 * The list size comes from the user's encrypted PASS_SPCL_CHARS setting, and GetRandomPass first
 * fills the password with letters and digits. It then overwrites random positions so that each
 * listed special character appears exactly once.
 */
#include <array>
#include <cmath>

#include "core/clsUtilReraise.h"
#include "core/modUtil.h"

namespace {

// The 26 special characters fall into three groups at indices 0–9, 10–19 and 20–25; none of them
// is '|', the list separator.
const QString kSpecialChars = QStringLiteral("!@#$%^&*()_-+=<,>.?/:;{[}]");
// Where each group of special characters starts, and its highest index.
constexpr std::array<int, 3> kGroupStart = {0, 10, 20};
// Each group's highest offset: group 2 starts at 20 and reaches 20 + 5 = 25, the last index.
constexpr std::array<int, 3> kGroupTop = {9, 9, 5};
// Bounds that only a generator which cannot satisfy the rules reaches; it must not hang the
// program. With a sound generator the least likely special character comes up once in 72
// draws and a sweep places nothing with a chance of at most 3 in 4, so none of these bounds is
// ever met in practice (the chance is below 1 in 10^60).
constexpr int kMaxDrawsPerSpecial = 10000;
constexpr int kMaxSweeps = 1000;

[[noreturn]] void generatorFailed(const QString& what) {
    throw AppError(ErrNum::InternalError, QString(),
                   QStringLiteral("The random generator could not %1.").arg(what));
}

}  // namespace

qint32 clsUtil::GetRanNum0To9(qint32 plMaxNum) {
    return replacing("Error in Public Function GetRanNum0To9: ", [&] {
        // Rounding halves to even, so the two end values are half as likely as the others.
        return static_cast<qint32>(std::nearbyint(random_->nextUnit() * plMaxNum));
    });
}

QString clsUtil::GetRanLetterAtoZ() {
    return replacing("Error in Public Function GetRanLetterAtoZ: ", [&] {
        // The case is decided by a separate draw before the letter itself is drawn.
        const char16_t first = GetRanNum0To9(1) == 1 ? u'a' : u'A';
        const auto offset = static_cast<char16_t>(std::floor(random_->nextUnit() * 26));
        // The offset is capped at 25 so that a product of 26 still stays within 'z' or 'Z'.
        return QString(QChar(static_cast<char16_t>(first + std::min<char16_t>(offset, 25))));
    });
}

QString clsUtil::GetRandomSpecialCharList() {
    return replacing("Error in Public Function GetRandomSpecialCharList: ", [&] {
        const QString user = session_ != nullptr ? session_->UserName() : QString();
        const QString stored =
            modUtil::GetCryptSetting(program_.exeName, user + QStringLiteral("_SECURITY"),
                                     QStringLiteral("PASS_SPCL_CHARS"), QStringLiteral("00"));
        bool numeric = false;
        // No more distinct special characters exist.
        const int count =
            std::min<int>(stored.trimmed().toInt(&numeric), int(kSpecialChars.size()));
        QString list;
        if (!numeric || count <= 0) {
            return list;
        }
        QString drawn;
        int draws = 0;
        while (drawn.size() < count) {
            if (++draws > kMaxDrawsPerSpecial * count) {
                generatorFailed(QStringLiteral("draw %1 distinct special characters").arg(count));
            }
            // A group is drawn from 0 to 2, then a character inside it; a character drawn before
            // is drawn again. Three characters might come out as "#|{|!".
            const int group = GetRanNum0To9(2);
            const QChar c = kSpecialChars.at(kGroupStart[group] + GetRanNum0To9(kGroupTop[group]));
            if (drawn.contains(c)) {
                continue;
            }
            if (!list.isEmpty()) {
                list.append(QLatin1Char('|'));
            }
            list.append(c);
            drawn.append(c);
        }
        return list;
    });
}

QString clsUtil::GetRandomPass(qint32 plMaxLen) {
    return replacing("Error in Public Function GetRandomPass: ", [&] {
        const QString list = GetRandomSpecialCharList();
        // The separators are removed: "#|{|!" becomes "#{!".
        const QString specials = QString(list).remove(QLatin1Char('|'));
        const auto n = static_cast<qint32>(specials.size());
        if (plMaxLen <= 0) {
            return QString();
        }
        // When there are at least as many specials as the length, the password is only specials:
        // "#{!" with length 2 gives "#{".
        if (n >= plMaxLen) {
            return specials.left(plMaxLen);
        }
        QString password;
        password.reserve(plMaxLen);
        for (qint32 i = 0; i < plMaxLen; ++i) {
            // A letter comes when either of two draws is 0, otherwise a digit from 0 to 9.
            if (GetRanNum0To9(1) == 0 || GetRanNum0To9(1) == 0) {
                password.append(GetRanLetterAtoZ());
            } else {
                password.append(QString::number(GetRanNum0To9(9)));
            }
        }
        if (n == 0) {
            return password;
        }
        std::vector<bool> placed(static_cast<size_t>(n), false);
        qint32 placedCount = 0;
        const auto placedHere = [&](QChar c) {
            const qsizetype at = specials.indexOf(c);
            // True when the position already holds a placed special, so placing there would lose
            // it.
            return at >= 0 && placed[static_cast<size_t>(at)];
        };
        // Sweeps repeat over all positions until every special is placed, each position being
        // skipped by the same two-draw test used for letters.
        for (int sweep = 0; placedCount < n; ++sweep) {
            if (sweep == kMaxSweeps) {
                generatorFailed(QStringLiteral("place the special characters"));
            }
            for (qint32 pos = 0; pos < plMaxLen && placedCount < n; ++pos) {
                if (GetRanNum0To9(1) == 0 || GetRanNum0To9(1) == 0) {
                    continue;
                }
                for (int draws = 1;; ++draws) {
                    if (draws > kMaxDrawsPerSpecial) {
                        generatorFailed(QStringLiteral("place the special characters"));
                    }
                    // Specials that are already placed are drawn again, so each one goes in only
                    // once.
                    const qint32 index = GetRanNum0To9(n - 1);
                    if (placed[static_cast<size_t>(index)]) {
                        if (placedCount == n) {
                            break;
                        }
                        continue;
                    }
                    // A position that already holds a placed special is left alone and the walk
                    // moves on; the drawn special waits for a later position.
                    if (!placedHere(password.at(pos))) {
                        password[pos] = specials.at(index);
                        placed[static_cast<size_t>(index)] = true;
                        ++placedCount;
                    }
                    break;
                }
            }
        }
        return password;
    });
}
