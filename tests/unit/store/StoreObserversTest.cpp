// What the store offers to those who remember its sections between reads: entry and section
// numbers, streaming walks, the change of another connection, and word of its own changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "StoreRecorder.h"
#include "TestSupport.h"

namespace {

using Transaction = platform::SettingsStore::Transaction;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("S");

class StoreObservers : public ::testing::Test {
public:
    StoreObservers(const StoreObservers&) = delete;
    StoreObservers& operator=(const StoreObservers&) = delete;

protected:
    // The recorder is added before any test step, so it hears every change. The destructor body
    // runs before the members are destroyed, so store still exists when the recorder is removed.
    StoreObservers() { store.addObserver(&recorder); }
    ~StoreObservers() override { store.removeObserver(&recorder); }

    void save(const QString& key, const QString& value = QStringLiteral("v")) {
        store.SaveSetting(kApp, kSection, key, value);
    }
    // Collects a whole section; the visitor returns true every time, so the walk goes on to the
    // end.
    [[nodiscard]] std::vector<platform::StoredEntry> entries(
        const QString& section = kSection) const {
        std::vector<platform::StoredEntry> all;
        store.ForEachEntry(kApp, section, [&all](const platform::StoredEntry& e) {
            all.push_back(e);
            return true;
        });
        return all;
    }
    // Walks a section by its number instead of by names; the visitor gets each entry's id and key
    // and returns nothing.
    [[nodiscard]] std::vector<std::pair<qint64, QString>> keysIn(qint64 sectionId) const {
        std::vector<std::pair<qint64, QString>> keys;
        store.ForEachKeyIn(sectionId,
                           [&keys](qint64 id, const QString& key) { keys.emplace_back(id, key); });
        return keys;
    }

    // Members are built in declaration order: temp, then the reference into it, then the recorder.
    TempStore temp;
    platform::SettingsStore& store = *temp.store;
    StoreRecorder recorder;
};

TEST_F(StoreObservers, WalksGiveEntriesWithTheirNumbersInListingOrder) {
    save(QStringLiteral("b"), QStringLiteral("1"));
    save(QStringLiteral("a"), QStringLiteral("2"));
    save(QStringLiteral("c"), QStringLiteral("\U0001F511"));
    // B matches b regardless of case, so it overwrites b's value and the key keeps the spelling b.
    save(QStringLiteral("B"), QStringLiteral("3"));
    store.DeleteSetting(kApp, kSection, QStringLiteral("a"));
    // a was deleted, so A is a new entry, listed last with a higher number.
    save(QStringLiteral("A"), QStringLiteral("4"));

    const auto all = entries();
    ASSERT_EQ(all.size(), 3U);
    QStringList seen;
    for (const auto& e : all) {
        seen.append(e.key + QLatin1Char('=') + e.value);
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("b=3"), QStringLiteral("c=\U0001F511"),
                                 QStringLiteral("A=4")}));
    EXPECT_LT(all[0].id, all[1].id);
    EXPECT_LT(all[1].id, all[2].id);

    // Asked for with a lower-case s, the section number still resolves, and the walk by number
    // gives the same ids and keys in the same order.
    const qint64 id = store.SectionId(kApp, QStringLiteral("s"));
    ASSERT_NE(id, 0);
    EXPECT_THAT(keysIn(id), ElementsAre(std::pair(all[0].id, QStringLiteral("b")),
                                        std::pair(all[1].id, QStringLiteral("c")),
                                        std::pair(all[2].id, QStringLiteral("A"))));
}

TEST_F(StoreObservers, AWalkStopsWhenAskedAndItsVisitorMayReadTheStore) {
    for (int i = 0; i < 5; ++i) {
        save(QStringLiteral("k%1").arg(i), QString::number(i));
    }
    QStringList seen;
    store.ForEachEntry(kApp, kSection, [&](const platform::StoredEntry& e) {
        // Each visit reads the store and runs a full nested walk of 5 entries inside the outer
        // walk; k0 gives "0" plus "5", which makes "05".
        seen.append(store.GetSetting(kApp, kSection, e.key) +
                    QString::number(static_cast<int>(entries().size())));
        // Returns false on the third visit, when seen holds 3 items, so k3 and k4 are never
        // visited.
        return seen.size() < 3;
    });
    EXPECT_EQ(seen,
              QStringList({QStringLiteral("05"), QStringLiteral("15"), QStringLiteral("25")}));
    EXPECT_THAT(entries(QStringLiteral("absent")), IsEmpty());
    // An absent section walks empty, both by names and by whatever number SectionId gives for it.
    EXPECT_THAT(keysIn(store.SectionId(kApp, QStringLiteral("absent"))), IsEmpty());
}

