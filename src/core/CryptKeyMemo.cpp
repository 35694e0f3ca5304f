#include "core/CryptKeyMemo.h"

#include <QChar>
#include <QHash>

#include <algorithm>
#include <utility>

CryptKeyMemo::CryptKeyMemo(platform::SettingsStore& store, int changesFollowed)
    : store_(store), changesFollowed_(changesFollowed) {
    store_.addObserver(this);
}

CryptKeyMemo::~CryptKeyMemo() {
    store_.removeObserver(this);
}

std::u32string CryptKeyMemo::caselessForm(const QString& text) {
    // Unit by unit, as QString::compare folds: a low surrogate after a high one stands for the
    // folded pair, every other unit for its own folded value.
    std::u32string form;
    form.reserve(static_cast<size_t>(text.size()));
    char32_t last = 0;
    for (const QChar unit : text) {
        const char32_t code = unit.unicode();
        const char32_t point =
            QChar::isLowSurrogate(code) && QChar::isHighSurrogate(last)
                ? QChar::surrogateToUcs4(static_cast<char16_t>(last), static_cast<char16_t>(code))
                : code;
        last = code;
        form.push_back(QChar::toCaseFolded(point));
    }
    return form;
}

CryptKeyMemo::Answer CryptKeyMemo::find(const QString& app, const QString& section,
                                        const QString& key, const Reader& read) {
    const qint64 id = store_.SectionId(app, section);
    if (id == 0) {
        return {Outcome::NotFound, {}};
    }
    if (const qint64 version = store_.DataVersion(); version != dataVersion_) {
        sections_.clear();
        dataVersion_ = version;
    }
    SectionPtr s = this->section(id);
    for (;;) {
        if (s->names.empty()) {
            return {Outcome::NotFound, {}};
        }
        const qint64 firstId = s->names.begin()->first;
        if (s->names.begin()->second.stored.isEmpty()) {
            // The first name once stood later, where its text was let go once read.
            s->names.begin()->second.stored = store_.GetKey(firstId);
        }
        const QString firstStored = s->names.begin()->second.stored;
        // The walk's first step, made again: it confirms the seed, or answers on its own.
        std::optional<QString> now = read(firstStored);
        // The first decipher of a run creates the seed, which writes to the store: look again
        // should that have touched this section.
        if (const auto current = sections_.find(id); current == sections_.end() ||
                                                     current->second != s || s->names.empty() ||
                                                     s->names.begin()->first != firstId) {
            s = this->section(id);
            continue;
        }
        if (const Name& known = s->names.begin()->second;
            firstId <= s->readUpTo &&
            (known.readable != now.has_value() || (now && known.plain != *now))) {
            // Another seed: every name is read again, from texts listed afresh. Listing writes
            // nothing, so the first entry is the one just read.
            sections_.erase(id);
            s = this->section(id);
        }
        if (!now) {
            return {Outcome::Undecipherable, {}};
        }
        if (firstId > s->readUpTo) {
            record(*s, firstId, s->names.begin()->second, std::move(now));
        }
        break;
    }
    readNewNames(*s, read);
    s->changesSinceLookUp = 0;

    const Entry* match = nullptr;
    // Texts that match have the same length; stored names are far longer than plain keys.
    if (key.size() <= s->longestPlainKey) {
        if (const auto candidates = s->byPlainKey.find(caselessForm(key));
            candidates != s->byPlainKey.end()) {
            match = &candidates->second.front();
        }
    }
    const qint64 broken = s->undecipherable.empty() ? 0 : *s->undecipherable.begin();
    if (match != nullptr && (broken == 0 || match->id < broken)) {
        return {Outcome::Found, store_.GetKey(match->id), match->id};
    }
    if (broken != 0) {
        return {Outcome::Undecipherable, {}, 0};
    }
    // The entry stored under exactly the key, when there is one: its text is no longer held,
    // so a name that hashes alike is compared with the store's.
    const auto [first, last] = s->byStoredHash.equal_range(qHash(key));
    for (auto at = first; at != last; ++at) {
        if (store_.GetKey(at->second) == key) {
            return {Outcome::NotFound, {}, at->second};
        }
    }
    return {Outcome::NotFound, {}, 0};
}

CryptKeyMemo::SectionPtr CryptKeyMemo::section(qint64 sectionId) {
    if (const auto found = sections_.find(sectionId); found != sections_.end()) {
        return found->second;
    }
    auto s = std::make_shared<Section>();
    s->epoch = nextEpoch_++;
    store_.ForEachKeyIn(sectionId, [&s](qint64 entryId, const QString& key) {
        addName(*s, entryId, Name{key, {}, false});
    });
    sections_[sectionId] = s;
    // Listed inside a transaction, the names hold its writes, which a rollback takes away again.
    if (store_.inTransaction()) {
        // The memo's own sections are gone with it, so a handler whose section is gone does not
        // look at the memo either.
        store_.onRollback([this, alive = std::weak_ptr<Section>(s), sectionId] {
            const SectionPtr listed = alive.lock();
            if (!listed) {
                return;
            }
            if (const auto found = sections_.find(sectionId);
                found != sections_.end() && found->second == listed) {
                sections_.erase(found);
            }
        });
    }
    return s;
}

