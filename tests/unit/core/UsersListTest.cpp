/*
 * Tests the utility's list of user accounts, kept as one '|'-joined setting named KeySet in the
 * USERS section. The fixture reads and writes that setting directly, so each test can set the raw
 * stored list and check it afterwards. giveSections creates the three per-user sections that
 * removal must delete. The tests cover reading the list, adding a name in sorted order while
 * refusing case-insensitive repeats and the separator, checking whether a name exists and where,
 * and removing a name with its sections. They also cover utBubbleSort's code-by-code order on
 * lists and on rows sorted by one column.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kUsers = QStringLiteral("USERS");
const QString kKeySet = QStringLiteral("KeySet");

class UsersList : public ::testing::Test {
protected:
    UtilFixture f;
    // This writes the raw value past the utility, so tests can start from any stored list.
    void storeList(const QString& keySet) { f.store().SaveSetting(kApp, kUsers, kKeySet, keySet); }
    QString storedList() {
        // The "<absent>" default tells a missing setting apart from a stored empty string.
        return f.store().GetSetting(kApp, kUsers, kKeySet, QStringLiteral("<absent>"));
    }
    void giveSections(const QString& user) {
        for (const char* suffix : {"_SECURITY", "_GENERAL", "_FORM_POSN"}) {
            f.store().SaveSetting(kApp, user + QLatin1String(suffix), QStringLiteral("k"),
                                  QStringLiteral("v"));
        }
    }
    // A section counts as present only if it holds at least one setting.
    bool hasSection(const QString& name) { return !f.store().GetAllSettings(kApp, name).empty(); }
};

}  // namespace

TEST_F(UsersList, EmptyStoreGivesNoUsersAndRecordsTheEmptyList) {
    // Reading from an empty store also writes KeySet as an empty string, as the next line checks.
    EXPECT_TRUE(f.util().utGetUserAccounts().isEmpty());
    EXPECT_EQ(storedList(), QString());
}

TEST_F(UsersList, ListReadsBackAsStored) {
    // A stored "False" is read back as a plain user name, with no special meaning.
    storeList(QStringLiteral("False"));
    EXPECT_EQ(f.util().utGetUserAccounts(), QStringList{QStringLiteral("False")});
    storeList(QStringLiteral("Anna|Bob"));
    EXPECT_EQ(f.util().utGetUserAccounts(),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Bob")}));
}

TEST_F(UsersList, NamesOfControlCharactersReadBackAndStayStored) {
    const QString one = QStringLiteral("\u0001");
    const QString two = QStringLiteral("\u0002");
    // The names are control characters, so failures print them as hex.
    for (const QString& keySet : {one, two, one + QLatin1Char('|') + two}) {
        storeList(keySet);
        EXPECT_EQ(f.util().utGetUserAccounts(), keySet.split(QLatin1Char('|')))
            << keySet.toUtf8().toHex().constData();
        EXPECT_EQ(storedList(), keySet) << keySet.toUtf8().toHex().constData();
    }
    storeList(QString());
    ASSERT_TRUE(f.util().utAddUserAccount(one));
    EXPECT_TRUE(f.util().utAddUserAccount(QStringLiteral("bob")));
    EXPECT_EQ(storedList(), one + QStringLiteral("|bob"));
}

TEST_F(UsersList, AddKeepsTheListSortedAndRefusesNamesListedInAnyCase) {
    // "Ann" goes after "Anna" because a comparison over their common length finds them equal.
    // "Zed" goes before "adam" because upper-case codes are lower. The umlaut case shows that
    // repeats are refused without regard to case beyond ASCII as well.
    const struct {
        QString before;
        QString added;
        bool result;
        QString after;
    } cases[] = {
        {QString(), QStringLiteral("admin"), true, QStringLiteral("admin")},
        {QStringLiteral("Anna|Bob"), QStringLiteral("Ann"), true, QStringLiteral("Anna|Ann|Bob")},
        {QStringLiteral("Zed"), QStringLiteral("adam"), true, QStringLiteral("Zed|adam")},
        {QStringLiteral("Bob"), QStringLiteral("bob"), false, QStringLiteral("Bob")},
        {QStringLiteral("\u00C4rger"), QStringLiteral("\u00E4RGER"), false,
         QStringLiteral("\u00C4rger")},
        {QStringLiteral("carol|dave"), QStringLiteral("bert"), true,
         QStringLiteral("bert|carol|dave")},
    };
    for (const auto& c : cases) {
        storeList(c.before);
        EXPECT_EQ(f.util().utAddUserAccount(c.added), c.result) << qPrintable(c.added);
        EXPECT_EQ(storedList(), c.after) << qPrintable(c.added);
    }
}

TEST_F(UsersList, NameWithTheSeparatorIsRefused) {
    storeList(QStringLiteral("Anna"));
    // The separator cannot be part of a name, and the stored list must stay the same after the
    // throw.
    EXPECT_THROW(f.util().utAddUserAccount(QStringLiteral("x|y")), AppError);
    EXPECT_EQ(storedList(), QStringLiteral("Anna"));
}

TEST_F(UsersList, ExistenceTestGivesTheListAndThePosition) {
    storeList(QStringLiteral("Anna|Bob|Carl"));
    QStringList users;
    qint32 position = -1;
    // The search ignores case. position is zero-based (BOB is at index 1), and users gets the
    // whole list of three names.
    EXPECT_TRUE(f.util().utDoesThisUserAccountExist(QStringLiteral("BOB"), &users, &position));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(users.size(), 3);
    position = -1;
    // When nothing is found, position is left alone and keeps its -1.
    EXPECT_FALSE(f.util().utDoesThisUserAccountExist(QStringLiteral("Bo"), &users, &position));
    EXPECT_EQ(position, -1);
}

TEST_F(UsersList, RemoveTakesTheUserAndAllThreeSections) {
    storeList(QStringLiteral("ann|bob"));
    giveSections(QStringLiteral("bob"));
    giveSections(QStringLiteral("ann"));
    // Removal also ignores case. BOB removes "bob" and all three of bob's sections, while ann's
    // sections stay.
    EXPECT_TRUE(f.util().utRemoveUserAccount(QStringLiteral("BOB")));
    EXPECT_EQ(storedList(), QStringLiteral("ann"));
    for (const char* suffix : {"_SECURITY", "_GENERAL", "_FORM_POSN"}) {
        EXPECT_FALSE(hasSection(QStringLiteral("bob") + QLatin1String(suffix))) << suffix;
        EXPECT_TRUE(hasSection(QStringLiteral("ann") + QLatin1String(suffix))) << suffix;
    }
}

TEST_F(UsersList, RemovingTheOnlyUserLeavesTheEmptyList) {
    storeList(QStringLiteral("solo"));
    // Only solo_GENERAL exists here, so removing solo has just one section to delete.
    f.store().SaveSetting(kApp, QStringLiteral("solo_GENERAL"), QStringLiteral("k"),
                          QStringLiteral("v"));
    EXPECT_TRUE(f.util().utRemoveUserAccount(QStringLiteral("solo")));
    EXPECT_EQ(storedList(), QString());
    EXPECT_TRUE(f.util().utGetUserAccounts().isEmpty());
    EXPECT_FALSE(hasSection(QStringLiteral("solo_GENERAL")));
}

TEST_F(UsersList, RemovingAnUnlistedNameDeletesNothing) {
    storeList(QStringLiteral("ann"));
    giveSections(QStringLiteral("ghost"));
    // A name that is not on the list returns false and deletes nothing, even if sections with that
    // name exist.
    EXPECT_FALSE(f.util().utRemoveUserAccount(QStringLiteral("ghost")));
    EXPECT_TRUE(hasSection(QStringLiteral("ghost_SECURITY")));
    EXPECT_EQ(storedList(), QStringLiteral("ann"));
}

TEST(BubbleSort, SortsByCodesComparingCommonLengthOnly) {
    UtilFixture f;
    // Over a common length of zero, an empty element compares equal to everything. So in "c", "",
    // "a" no adjacent pair swaps, while in "", "b", "a" only b and a swap. é (0xE9) goes after z
    // because the order is by code.
    const struct {
        QStringList in;
        QStringList out;
    } cases[] = {
        {{"bob", "Zed", "adam"}, {"Zed", "adam", "bob"}},
        // One name beginning with the other keeps their order.
        {{"Anna", "Ann"}, {"Anna", "Ann"}},
        {{"Ann", "Anna"}, {"Ann", "Anna"}},
        // An empty element never moves.
        {{"c", "", "a"}, {"c", "", "a"}},
        {{"", "b", "a"}, {"", "a", "b"}},
        {{}, {}},
        {{"\u00E9", "e", "z"}, {"e", "z", "\u00E9"}},
    };
    for (const auto& c : cases) {
        QStringList values = c.in;
        f.util().utBubbleSort(values);
        EXPECT_EQ(values, c.out) << qPrintable(c.in.join(QLatin1Char(',')));
    }
}

TEST(BubbleSort, TwoDimensionalSortsRowsByAColumn) {
    UtilFixture f;
    std::vector<QStringList> rows = {{"1", "pear"}, {"2", "fig"}, {"3", "apple"}};
    // Rows are ordered by column 1, so apple, fig, pear. The test then checks that column 5, which
    // the rows do not have, raises SubscriptOutOfRange with the sort's name in the description.
    f.util().utBubbleSort(rows, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"3", "apple"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "fig"}));
    EXPECT_EQ(rows[2], (QStringList{"1", "pear"}));

    try {
        f.util().utBubbleSort(rows, 5);
        FAIL() << "a missing column was not reported";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::SubscriptOutOfRange);
        EXPECT_TRUE(
            e.description().contains(QStringLiteral("Error In Friend Sub utBubbleSort: Desc: ")));
    }
}
