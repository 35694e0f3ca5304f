// Writing and removing many entries of one section at once, and reading a section in one state of
// the store while other processes write.
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

#include "StoreRecorder.h"
#include "TestSupport.h"
#include "platform/error/AppError.h"

namespace {

using platform::SettingsStore;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");
const QString kOther = QStringLiteral("bob_SECURITY");

// One store with what it was told of its changes.
struct Watched {
    TempStore temp;
    SettingsStore& store = *temp.store;
    StoreRecorder recorder;
    // The destructor body removes the recorder before the recorder member is destroyed, so the
    // store keeps no pointer to a dead observer. Copies are deleted because a copy would remove a
    // recorder it never registered.
    Watched() { store.addObserver(&recorder); }
    ~Watched() { store.removeObserver(&recorder); }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    [[nodiscard]] QStringList listing(const QString& section) const {
        QStringList all;
        store.ForEachEntry(kApp, section, [&all](const platform::StoredEntry& e) {
            // Each entry is listed as "id key=value"; id 7, key a and value 1 give "7 a=1".
            // Listings therefore compare ids and order as well as content.
            all.append(QStringLiteral("%1 %2=%3").arg(e.id).arg(e.key, e.value));
            return true;
        });
        return all;
    }
};

// A high surrogate with no partner, which neither UTF-8 nor Latin-1 can carry.
const QString kLoneSurrogate = QString(QChar(0xD800));

struct Write {
    QString section;
    QString key;
    QString value;
};

struct BatchCase {
    const char* what;
    std::vector<Write> before;
    // Removed from the first section, by their places among its entries (first and last).
    int removeFrom = -1;
    int removeTo = -1;
    std::vector<Write> written;
};

// Lets gtest print a case by its description.
void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.what;
}

class BatchWritesAreSingleWrites : public ::testing::TestWithParam<BatchCase> {};