TEST_F(StoreObservers, SectionNumbersAreNeverUsedAgain) {
    // 0 stands for a section that does not exist.
    EXPECT_EQ(store.SectionId(kApp, kSection), 0);
    save(QStringLiteral("k"));
    const qint64 first = store.SectionId(kApp, kSection);
    save(QStringLiteral("j"));
    EXPECT_EQ(store.SectionId(kApp, QStringLiteral("s")), first);
    store.DeleteSection(kApp, kSection);
    EXPECT_EQ(store.SectionId(kApp, kSection), 0);
    save(QStringLiteral("k"));
    // When the section is deleted and created again, its new number is larger than the first, not
    // the old one.
    EXPECT_GT(store.SectionId(kApp, kSection), first);
}

TEST_F(StoreObservers, ObserversAreToldOfEveryChangeAsItIsMade) {
    save(QStringLiteral("k"), QStringLiteral("1"));
    const qint64 s = store.SectionId(kApp, kSection);
    const qint64 k = entries().at(0).id;
    // K matches k, so the notice names the same entry k with the spelling just given.
    save(QStringLiteral("K"), QStringLiteral("2"));
    qint64 j = 0;
    {
        // The block ends without commit(). The expected lines show that j's write and k's removal
        // were already reported as they happened.
        Transaction tx(store);
        save(QStringLiteral("j"));
        j = entries().back().id;
        store.DeleteSetting(kApp, kSection, QStringLiteral("k"));
        // Nothing there: nothing to tell.
        store.DeleteSetting(kApp, kSection, QStringLiteral("k"));
        store.DeleteSection(kApp, QStringLiteral("absent"));
    }
    save(QStringLiteral("other"));
    // The expected line assumes that T's entry gets the number right after other's.
    store.SaveSetting(kApp, QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("v"));
    const qint64 t = store.SectionId(kApp, QStringLiteral("T"));
    const qint64 other = entries().back().id;
    // Deleting the section gives one section notice, not one per entry. DeleteApplication then
    // reports only T, the only section left.
    store.DeleteSection(kApp, kSection);
    store.DeleteApplication(kApp);

    const QStringList expected = {QStringLiteral("written %1 %2 k").arg(s).arg(k),
                                  QStringLiteral("written %1 %2 K").arg(s).arg(k),
                                  QStringLiteral("written %1 %2 j").arg(s).arg(j),
                                  QStringLiteral("removed %1 %2").arg(s).arg(k),
                                  QStringLiteral("written %1 %2 other").arg(s).arg(other),
                                  QStringLiteral("written %1 %2 t").arg(t).arg(other + 1),
                                  QStringLiteral("section removed %1").arg(s),
                                  QStringLiteral("section removed %1").arg(t)};
    // Compared as joined text, so a failure shows the whole sequence.
    EXPECT_EQ(recorder.lines.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(StoreObservers, DataVersionChangesWithAnotherConnectionsCommitsOnly) {
    const platform::SettingsStore other(temp.path());
    const qint64 start = store.DataVersion();
    save(QStringLiteral("own"));
    {
        Transaction tx(store);
        save(QStringLiteral("own too"));
        tx.commit();
    }
    // This store's own commits, plain or inside a Transaction, leave its DataVersion where it was.
    EXPECT_EQ(store.DataVersion(), start);

    platform::SettingsStore writer(temp.path());
    // A commit made through a different SettingsStore on the same file.
    writer.SaveSetting(kApp, QStringLiteral("MSG"), QStringLiteral("COMMAND"), QStringLiteral("x"));
    const qint64 afterWrite = store.DataVersion();
    EXPECT_NE(afterWrite, start);
    // Asking again, with no new commit in between, returns the same value.
    EXPECT_EQ(store.DataVersion(), afterWrite);
    // Only what this object did is told.
    EXPECT_EQ(recorder.lines.size(), 2);
}

TEST_F(StoreObservers, RollbackHandlersRunLastRegisteredFirst) {
    QStringList order;
    {
        Transaction outer(store);
        // The inner transaction commits, yet its handlers still run when the outer one ends
        // without commit. All four run in reverse order of registration.
        store.onRollback([&order] { order.append(QStringLiteral("outer")); });
        {
            Transaction inner(store);
            store.onRollback([&order] { order.append(QStringLiteral("inner 1")); });
            store.onRollback([&order] { order.append(QStringLiteral("inner 2")); });
            inner.commit();
        }
        store.onRollback([&order] { order.append(QStringLiteral("outer again")); });
    }
    EXPECT_EQ(order, QStringList({QStringLiteral("outer again"), QStringLiteral("inner 2"),
                                  QStringLiteral("inner 1"), QStringLiteral("outer")}));
}

}  // namespace