void CryptKeyMemo::readNewNames(Section& s, const Reader& read) {
    if (s.names.empty() || s.names.rbegin()->first <= s.readUpTo) {
        return;
    }
    for (auto next = s.names.upper_bound(s.readUpTo); next != s.names.end();
         next = s.names.upper_bound(s.readUpTo)) {
        const qint64 entryId = next->first;
        std::optional<QString> plain = read(next->second.stored);
        const auto name = s.names.find(entryId);
        if (name == s.names.end()) {
            continue;
        }
        record(s, entryId, name->second, std::move(plain));
    }
}

void CryptKeyMemo::record(Section& s, qint64 entryId, Name& name, std::optional<QString> plain) {
    name.readable = plain.has_value();
    name.plain = plain ? std::move(*plain) : QString();
    if (name.readable) {
        std::vector<Entry>& entries = s.byPlainKey[caselessForm(name.plain)];
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entryId,
                                        [](qint64 id, const Entry& e) { return id < e.id; }),
                       Entry{entryId});
        s.longestPlainKey = std::max(s.longestPlainKey, name.plain.size());
    } else {
        s.undecipherable.insert(entryId);
    }
    s.readUpTo = std::max(s.readUpTo, entryId);
    // Read, a name is looked up by its plain key only; the first one is read at every look-up.
    if (entryId != s.names.begin()->first) {
        name.stored = QString();
    }
}

void CryptKeyMemo::unindex(Section& s, qint64 entryId, const Name& name) {
    if (entryId > s.readUpTo) {
        return;
    }
    if (!name.readable) {
        s.undecipherable.erase(entryId);
        return;
    }
    const auto found = s.byPlainKey.find(caselessForm(name.plain));
    if (found == s.byPlainKey.end()) {
        return;
    }
    std::erase_if(found->second, [entryId](const Entry& e) { return e.id == entryId; });
    if (found->second.empty()) {
        s.byPlainKey.erase(found);
    }
}

void CryptKeyMemo::addName(Section& s, qint64 entryId, Name name) {
    if (name.storedHash == 0) {
        name.storedHash = qHash(name.stored);
    }
    s.byStoredHash.emplace(name.storedHash, entryId);
    s.names.emplace(entryId, std::move(name));
}

void CryptKeyMemo::removeName(Section& s, std::map<qint64, Name>::iterator name) {
    const auto [first, last] = s.byStoredHash.equal_range(name->second.storedHash);
    for (auto at = first; at != last; ++at) {
        if (at->second == name->first) {
            s.byStoredHash.erase(at);
            break;
        }
    }
    s.names.erase(name);
}

void CryptKeyMemo::onRollback(qint64 sectionId, const SectionPtr& s,
                              std::function<void(Section&)> undo) {
    if (!store_.inTransaction()) {
        return;
    }
    store_.onRollback([this, sectionId, alive = std::weak_ptr<Section>(s), epoch = s->epoch,
                       undo = std::move(undo)] {
        const SectionPtr changed = alive.lock();
        if (!changed) {
            return;
        }
        const auto found = sections_.find(sectionId);
        if (found == sections_.end() || found->second != changed) {
            return;
        }
        if (changed->epoch != epoch) {
            sections_.erase(found);
            return;
        }
        undo(*changed);
    });
}

CryptKeyMemo::SectionPtr CryptKeyMemo::changing(qint64 sectionId) {
    const auto found = sections_.find(sectionId);
    if (found == sections_.end()) {
        return nullptr;
    }
    if (++found->second->changesSinceLookUp > changesFollowed_) {
        sections_.erase(found);
        return nullptr;
    }
    return found->second;
}

void CryptKeyMemo::keyWritten(qint64 sectionId, qint64 entryId, const QString& key) {
    const SectionPtr s = changing(sectionId);
    if (!s || s->names.contains(entryId)) {
        // Not followed, or a new value under a name already known.
        return;
    }
    if (entryId <= s->readUpTo || (!s->names.empty() && entryId < s->names.rbegin()->first)) {
        // Entry numbers grow; one that does not is nothing this memo can place.
        sections_.erase(sectionId);
        return;
    }
    addName(*s, entryId, Name{key, {}, false});
    onRollback(sectionId, s, [this, entryId](Section& sec) {
        const auto name = sec.names.find(entryId);
        if (name == sec.names.end()) {
            return;
        }
        unindex(sec, entryId, name->second);
        removeName(sec, name);
        // The rollback also gives the number back for the next entry.
        sec.readUpTo = std::min(sec.readUpTo, entryId - 1);
    });
}

void CryptKeyMemo::keyRemoved(qint64 sectionId, qint64 entryId) {
    const SectionPtr s = changing(sectionId);
    if (!s) {
        return;
    }
    const auto name = s->names.find(entryId);
    if (name == s->names.end()) {
        return;
    }
    const Name removed = name->second;
    const bool wasRead = entryId <= s->readUpTo;
    unindex(*s, entryId, removed);
    removeName(*s, name);
    onRollback(sectionId, s, [this, sectionId, entryId, removed, wasRead](Section& sec) {
        if (!wasRead && entryId <= sec.readUpTo) {
            // Names after it were read since; this one never was.
            sections_.erase(sectionId);
            return;
        }
        addName(sec, entryId, removed);
        if (wasRead) {
            record(sec, entryId, sec.names.at(entryId),
                   removed.readable ? std::optional<QString>(removed.plain) : std::nullopt);
        }
    });
}

void CryptKeyMemo::sectionRemoved(qint64 sectionId) {
    sections_.erase(sectionId);
}