// The batch calls leave the store, its listing order and entry numbers, and what observers hear
// exactly as SaveSetting and DeleteSetting one by one do.
TEST_P(BatchWritesAreSingleWrites, OnTwinStores) {
    const BatchCase& c = GetParam();
    Watched single;
    Watched batch;
    for (Watched* w : {&single, &batch}) {
        for (const Write& b : c.before) {
            w->store.SaveSetting(kApp, b.section, b.key, b.value);
        }
    }
    {
        SettingsStore::Transaction tx(single.store);
        std::vector<platform::StoredEntry> entries;
        single.store.ForEachEntry(kApp, kSection, [&](const platform::StoredEntry& e) {
            entries.push_back(e);
            return true;
        });
        // With removeFrom at -1, the loop does not run.
        for (int i = c.removeFrom; i >= 0 && i <= c.removeTo; ++i) {
            single.store.DeleteSetting(kApp, kSection, entries[size_t(i)].key);
        }
        for (const Write& w : c.written) {
            single.store.SaveSetting(kApp, w.section, w.key, w.value);
        }
        tx.commit();
    }
    {
        SettingsStore::Transaction tx(batch.store);
        std::vector<qint64> ids;
        const qint64 section = batch.store.SectionId(kApp, kSection);
        // The ids come in the section's listing order, matching the entries gathered for the
        // single store.
        batch.store.ForEachKeyIn(section, [&](qint64 id, const QString&) { ids.push_back(id); });
        if (c.removeFrom >= 0) {
            // One call removes the run between two ids, both ends included. In the middle-run case
            // the other section's entry, saved between b and c, must survive, so the removal is
            // bounded by section as well as by id.
            batch.store.RemoveEntries(section, ids[size_t(c.removeFrom)], ids[size_t(c.removeTo)]);
        }
        for (const Write& w : c.written) {
            batch.store.WriteEntry(batch.store.EnsureSection(kApp, w.section),
                                   SettingsStore::PrepareEntry(w.key, w.value));
        }
        tx.commit();
    }
    // "new" is compared too, so a section created by the batch must match one created by
    // SaveSetting; in the other cases both listings are empty.
    for (const QString& section : {kSection, kOther, QStringLiteral("new")}) {
        EXPECT_EQ(batch.listing(section), single.listing(section)) << qPrintable(section);
    }
    // Both paths must send the same notifications in the same order.
    EXPECT_EQ(batch.recorder.lines, single.recorder.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Store, BatchWritesAreSingleWrites,
    ::testing::Values(
        BatchCase{"new entries after the others",
                  {{kSection, "a", "1"}, {kSection, "b", "2"}},
                  -1,
                  -1,
                  {{kSection, "c", "3"}, {kSection, "d", "\u00FF\u0100"}}},
        BatchCase{"a name already there in another case keeps its place and spelling",
                  {{kSection, "Key", "1"}, {kSection, "b", "2"}},
                  -1,
                  -1,
                  {{kSection, "KEY", "new"}, {kSection, "c", "3"}, {kSection, "C", "4"}}},
        BatchCase{"a run in the middle goes, the entries around it and another section's stay",
                  {{kSection, "a", "1"},
                   {kSection, "b", "2"},
                   {kOther, "x", "in the run's numbers"},
                   {kSection, "c", "3"},
                   {kSection, "d", "4"}},
                  1,
                  2,
                  {{kSection, "b", "again"}}},
        BatchCase{"names and values that UTF-8 or Latin-1 cannot carry",
                  {{kSection, "a" + kLoneSurrogate, "x" + kLoneSurrogate}},
                  0,
                  0,
                  {{kSection, kLoneSurrogate, "\U0001F511"}, {kSection, "b", kLoneSurrogate}}},
        BatchCase{"a section written first by the batch",
                  {{kSection, "a", "1"}},
                  -1,
                  -1,
                  {{QStringLiteral("new"), "k", "v"}}}));

// The writer of a whole section relies on it: a name the section holds in any case is left
// alone, unheard of by the observers; a new one is written as SaveSetting writes it.
TEST(StoreBatch, AddEntryWritesOnlyANameTheSectionDoesNotHold) {
    Watched w;
    w.store.SaveSetting(kApp, kSection, QStringLiteral("Key"), QStringLiteral("1"));
    const QStringList listed = w.listing(kSection);
    const QStringList heard = w.recorder.lines;
    const qint64 section = w.store.SectionId(kApp, kSection);

    // "KEY" matches the existing "Key" when case is ignored, so AddEntry returns false and changes
    // neither the listing nor what the recorder heard.
    EXPECT_FALSE(w.store.AddEntry(
        section, SettingsStore::PrepareEntry(QStringLiteral("KEY"), QStringLiteral("new"))));
    EXPECT_EQ(w.listing(kSection), listed);
    EXPECT_EQ(w.recorder.lines, heard);

    // "c" is new, so it is appended after "Key" and the recorder hears exactly one more
    // notification.
    EXPECT_TRUE(w.store.AddEntry(
        section, SettingsStore::PrepareEntry(QStringLiteral("c"), QStringLiteral("3"))));
    const QStringList now = w.listing(kSection);
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now.front(), listed.front());
    EXPECT_TRUE(now.back().endsWith(QStringLiteral(" c=3"))) << qPrintable(now.back());
    EXPECT_EQ(w.recorder.lines.size(), heard.size() + 1);
}

TEST(StoreBatch, ReplaceEntryGivesAnEntryANewNameInItsPlace) {
    Watched w;
    for (const char* key : {"a", "b", "c"}) {
        w.store.SaveSetting(kApp, kSection, QString::fromLatin1(key), QStringLiteral("1"));
    }
    const qint64 section = w.store.SectionId(kApp, kSection);
    std::vector<qint64> ids;
    w.store.ForEachKeyIn(section, [&ids](qint64 id, const QString&) { ids.push_back(id); });
    const QStringList heard = w.recorder.lines;

    // The entry keeps its id and its place while its name and value change. Observers hear a
    // removal of that id, then a write of it under the new name.
    ASSERT_TRUE(w.store.ReplaceEntry(
        section, ids[1], SettingsStore::PrepareEntry(QStringLiteral("X"), QStringLiteral("9"))));
    const QStringList replaced = {QStringLiteral("%1 a=1").arg(ids[0]),
                                  QStringLiteral("%1 X=9").arg(ids[1]),
                                  QStringLiteral("%1 c=1").arg(ids[2])};
    EXPECT_EQ(w.listing(kSection), replaced);
    const QStringList told = {QStringLiteral("removed %1 %2").arg(section).arg(ids[1]),
                              QStringLiteral("written %1 %2 X").arg(section).arg(ids[1])};
    EXPECT_EQ(w.recorder.lines, heard + told);
    // Lookup ignores case, so "x" finds the renamed "X". "b" no longer exists, so the default
    // comes back.
    EXPECT_EQ(w.store.GetSetting(kApp, kSection, QStringLiteral("x")), QStringLiteral("9"));
    EXPECT_EQ(w.store.GetSetting(kApp, kSection, QStringLiteral("b"), QStringLiteral("gone")),
              QStringLiteral("gone"));

    // A name another entry holds, in any case, or no such entry: nothing changes.
    const QStringList heardBefore = w.recorder.lines;
    // "A" is entry a's name in another case, so the rename is refused.
    EXPECT_FALSE(w.store.ReplaceEntry(
        section, ids[1], SettingsStore::PrepareEntry(QStringLiteral("A"), QStringLiteral("2"))));
    // ids[2] + 1 names no entry of this section, so nothing is replaced.
    EXPECT_FALSE(w.store.ReplaceEntry(
        section, ids[2] + 1,
        SettingsStore::PrepareEntry(QStringLiteral("y"), QStringLiteral("3"))));
    EXPECT_EQ(w.listing(kSection), replaced);
    EXPECT_EQ(w.recorder.lines, heardBefore);
}

