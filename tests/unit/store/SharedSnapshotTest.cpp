// Reading one state of the store on several connections at once: every reader sees exactly what
// the store's own read transaction sees, whatever others commit meanwhile.
#include <gtest/gtest.h>

#include <QStringList>

#include <limits>
#include <vector>

#include "TestSupport.h"
#include "platform/store/SharedSnapshot.h"

namespace {

using platform::SettingsStore;
using platform::SharedSnapshot;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

// The id range 0 to the largest qint64 covers every entry of the section. The callback collects
// each value's text and returns true.
QStringList readerValues(const SharedSnapshot& snapshot, std::size_t reader, qint64 sectionId) {
    QStringList values;
    snapshot.forEachValueIn(reader, sectionId, 0, std::numeric_limits<qint64>::max(),
                            [&values](qint64, const platform::StoredBytes& value) {
                                values.append(value.text());
                                return true;
                            });
    return values;
}

QStringList storeValues(const SettingsStore& store) {
    QStringList values;
    for (const auto& [key, value] : store.GetAllSettings(kApp, kSection)) {
        values.append(value);
    }
    return values;
}

// Every reader against the store's own view, inside the snapshot.
void expectOneState(const SettingsStore& store, const SharedSnapshot& snapshot,
                    const QStringList& expected) {
    // The store's own view is compared too, so readers that agree with a wrong store view still
    // fail. With no readers, only the store is checked.
    const qint64 sectionId = store.SectionId(kApp, kSection);
    EXPECT_EQ(storeValues(store), expected);
    for (std::size_t r = 0; r < snapshot.readerCount(); ++r) {
        EXPECT_EQ(readerValues(snapshot, r, sectionId), expected) << "reader " << r;
    }
}

// Two stores share one database file, with other standing for another process. other is declared
// after temp because it is built from temp.path().
struct Twins {
    TempStore temp;
    SettingsStore& store = *temp.store;
    SettingsStore other{temp.path()};
    Twins() { store.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("old")); }
};

TEST(SharedSnapshot, EveryReaderKeepsTheStateWhileAnotherProcessWrites) {
    Twins t;
    // The second round repeats the steps after the first snapshot is gone. k goes from "old" to
    // "old+", then to "old++", which the final check expects.
    for (const char* round : {"first", "with the kept connections"}) {
        SCOPED_TRACE(round);
        const QString before = t.store.GetSetting(kApp, kSection, QStringLiteral("k"));
        SharedSnapshot snapshot(t.store, 3);
        ASSERT_EQ(snapshot.readerCount(), 3U);
        t.other.SaveSetting(kApp, kSection, QStringLiteral("k"), before + QStringLiteral("+"));
        t.other.SaveSetting(kApp, kSection, QStringLiteral("j"), QStringLiteral("added"));
        // Readers and store see only the state at construction: neither the new k nor j.
        expectOneState(t.store, snapshot, {before});
        snapshot.commit();
        // Removing j means the next round's expected state again holds only k.
        t.other.DeleteSetting(kApp, kSection, QStringLiteral("j"));
    }
    EXPECT_EQ(t.store.GetSetting(kApp, kSection, QStringLiteral("k")), QStringLiteral("old++"));
}

// Another process commits between the store's first look and the readers' start.
TEST(SharedSnapshot, ACommitWhileTheReadersStartIsNeverSplitAcrossThem) {
    struct Case {
        const char* what;
        int commits;
        std::size_t readers;
    };
    const std::vector<Case> cases = {
        {"once: the next try shares the new state", 1, 2},
        {"at every try: the store reads alone", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twins t;
        int made = 0;
        // The callback runs while the readers start and commits a new k while made is below
        // c.commits. After a single commit the snapshot still has two readers; committing at every
        // call leaves the store reading alone with none.
        SharedSnapshot snapshot(t.store, 2, [&] {
            if (made < c.commits) {
                ++made;
                t.other.SaveSetting(kApp, kSection, QStringLiteral("k"),
                                    QStringLiteral("v%1").arg(made));
            }
        });
        EXPECT_EQ(snapshot.readerCount(), c.readers);
        const QString state = t.store.GetSetting(kApp, kSection, QStringLiteral("k"));
        // A commit made after construction stays out of both the store's reads and the readers'.
        t.other.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("later"));
        expectOneState(t.store, snapshot, {state});
        snapshot.commit();
    }
}

// Inside a transaction the store's state holds its own writes, which no other connection sees.
TEST(SharedSnapshot, InsideATransactionTheStoreReadsAlone) {
    Twins t;
    SettingsStore::Transaction tx(t.store);
    t.store.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("mine"));
    {
        SharedSnapshot snapshot(t.store, 2);
        // With a write transaction open the snapshot gets no readers, and the store reads its own
        // uncommitted "mine".
        EXPECT_EQ(snapshot.readerCount(), 0U);
        expectOneState(t.store, snapshot, {QStringLiteral("mine")});
        snapshot.commit();
    }
    tx.commit();
    EXPECT_EQ(t.other.GetSetting(kApp, kSection, QStringLiteral("k")), QStringLiteral("mine"));
}

}  // namespace
