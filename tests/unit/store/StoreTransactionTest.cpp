/*
 * Checks SettingsStore transactions: rollback when a Transaction is left uncommitted, nesting in
 * which only the outermost commit makes work durable, handlers registered with onRollback, and
 * reads that see another connection's writes. The fixture opens a second store, other, on the same
 * file; since other sees only committed outer work, reads through it show what is durable, while
 * reads through store also see pending work. read() returns kAbsent for a missing key so that
 * absence differs from an empty value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"

namespace {

using platform::SettingPair;
using Transaction = platform::SettingsStore::Transaction;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("S");
const QString kAbsent = QStringLiteral("<absent>");

// One store and a second connection to the same file, which sees only what is durable.
class StoreTransactions : public ::testing::Test {
protected:
    void save(const QString& key, const QString& value) {
        store.SaveSetting(kApp, kSection, key, value);
    }
    QString read(const platform::SettingsStore& from, const QString& key) const {
        return from.GetSetting(kApp, kSection, key, kAbsent);
    }

    TempStore temp;
    platform::SettingsStore& store = *temp.store;
    // Declared after temp so that temp is constructed first and temp.path() can be read.
    platform::SettingsStore other{temp.path()};
};

// Every change in the group, including a new section and a deleted one, vanishes when tx is
// destroyed without commit, for the writing connection and for other alike.
TEST_F(StoreTransactions, AnUncommittedTransactionLeavesNothing) {
    save(QStringLiteral("before"), QStringLiteral("old"));
    {
        Transaction tx(store);
        save(QStringLiteral("before"), QStringLiteral("new"));
        save(QStringLiteral("k"), QStringLiteral("v"));
        store.SaveSetting(kApp, QStringLiteral("NewSection"), QStringLiteral("k"),
                          QStringLiteral("v"));
        store.DeleteSection(kApp, kSection);
        EXPECT_TRUE(store.inTransaction());
    }
    EXPECT_FALSE(store.inTransaction());
    for (const platform::SettingsStore* s : {&store, &other}) {
        EXPECT_THAT(s->GetAllSettings(kApp, kSection),
                    ElementsAre(SettingPair(QStringLiteral("before"), QStringLiteral("old"))));
        EXPECT_THAT(s->GetAllSections(kApp), ElementsAre(kSection));
    }
}

TEST_F(StoreTransactions, AnErrorLeavingTheScopeRollsBack) {
    try {
        Transaction tx(store);
        save(QStringLiteral("k"), QStringLiteral("v"));
        throw std::runtime_error("the group failed half-way");
    } catch (const std::runtime_error&) {
    }
    // The rollback left the store outside any transaction, so this next save is durable at once
    // and other sees it.
    EXPECT_EQ(read(store, QStringLiteral("k")), kAbsent);
    save(QStringLiteral("after"), QStringLiteral("v"));
    EXPECT_EQ(read(other, QStringLiteral("after")), QStringLiteral("v"));
}

// An inner commit only folds its work into the outer group: store reads b, but other sees neither
// a nor b until the outer commit, and a fresh connection then finds both.
TEST_F(StoreTransactions, OnlyTheOuterCommitMakesTheGroupDurable) {
    Transaction outer(store);
    save(QStringLiteral("a"), QStringLiteral("1"));
    {
        Transaction inner(store);
        save(QStringLiteral("b"), QStringLiteral("2"));
        inner.commit();
    }
    EXPECT_EQ(read(store, QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(read(other, QStringLiteral("a")), kAbsent);
    EXPECT_EQ(read(other, QStringLiteral("b")), kAbsent);

    outer.commit();
    EXPECT_EQ(read(other, QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(read(other, QStringLiteral("b")), QStringLiteral("2"));
    const platform::SettingsStore reopened(temp.path());
    EXPECT_EQ(reopened.GetAllSettings(kApp, kSection).size(), 2U);
}

// Without commit the inner level is undone back to where it began: a returns to 1, b vanishes, and
// the outer group stays open and can still commit c.
TEST_F(StoreTransactions, AnInnerRollbackUndoesOnlyTheInnerPart) {
    {
        Transaction outer(store);
        save(QStringLiteral("a"), QStringLiteral("1"));
        {
            Transaction inner(store);
            save(QStringLiteral("a"), QStringLiteral("changed inside"));
            save(QStringLiteral("b"), QStringLiteral("2"));
        }
        EXPECT_EQ(read(store, QStringLiteral("a")), QStringLiteral("1"));
        EXPECT_EQ(read(store, QStringLiteral("b")), kAbsent);
        EXPECT_TRUE(store.inTransaction());
        save(QStringLiteral("c"), QStringLiteral("3"));
        outer.commit();
    }
    EXPECT_THAT(other.GetAllSettings(kApp, kSection),
                ElementsAre(SettingPair(QStringLiteral("a"), QStringLiteral("1")),
                            SettingPair(QStringLiteral("c"), QStringLiteral("3"))));
}

TEST_F(StoreTransactions, AnOuterRollbackUndoesACommittedInnerPart) {
    {
        Transaction outer(store);
        // inner is destroyed first, after its commit; outer then ends without commit and takes b
        // with it.
        Transaction inner(store);
        save(QStringLiteral("b"), QStringLiteral("2"));
        inner.commit();
    }
    EXPECT_EQ(read(store, QStringLiteral("b")), kAbsent);
    EXPECT_EQ(read(other, QStringLiteral("b")), kAbsent);
}

TEST_F(StoreTransactions, NestingCanGoDeeperAndStartAgain) {
    // Three levels are opened and committed twice; the second round's value reaching other shows
    // the depth came back to zero and a new group could start.
    for (int round = 0; round < 2; ++round) {
        Transaction t1(store);
        Transaction t2(store);
        Transaction t3(store);
        save(QStringLiteral("deep"), QString::number(round));
        t3.commit();
        t2.commit();
        t1.commit();
    }
    EXPECT_EQ(read(other, QStringLiteral("deep")), QStringLiteral("1"));
}

// Which transaction level a handler is registered at, what happens to each level, and whether
// the handler must run.
struct HandlerCase {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    bool registerInside;
    bool innerCommits;
    bool outerCommits;
    // A handler runs at most once per case: innerHandlerInnerRollbackOuterRollback expects 1, not
    // 2, though both levels roll back, and outerHandlerInnerRollbackOuterCommit expects 0, as an
    // inner rollback does not run the outer level's handler.
    int expectedRuns;
};

class RollbackHandlers : public StoreTransactions,
                         public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(RollbackHandlers, RunForTheirOwnLevelOrAnOuterOneAndNeverAfterCommit) {
    const HandlerCase& c = GetParam();
    int runs = 0;
    {
        Transaction outer(store);
        if (!c.registerInside) {
            store.onRollback([&runs] { ++runs; });
        }
        {
            Transaction inner(store);
            if (c.registerInside) {
                store.onRollback([&runs] { ++runs; });
            }
            if (c.innerCommits) {
                inner.commit();
            }
        }
        if (c.outerCommits) {
            outer.commit();
        }
    }
    EXPECT_EQ(runs, c.expectedRuns);

    // Handlers are spent: a later group does not run them again.
    { const Transaction later(store); }
    EXPECT_EQ(runs, c.expectedRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RollbackHandlers,
    ::testing::Values(HandlerCase{"outerHandlerInnerRollbackOuterCommit", false, false, true, 0},
                      HandlerCase{"outerHandlerInnerRollbackOuterRollback", false, false, false, 1},
                      HandlerCase{"outerHandlerAllCommit", false, true, true, 0},
                      HandlerCase{"outerHandlerOuterRollback", false, true, false, 1},
                      HandlerCase{"innerHandlerInnerRollbackOuterCommit", true, false, true, 1},
                      HandlerCase{"innerHandlerInnerRollbackOuterRollback", true, false, false, 1},
                      HandlerCase{"innerHandlerInnerCommitOuterRollback", true, true, false, 1},
                      HandlerCase{"innerHandlerAllCommit", true, true, true, 0}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

// With no transaction open at registration, the next group's rollback does not run the handler.
TEST_F(StoreTransactions, AHandlerRegisteredOutsideATransactionNeverRuns) {
    int runs = 0;
    store.onRollback([&runs] { ++runs; });
    { const Transaction tx(store); }
    EXPECT_EQ(runs, 0);
}

// The committed group's handler is dropped, so rolling back the next group leaves it unrun.
TEST_F(StoreTransactions, AHandlerOfACommittedGroupDoesNotRunForTheNextGroup) {
    int runs = 0;
    {
        Transaction tx(store);
        store.onRollback([&runs] { ++runs; });
        tx.commit();
    }
    { const Transaction next(store); }
    EXPECT_EQ(runs, 0);
}

// Each read on store comes straight after a write through other, so store must not serve earlier
// values; the listing follows the order k then j of other's saves.
TEST_F(StoreTransactions, ReadsSeeAnotherConnectionsWritesAtOnce) {
    EXPECT_EQ(read(store, QStringLiteral("k")), kAbsent);
    EXPECT_THAT(store.GetAllSettings(kApp, kSection), IsEmpty());

    other.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("1"));
    EXPECT_EQ(read(store, QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_THAT(store.GetAllSections(kApp), ElementsAre(kSection));

    other.SaveSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("2"));
    other.SaveSetting(kApp, kSection, QStringLiteral("j"), QStringLiteral("3"));
    EXPECT_EQ(read(store, QStringLiteral("k")), QStringLiteral("2"));
    EXPECT_THAT(store.GetAllSettings(kApp, kSection),
                ElementsAre(SettingPair(QStringLiteral("k"), QStringLiteral("2")),
                            SettingPair(QStringLiteral("j"), QStringLiteral("3"))));

    other.DeleteSetting(kApp, kSection, QStringLiteral("k"));
    EXPECT_EQ(read(store, QStringLiteral("k")), kAbsent);
    other.DeleteApplication(kApp);
    EXPECT_THAT(store.GetAllSections(kApp), IsEmpty());
}

}  // namespace