TEST(StoreBatch, RefusesWhatSaveSettingRefuses) {
    TempStore temp;
    EXPECT_THROW(SettingsStore::PrepareEntry(QString(), QStringLiteral("v")), AppError);
    EXPECT_THROW(temp.store->EnsureSection(kApp, QString()), AppError);
    EXPECT_THROW(temp.store->EnsureSection(QString(), kSection), AppError);
    // The failed calls created nothing: SectionId gives 0 for a section that does not exist.
    EXPECT_EQ(temp.store->SectionId(kApp, kSection), 0);
}

TEST(StoreBatch, ValuesStreamAsBytesThatReadAsTheirTexts) {
    TempStore temp;
    SettingsStore& store = *temp.store;
    const QStringList values = {QStringLiteral("latin \u00E9"), QStringLiteral("\U0001F511"),
                                kLoneSurrogate, QString()};
    for (qsizetype i = 0; i < values.size(); ++i) {
        store.SaveSetting(kApp, kSection, QString::number(i), values[i]);
    }
    const qint64 section = store.SectionId(kApp, kSection);
    std::vector<qint64> ids;
    store.ForEachKeyIn(section, [&](qint64 id, const QString&) { ids.push_back(id); });

    QStringList read;
    // The second argument is the last id read. Values up to the lone surrogate at ids[2] are
    // passed, three in all, and each one's text must match GetValue for its id.
    store.ForEachValueIn(section, ids[2], [&](qint64 id, const platform::StoredBytes& value) {
        EXPECT_EQ(value.text(), store.GetValue(id));
        read.append(value.text());
        return true;
    });
    EXPECT_EQ(read, values.mid(0, 3));

    read.clear();
    store.ForEachValueIn(section, ids.back(), [&](qint64, const platform::StoredBytes& value) {
        read.append(value.text());
        // Returning false stops the walk after the first value, though the bound would allow all
        // four.
        return false;
    });
    EXPECT_EQ(read, values.mid(0, 1));
}

// Reading a section while another process replaces it: the reads of one read transaction see one
// state, and the other process is not kept waiting.
TEST(StoreBatch, AReadTransactionSeesOneStateAndLetsOthersWrite) {
    TempStore temp;
    SettingsStore& store = *temp.store;
    store.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("old"));
    SettingsStore other(temp.path());
    {
        // While the read transaction is open, store keeps one state. other's commits go through
        // without waiting but stay unseen: k stays "old" and the section keeps one entry.
        SettingsStore::ReadTransaction snapshot(store);
        EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("k")), QStringLiteral("old"));
        other.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("new"));
        other.SaveSetting(kApp, kSection, QStringLiteral("j"), QStringLiteral("added"));
        EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("k")), QStringLiteral("old"));
        EXPECT_EQ(store.GetAllSettings(kApp, kSection).size(), 1U);
        snapshot.commit();
    }
    EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("k")), QStringLiteral("new"));

    // Nested in a write transaction it is part of it.
    {
        // The write transaction is never committed, so leaving its scope undoes "mine". The nested
        // read transaction's commit does not make the write last.
        SettingsStore::Transaction tx(store);
        {
            SettingsStore::ReadTransaction snapshot(store);
            store.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("mine"));
            snapshot.commit();
        }
    }
    EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("k")), QStringLiteral("new"));
}

}  // namespace
