/*
 * Writes enciphered test sections and reads or rewrites them step by step the way the account
 * store does, so tests can set those steps beside accounts::ReadAccountSection. The builder
 * methods only queue Specs; write enciphers the names in two passes, then the values, and saves
 * each pair through the store. The reading helpers collect each (value, plain name) they hand
 * over, plus the AppError that stops them. write, readLiterally, replaceLiterally, deciphered and
 * the walk set the seed with TickSeed before they encipher or decipher.
 */
#include "SectionBuilder.h"

#include "TestSupport.h"
#include "accounts/AccountSectionReader.h"
#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace {

// Marker that namedAfter puts after a borrowed name; cut drops it and everything after its last
// occurrence.
const QString kMarker = QStringLiteral("\u00DE\u00F1");

// Keeps the text before the last marker, so X + marker + "A" gives back X; a name without the
// marker comes back whole.
QString cut(QString name) {
    if (const qsizetype at = name.lastIndexOf(kMarker); at >= 0) {
        name.truncate(at);
    }
    return name;
}

// Turns an AppError from Decode into "?", so one entry that does not decipher cannot stop the
// listing.
QString decipherOrMark(const QString& stored) {
    try {
        return goUtil->Decode(stored);
    } catch (const AppError&) {
        return QStringLiteral("?");
    }
}

}  // namespace

SectionBuilder& SectionBuilder::entry(const QString& key, const QString& value) {
    specs_.push_back({Kind::Entry, key, value});
    return *this;
}

SectionBuilder& SectionBuilder::badName(const QString& value) {
    specs_.push_back({Kind::BadName, QString(), value});
    return *this;
}

SectionBuilder& SectionBuilder::badValue(const QString& key) {
    specs_.push_back({Kind::BadValue, key, QStringLiteral("damaged")});
    return *this;
}

SectionBuilder& SectionBuilder::malformedValue(const QString& key) {
    specs_.push_back({Kind::Malformed, key, QStringLiteral("plain words")});
    return *this;
}

SectionBuilder& SectionBuilder::emptyValue(const QString& key) {
    specs_.push_back({Kind::Empty, key, QString()});
    return *this;
}

SectionBuilder& SectionBuilder::namedAfter(std::size_t of, const QString& value, bool damaged) {
    specs_.push_back({Kind::NamedAfter, QString(), value, of, damaged});
    return *this;
}

void SectionBuilder::write(clsUtil& util, const QString& section) const {
    util.setMySeed(modUtil::TickSeed(util));
    // Names are filled in two passes because a NamedAfter entry may borrow the name of a later
    // entry: with namedAfter(2, v) at index 0, names[2] must exist before names[0] is built.
    std::vector<QString> names(specs_.size());
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const Spec& s = specs_[i];
        if (s.kind == Kind::BadName) {
            names[i] = QStringLiteral("not enciphered %1").arg(i);
        } else if (s.kind != Kind::NamedAfter) {
            names[i] = util.Encode(modUtil::PaddedKeyName(s.key));
        }
    }
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (specs_[i].kind == Kind::NamedAfter) {
            // The plain name is the other entry's stored, enciphered name plus the marker and "A",
            // so after cut it reads as exactly that stored name.
            names[i] = util.Encode(QString(names[specs_[i].of] + kMarker + QStringLiteral("A")));
        }
    }
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const Spec& s = specs_[i];
        QString value;
        // Empty saves an empty value, Malformed saves the raw words unenciphered, and BadValue or
        // a damaged NamedAfter saves enciphered text with its check digit changed.
        switch (s.kind) {
            case Kind::Empty:
                break;
            case Kind::Malformed:
                value = s.value;
                break;
            case Kind::BadValue:
                value = withChangedCheckDigit(util.Encode(QString(s.value)));
                break;
            case Kind::NamedAfter:
                value = util.Encode(QString(s.value));
                if (s.damaged) {
                    value = withChangedCheckDigit(value);
                }
                break;
            default:
                value = util.Encode(QString(s.value));
        }
        util.store().SaveSetting(kApp, section, names[i], value);
    }
}

