#include <algorithm>
#include <cmath>

#include "core/CipherConstants.h"
#include "core/TextBlanks.h"
#include "core/TextCipher.h"
#include "core/clsUtilReraise.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kSecuritySection = QStringLiteral("SECURITY");
const QString kSeedKey = QStringLiteral("SECURITY_SEED");
// Every user's own enciphered section ends so; the shared "SECURITY" does not.
const QString kUserSecuritySuffix = QStringLiteral("_SECURITY");
constexpr int kDecoyCount = 10;
// With the secure generator about two draws in three land in range; this bound only keeps a
// broken generator from hanging the program.
constexpr int kMaxSeedDraws = 10000;

}  // namespace

QString clsUtil::GetSecSeed(const QString& psBuiltInSeedText) {
    return replacing("Error in Private Function GetSecSeed: ", [&] {
        try {
            // Whatever override the caller left must not pick the seed of this section.
            mySeed_ = modUtil::TickSeed(*this);
            QString secondLevelSeed;
            DecodeStr(psBuiltInSeedText, secondLevelSeed);
            msSeed = secondLevelSeed;

            const QString& app = program_.exeName;
            platform::SettingsStore::Transaction tx(store_);
            const QString storedName = modUtil::GetCryptKeyIn(*this, kSecuritySection, kSeedKey);
            if (storedName.isEmpty()) {
                throw AppError(ErrNum::SeedUnreadable, QString(),
                               QStringLiteral("A stored name of the security section cannot be "
                                              "deciphered."));
            }
            const QString stored = store_.GetSetting(app, kSecuritySection, storedName);
            qint64 seed = 0;
            if (!stored.isEmpty() && stored != QStringLiteral("0")) {
                bool ok = false;
                seed = Decode(stored).toLongLong(&ok);
                if (!ok) {
                    throw AppError(ErrNum::TypeMismatch, QString(),
                                   QStringLiteral("Type mismatch: the installation seed is not a "
                                                  "whole number."));
                }
            }
            if (!TextCipher::isValidSeed(seed)) {
                // A new seed would silently make every user's stored data unreadable.
                if (userDataOnRecord()) {
                    throw AppError(ErrNum::SeedMissingWithUsers, QString(),
                                   QStringLiteral("Corrupt security settings: the installation "
                                                  "seed is missing or invalid while users' "
                                                  "data is on record."));
                }
                seed = GetRandomSeed();
            }

            const auto replaceEntry = [&](const QString& key, qint64 value) {
                const QString name = modUtil::GetCryptKeyIn(*this, kSecuritySection, key, true);
                if (name.isEmpty()) {
                    throw AppError(ErrNum::SeedUnreadable, QString(),
                                   QStringLiteral("The security section cannot be written."));
                }
                QString enciphered = Encode(QString::number(value));
                store_.SaveSetting(app, kSecuritySection, name, enciphered);
                return enciphered;
            };
            QString written = replaceEntry(kSeedKey, seed);
            for (int i = 1; i <= kDecoyCount; ++i) {
                replaceEntry(kSeedKey + QString::number(i), GetRandomSeed());
            }
            // Inside a caller's transaction the seed is durable only with it: if that rolls
            // back, forget the seed so that the next cipher call reads the store again.
            store_.onRollback([this] { msSeed.clear(); });
            tx.commit();

            mySeed_ = static_cast<qint32>(-seed);
            msSeed = QStringLiteral("SET_SEED_2|") + secondLevelSeed;
            return written;
        } catch (...) {
            msSeed.clear();
            throw;
        }
    });
}

bool clsUtil::userDataOnRecord() const {
    const QString& app = program_.exeName;
    const QString users = store_.GetSetting(app, QStringLiteral("USERS"), QStringLiteral("KeySet"));
    if (!TrimBlanks(users).isEmpty()) {
        return true;
    }
    // A users list that was emptied or lost says nothing about the users' own sections.
    return userSecurityOnRecord();
}

bool clsUtil::userSecurityOnRecord() const {
    const QString& app = program_.exeName;
    const QStringList sections = store_.GetAllSections(app);
    return std::any_of(sections.begin(), sections.end(), [&](const QString& section) {
        if (!section.endsWith(kUserSecuritySuffix, Qt::CaseInsensitive)) {
            return false;
        }
        bool holdsEntries = false;
        store_.ForEachKey(app, section, [&](const QString&) {
            holdsEntries = true;
            return false;
        });
        return holdsEntries;
    });
}

qint32 clsUtil::GetRandomSeed() {
    return replacing("Error in Private Function GetRandomSeed: ", [&] {
        for (int draw = 0; draw < kMaxSeedDraws; ++draw) {
            const double value =
                std::nearbyint(random_->nextUnit() * CipherConstants::kRandomSeedFactor + 1.0);
            if (TextCipher::isValidSeed(static_cast<qint64>(value))) {
                return static_cast<qint32>(value);
            }
        }
        throw AppError(ErrNum::InternalError, QString(),
                       QStringLiteral("No random seed could be drawn."));
    });
}
