#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/SettingsStore.h"

// What the key finder has learnt of the stored names of enciphered sections, so that a look-up
// does not decipher every name again. It gives exactly the answer of the key finder's walk over
// the section: the first entry in listing order whose plain key matches without regard to case,
// "does not decipher" when a name before it (or any name, when none matches) does not.
//
// It holds names only, never values, in memory only. It follows every change this program makes
// through the store, rolled-back transactions included, and forgets everything once another
// connection has committed to the store. A section changed more than `changesFollowed` times
// between two look-ups (rewritten whole, say) is forgotten instead, and listed again at its next
// look-up, which costs less than following each change. A stored name deciphers to the same plain
// key for as long as the seed is the same; the seed in use is confirmed at every look-up by
// deciphering the section's first name again, as the walk would, which only the seed that every
// remembered reading was made under can do.
class CryptKeyMemo final : public platform::SettingsStore::Observer {
public:
    enum class Outcome { Found, NotFound, Undecipherable };
    struct Answer {
        Outcome outcome = Outcome::NotFound;
        // The stored name found.
        QString storedName;
        // The entry that a read under the answer's name addresses in this section, when known:
        // the one found, or the one stored under exactly the key itself.
        qint64 entryId = 0;
    };
    // The plain key of a stored name, cut before its marker, or nothing when it does not
    // decipher. Raises only what must reach the key finder's caller.
    using Reader = std::function<std::optional<QString>(const QString& storedName)>;

    static constexpr int kChangesFollowed = 1000;

    explicit CryptKeyMemo(platform::SettingsStore& store, int changesFollowed = kChangesFollowed);
    ~CryptKeyMemo() override;
    CryptKeyMemo(const CryptKeyMemo&) = delete;
    CryptKeyMemo& operator=(const CryptKeyMemo&) = delete;

    // Call inside one snapshot of the store (a transaction), with the reader of the seed in use.
    Answer find(const QString& app, const QString& section, const QString& key, const Reader& read);

    // What QString::compare without regard to case compares: two texts match exactly when these
    // are equal.
    static std::u32string caselessForm(const QString& text);

    void keyWritten(qint64 sectionId, qint64 entryId, const QString& key) override;
    void keyRemoved(qint64 sectionId, qint64 entryId) override;
    void sectionRemoved(qint64 sectionId) override;

private:
    struct Name {
        // Until read, and for the section's first name; let go once read otherwise, as the
        // texts of a large section are far longer than its plain keys.
        QString stored;
        // Valid once read: the plain key, or empty with `readable` false.
        QString plain;
        bool readable = false;
        // The hash of the stored text, which outlives the text (0 until the name is added).
        std::size_t storedHash = 0;
    };
    struct Entry {
        qint64 id = 0;
    };
    struct Section {
        // Every entry in listing order. Those up to `readUpTo` have been read, under one seed;
        // the later ones (the newest) not yet.
        std::map<qint64, Name> names;
        qint64 readUpTo = 0;
        // The readable entries of each plain key, in listing order.
        std::unordered_map<std::u32string, std::vector<Entry>> byPlainKey;
        std::set<qint64> undecipherable;
        // No key longer than this matches a plain key read so far.
        qsizetype longestPlainKey = 0;
        // Every entry by the hash of its stored name.
        std::unordered_multimap<std::size_t, qint64> byStoredHash;
        // Set when the section is listed; undo steps of another epoch do not apply.
        quint64 epoch = 0;
        int changesSinceLookUp = 0;
    };
    using SectionPtr = std::shared_ptr<Section>;

    SectionPtr section(qint64 sectionId);
    // The section a change is made to, while the memo follows its changes.
    SectionPtr changing(qint64 sectionId);
    void readNewNames(Section& s, const Reader& read);
    void record(Section& s, qint64 entryId, Name& name, std::optional<QString> plain);
    void unindex(Section& s, qint64 entryId, const Name& name);
    static void addName(Section& s, qint64 entryId, Name name);
    static void removeName(Section& s, std::map<qint64, Name>::iterator name);
    // Registers `undo` for the transaction now open; it runs only on the section as it is now.
    void onRollback(qint64 sectionId, const SectionPtr& s, std::function<void(Section&)> undo);

    platform::SettingsStore& store_;
    std::unordered_map<qint64, SectionPtr> sections_;
    qint64 dataVersion_ = -1;
    quint64 nextEpoch_ = 1;
    int changesFollowed_;
};