// GetCryptSetting as written: the key finder deciphers the section's names one by one.
QString getCryptSettingByWalking(const QString& section, const QString& key) {
    return ErrorShapes::reraising(
        [&] {
            clsUtil& util = *goUtil;
            // Names are deciphered under the tick seed, but the caller's seed is put back before
            // the value is fetched and deciphered.
            const qint32 callersSeed = util.MySeed();
            util.setMySeed(modUtil::TickSeed(util));
            QString found;
            try {
                for (const auto& [stored, value] : util.store().GetAllSettings(kApp, section)) {
                    if (cut(util.Decode(stored)).compare(key, Qt::CaseInsensitive) == 0) {
                        found = stored;
                        break;
                    }
                }
                // When no name matches, the key itself is used as the stored name; a Decode
                // failure clears found instead, so an empty value comes back.
                if (found.isEmpty()) {
                    found = key;
                }
            } catch (const AppError&) {
                found.clear();
            }
            util.setMySeed(callersSeed);
            const QString value =
                found.isEmpty() ? QString() : util.store().GetSetting(kApp, section, found);
            // An empty stored value is returned as empty without calling Decode.
            return value.isEmpty() ? QString() : util.Decode(value);
        },
        [](const AppError& e) {
            return ErrorShapes::fiveLine(e, goUtil->program().exeName, modUtil::ClassName(),
                                         QStringLiteral("Public Function GetCryptSetting"));
        });
}

Reading readLiterally(const QString& section, ReadBy readBy) {
    Reading r;
    try {
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        for (const auto& [stored, value] : goUtil->store().GetAllSettings(kApp, section)) {
            const QString name = cut(goUtil->Decode(stored));
            // Only names that start with "PA_", in any case, are read; the stored name is passed
            // on as the key.
            if (name.left(3).compare(QStringLiteral("PA_"), Qt::CaseInsensitive) != 0) {
                continue;
            }
            r.handed.emplace_back(readBy == ReadBy::Walking
                                      ? getCryptSettingByWalking(section, stored)
                                      : modUtil::GetCryptSetting(kApp, section, stored, QString()),
                                  name);
        }
    } catch (const AppError& e) {
        // The first AppError ends the loop, and the pairs handed before it stay in handed.
        r.failed = true;
        r.number = e.number();
        r.source = e.source();
        r.description = e.description();
    }
    return r;
}

Reading readWithReader(const QString& section) {
    Reading r;
    try {
        accounts::ReadAccountSection(
            *goUtil, section,
            [&](const QString& text, const QString& key) { r.handed.emplace_back(text, key); });
    } catch (const AppError& e) {
        r.failed = true;
        r.number = e.number();
        r.source = e.source();
        r.description = e.description();
    }
    return r;
}

void replaceLiterally(const QString& section, const std::vector<accounts::AccountToSave>& list) {
    clsUtil& util = *goUtil;
    util.setMySeed(modUtil::TickSeed(util));
    // A name that fails to decipher ends the deletions, leaving the remaining entries in place,
    // yet the accounts below are still written.
    try {
        for (const auto& [stored, value] : util.store().GetAllSettings(kApp, section)) {
            if (cut(util.Decode(stored)).startsWith(QStringLiteral("PA_"), Qt::CaseInsensitive)) {
                util.store().DeleteSetting(kApp, section, stored);
            }
        }
    } catch (const AppError&) {
        // The screen logs it and goes on writing.
    }
    for (const auto& account : list) {
        try {
            // The account key gets the "PA_" prefix, and each save's failure is passed over on its
            // own.
            modUtil::SaveCryptSetting(kApp, section, QStringLiteral("PA_") + account.key,
                                      account.text);
        } catch (const AppError&) {
            // Logged by the screen; the next account is written.
        }
    }
}

std::vector<std::pair<QString, QString>> deciphered(const QString& section) {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [stored, value] : goUtil->store().GetAllSettings(kApp, section)) {
        out.emplace_back(decipherOrMark(stored),
                         value.isEmpty() ? QString() : decipherOrMark(value));
    }
    return out;
}

// The new object is built from the old one's store and a copy of its program before the assignment
// replaces goUtil.
void restartUtil() {
    platform::SettingsStore& store = goUtil->store();
    const ProgramInfo program = goUtil->program();
    goUtil = std::make_unique<clsUtil>(store, program);
}
