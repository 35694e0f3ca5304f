#include "core/modUtil.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/CryptKeyMemo.h"
#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "platform/store/SettingsStore.h"

namespace modUtil {
namespace {

const QString kPadMarker = QStringLiteral("\u00DE\u00F1");
constexpr qsizetype kPaddedLength = 20;

// The bootstrap's own failures must reach the caller: swallowing them would make every value
// read as its default while the seed is unusable.
bool isSeedBootstrapFailure(const AppError& e) {
    return e.description().contains(QStringLiteral("Private Function GetSecSeed"),
                                    Qt::CaseInsensitive);
}

// Runs one cipher call: false when the cipher fails; a failing seed bootstrap is raised.
template <class CipherCall>
bool cipherSucceeds(CipherCall&& call) {
    try {
        call();
        return true;
    } catch (const AppError& e) {
        if (isSeedBootstrapFailure(e)) {
            throw;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// A transaction of its own for what follows, unless one is open already: a write transaction, or
// a read transaction for work that only reads, which takes no lock that keeps other processes
// from writing, nor waits for one. Either way what follows sees one state of the store.
class TransactionUnlessOpen {
public:
    enum class Use { Reading, Writing };
    TransactionUnlessOpen(platform::SettingsStore& store, Use use) {
        if (store.inTransaction()) {
            return;
        }
        if (use == Use::Reading) {
            tx_.emplace<platform::SettingsStore::ReadTransaction>(store);
        } else {
            tx_.emplace<platform::SettingsStore::Transaction>(store);
        }
    }
    void commit() {
        std::visit(
            [](auto& tx) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(tx)>, std::monostate>) {
                    tx.commit();
                }
            },
            tx_);
    }

private:
    std::variant<std::monostate, platform::SettingsStore::Transaction,
                 platform::SettingsStore::ReadTransaction>
        tx_;
};

class SeedRestorer {
public:
    explicit SeedRestorer(clsUtil& util) : util_(util), saved_(util.MySeed()) {}
    ~SeedRestorer() { util_.setMySeed(saved_); }
    SeedRestorer(const SeedRestorer&) = delete;
    SeedRestorer& operator=(const SeedRestorer&) = delete;

private:
    clsUtil& util_;
    qint32 saved_;
};

}  // namespace

QString ClassName() {
    return QStringLiteral("modUtil");
}

QString PaddedKeyName(const QString& psKey) {
    const qsizetype fill = kPaddedLength - 2 - psKey.size();
    if (fill < 1) {
        return psKey;
    }
    return psKey + kPadMarker + QString(fill, QLatin1Char('A'));
}

QString UnpaddedKeyName(QString psName) {
    if (const qsizetype cut = psName.lastIndexOf(kPadMarker); cut >= 0) {
        psName.truncate(cut);
    }
    return psName;
}

qint32 TickSeed(const clsUtil& util) {
    const qint64 tick = util.utGetTickCount().toLongLong();
    const qint64 seed = -std::llabs(tick);
    return static_cast<qint32>(std::max<qint64>(seed, std::numeric_limits<qint32>::min() + 1));
}

namespace {

// The key finder's answer, and the entry a read under it addresses when that is known.
struct FoundName {
    QString name;
    qint64 entryId = 0;
};

FoundName findName(clsUtil& util, const QString& psSection, const QString& psKey, bool pbNewKey,
                   bool pbGetOldValue, QString* psOldValue) {
    const SeedRestorer restore(util);
    util.setMySeed(TickSeed(util));
    platform::SettingsStore& store = util.store();
    const QString& app = util.program().exeName;
    TransactionUnlessOpen tx(store, pbNewKey ? TransactionUnlessOpen::Use::Writing
                                             : TransactionUnlessOpen::Use::Reading);
    // Only the cipher's failures make the answer "": a failing store must reach the caller, or a
    // read would answer its default and a later save could write over the real value.
    const CryptKeyMemo::Answer answer = util.cryptKeyMemo().find(
        app, psSection, psKey, [&util](const QString& storedName) -> std::optional<QString> {
            QString name;
            if (!cipherSucceeds([&] { name = util.Decode(storedName); })) {
                return std::nullopt;
            }
            return UnpaddedKeyName(std::move(name));
        });
    if (answer.outcome == CryptKeyMemo::Outcome::Undecipherable) {
        tx.commit();
        return {};
    }
    const bool found = answer.outcome == CryptKeyMemo::Outcome::Found;
    if (!pbNewKey) {
        tx.commit();
        return {found ? answer.storedName : psKey, answer.entryId};
    }
    if (found) {
        if (pbGetOldValue && psOldValue != nullptr) {
            *psOldValue = store.GetValue(answer.entryId, QStringLiteral("0"));
        }
        store.DeleteSetting(app, psSection, answer.storedName);
    }
    QString fresh;
    const bool enciphered = cipherSucceeds([&] { fresh = util.Encode(PaddedKeyName(psKey)); });
    tx.commit();
    return {enciphered ? fresh : QString(), 0};
}

// The first cipher call of a run writes the seed's entries, which a read's snapshot could not
// take in once another process has committed since it began: that call is made first, when the
// key finder's walk would make it (the section holds a name).
void setUpSeedBeforeReading(clsUtil& util, const QString& psSection) {
    platform::SettingsStore& store = util.store();
    if (store.inTransaction()) {
        return;
    }
    bool holdsNames = false;
    store.ForEachKey(util.program().exeName, psSection, [&holdsNames](const QString&) {
        holdsNames = true;
        return false;
    });
    if (!holdsNames) {
        return;
    }
    const SeedRestorer restore(util);
    util.setMySeed(TickSeed(util));
    util.DecodeSeed();
}

}  // namespace

QString GetCryptKeyIn(clsUtil& util, const QString& psSection, const QString& psKey, bool pbNewKey,
                      bool pbGetOldValue, QString* psOldValue) {
    return findName(util, psSection, psKey, pbNewKey, pbGetOldValue, psOldValue).name;
}

QString GetCryptKey(const QString& psSection, const QString& psKey, bool pbNewKey,
                    bool pbGetOldValue, QString* psOldValue) {
    if (!goUtil) {
        return {};
    }
    return GetCryptKeyIn(*goUtil, psSection, psKey, pbNewKey, pbGetOldValue, psOldValue);
}

AppError CryptSettingError(const AppError& caught, const QString& exeName, CryptCall call) {
    return ErrorShapes::fiveLine(caught, exeName, ClassName(),
                                 call == CryptCall::GetCryptSetting
                                     ? QStringLiteral("Public Function GetCryptSetting")
                                     : QStringLiteral("Public Sub SaveCryptSetting"));
}

QString GetCryptSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                        const QString& pvDefault) {
    return ReraisingAs(CryptCall::GetCryptSetting, CurrentExeName(), [&] {
        clsUtil& u = RequireUtil();
        setUpSeedBeforeReading(u, psSection);
        QString stored;
        {
            // The name found and the value read under it belong to one state of the store,
            // whatever another process writes meanwhile.
            TransactionUnlessOpen tx(u.store(), TransactionUnlessOpen::Use::Reading);
            const FoundName found = findName(u, psSection, psKey, false, false, nullptr);
            if (found.entryId != 0 && psAPP == u.program().exeName) {
                stored = u.store().GetValue(found.entryId);
            } else if (!found.name.isEmpty()) {
                stored = u.store().GetSetting(psAPP, psSection, found.name);
            }
            tx.commit();
        }
        return stored.isEmpty() ? pvDefault : u.Decode(stored);
    });
}

void SaveCryptSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                      const QString& psSetting) {
    ReraisingAs(CryptCall::SaveCryptSetting, CurrentExeName(), [&] {
        clsUtil& u = RequireUtil();
        // The old entry goes only together with the new one's arrival.
        platform::SettingsStore::Transaction tx(u.store());
        const QString name = GetCryptKeyIn(u, psSection, psKey, true);
        if (name.isEmpty()) {
            throw AppError(ErrNum::InvalidProcedureCall, QString(),
                           QStringLiteral("A stored name of the section \"%1\" cannot be "
                                          "deciphered; nothing was saved.")
                               .arg(psSection));
        }
        QString value = psSetting;
        u.store().SaveSetting(psAPP, psSection, name, u.Encode(value));
        tx.commit();
    });
}

}  // namespace modUtil
