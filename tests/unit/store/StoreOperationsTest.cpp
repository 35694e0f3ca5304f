/*
 * Checks what SettingsStore's key and section operations do: listing order, names that match
 * whatever their case, deletion at each level, the ForEachKey walk, defaults for absent names and
 * refusal of empty names. Most tests use the StoreOperations fixture, whose save() and list()
 * always work on one application and section, and call the store directly for any other names. The
 * empty-name cases form a parameterised suite built on the same fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "TestSupport.h"
#include "platform/error/AppError.h"

namespace {

using platform::SettingPair;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The application and section that save() and list() always use; tests that need other names pass
// them to the store directly.
const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("S");

class StoreOperations : public ::testing::Test {
protected:
    void save(const QString& key, const QString& value) {
        store.SaveSetting(kApp, kSection, key, value);
    }
    [[nodiscard]] std::vector<SettingPair> list() const {
        return store.GetAllSettings(kApp, kSection);
    }

    TempStore temp;
    // Must stay below temp: members are initialised in declaration order, so moving it up would
    // dereference temp.store before temp exists.
    platform::SettingsStore& store = *temp.store;
};

// Names match without regard to case: saving "A" finds the existing "a", replaces its value and
// keeps both its first spelling and its second place, so the list stays b, a, c.
TEST_F(StoreOperations, ListingKeepsInsertionOrderAndOverwritesKeepTheirPlace) {
    save(QStringLiteral("b"), QStringLiteral("1"));
    save(QStringLiteral("a"), QStringLiteral("2"));
    save(QStringLiteral("c"), QStringLiteral("3"));
    save(QStringLiteral("A"), QStringLiteral("changed"));

    EXPECT_THAT(list(), ElementsAre(SettingPair(QStringLiteral("b"), QStringLiteral("1")),
                                    SettingPair(QStringLiteral("a"), QStringLiteral("changed")),
                                    SettingPair(QStringLiteral("c"), QStringLiteral("3"))));
}

// Unlike an overwrite, a delete followed by a save makes a new entry: "FIRST" removes "first", and
// "First" is then appended after third with the spelling of this latest save.
TEST_F(StoreOperations, ADeletedAndRewrittenKeyGoesToTheEndWithItsNewSpelling) {
    save(QStringLiteral("first"), QStringLiteral("1"));
    save(QStringLiteral("second"), QStringLiteral("2"));
    save(QStringLiteral("third"), QStringLiteral("3"));
    store.DeleteSetting(kApp, kSection, QStringLiteral("FIRST"));
    save(QStringLiteral("First"), QStringLiteral("again"));

    EXPECT_THAT(list(), ElementsAre(SettingPair(QStringLiteral("second"), QStringLiteral("2")),
                                    SettingPair(QStringLiteral("third"), QStringLiteral("3")),
                                    SettingPair(QStringLiteral("First"), QStringLiteral("again"))));
}

// "USERS" joins the section created as "Users" instead of adding a third, and the other
// application's section is not listed; after "users" is deleted, "uSERS" makes a new section that
// comes after MSG.
TEST_F(StoreOperations, SectionsAreListedInCreationOrderWithTheirFirstSpelling) {
    store.SaveSetting(kApp, QStringLiteral("Users"), QStringLiteral("k"), QStringLiteral("v"));
    store.SaveSetting(kApp, QStringLiteral("MSG"), QStringLiteral("k"), QStringLiteral("v"));
    store.SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("k2"), QStringLiteral("v"));
    store.SaveSetting(QStringLiteral("other"), QStringLiteral("Else"), QStringLiteral("k"),
                      QStringLiteral("v"));
    EXPECT_THAT(store.GetAllSections(kApp),
                ElementsAre(QStringLiteral("Users"), QStringLiteral("MSG")));

    store.DeleteSection(kApp, QStringLiteral("users"));
    store.SaveSetting(kApp, QStringLiteral("uSERS"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THAT(store.GetAllSections(kApp),
                ElementsAre(QStringLiteral("MSG"), QStringLiteral("uSERS")));
    EXPECT_THAT(store.GetAllSections(QStringLiteral("nobody")), IsEmpty());
}

TEST_F(StoreOperations, KeyWalkGoesInListingOrderAcrossPagesAndStopsWhenAsked) {
    const int count = 600;  // more than two pages
    {
        // One transaction around the 600 writes, committed before the walk starts.
        platform::SettingsStore::Transaction tx(store);
        for (int i = 0; i < count; ++i) {
            save(QStringLiteral("k%1").arg(i), QString());
        }
        tx.commit();
    }
    // Moving k0 to the end makes listing order differ from the order the keys were made in, so the
    // walk must follow the listing and not creation order or name.
    store.DeleteSetting(kApp, kSection, QStringLiteral("k0"));
    save(QStringLiteral("k0"), QStringLiteral("rewritten"));

    QStringList walked;
    store.ForEachKey(kApp, kSection, [&](const QString& key) {
        walked.append(key);
        return true;
    });
    QStringList listed;
    for (const auto& [key, value] : list()) {
        listed.append(key);
    }
    EXPECT_EQ(walked, listed);
    EXPECT_EQ(walked.size(), count);
    EXPECT_EQ(walked.last(), QStringLiteral("k0"));

    int visits = 0;
    // The order is k1 to k599 and then k0, so k300 is the 300th key; the visitor counts it,
    // returns false, and the walk stops with visits at 300.
    store.ForEachKey(kApp, kSection, [&](const QString& key) {
        ++visits;
        return key != QStringLiteral("k300");
    });
    EXPECT_EQ(visits, 300);

    visits = 0;
    // This visitor would always go on, so zero visits shows that a section that does not exist
    // never calls it.
    store.ForEachKey(kApp, QStringLiteral("absent"), [&](const QString&) { return ++visits > 0; });
    EXPECT_EQ(visits, 0);
}

// Each of the 300 keys must still be visited exactly once, after which the walked section is empty
// and "other" holds an entry for every key.
TEST_F(StoreOperations, KeyWalkLetsTheVisitorUseTheStore) {
    for (int i = 0; i < 300; ++i) {
        save(QStringLiteral("k%1").arg(i), QString());
    }
    int visits = 0;
    store.ForEachKey(kApp, kSection, [&](const QString& key) {
        ++visits;
        // Writing elsewhere and deleting keys already walked must not disturb the walk.
        store.SaveSetting(kApp, QStringLiteral("other"), key, QStringLiteral("seen"));
        store.DeleteSetting(kApp, kSection, key);
        return true;
    });
    EXPECT_EQ(visits, 300);
    EXPECT_THAT(list(), IsEmpty());
    EXPECT_EQ(store.GetAllSettings(kApp, QStringLiteral("other")).size(), 300u);
}

// A missing key, section or application, and a null key, each return the caller's default instead
// of failing; an empty key is not refused on read the way it is on write.
TEST_F(StoreOperations, AbsentThingsReadAsTheDefaultAndListNothing) {
    save(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("other"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(
        store.GetSetting(kApp, QStringLiteral("absent"), QStringLiteral("k"), QStringLiteral("d")),
        QStringLiteral("d"));
    EXPECT_EQ(store.GetSetting(QStringLiteral("absent"), kSection, QStringLiteral("k"),
                               QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(store.GetSetting(kApp, kSection, QString(), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_THAT(store.GetAllSettings(kApp, QStringLiteral("absent")), IsEmpty());
    EXPECT_THAT(store.GetAllSettings(QStringLiteral("absent"), kSection), IsEmpty());
}

TEST_F(StoreOperations, ASectionWhoseKeysAreAllDeletedListsNothing) {
    save(QStringLiteral("k"), QStringLiteral("v"));
    store.DeleteSetting(kApp, kSection, QStringLiteral("k"));
    EXPECT_THAT(list(), IsEmpty());
}

// Each delete names something absent or empty at one level; none may throw, and the one stored
// value must survive them all.
TEST_F(StoreOperations, DeletingWhatIsNotThereIsNoErrorAndChangesNothing) {
    save(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_NO_THROW(store.DeleteSetting(kApp, kSection, QStringLiteral("absent")));
    EXPECT_NO_THROW(store.DeleteSetting(kApp, QStringLiteral("absent"), QStringLiteral("k")));
    EXPECT_NO_THROW(store.DeleteSetting(QStringLiteral("absent"), kSection, QStringLiteral("k")));
    EXPECT_NO_THROW(store.DeleteSetting(kApp, kSection, QString()));
    EXPECT_NO_THROW(store.DeleteSection(kApp, QStringLiteral("absent")));
    EXPECT_NO_THROW(store.DeleteSection(kApp, QString()));
    EXPECT_NO_THROW(store.DeleteApplication(QStringLiteral("absent")));
    EXPECT_NO_THROW(store.DeleteApplication(QString()));
    EXPECT_THAT(list(), ElementsAre(SettingPair(QStringLiteral("k"), QStringLiteral("v"))));
}

TEST_F(StoreOperations, DeleteSectionRemovesThatSectionOnly) {
    save(QStringLiteral("k"), QStringLiteral("v"));
    store.SaveSetting(kApp, QStringLiteral("Kept"), QStringLiteral("k"), QStringLiteral("v"));
    store.SaveSetting(QStringLiteral("other"), kSection, QStringLiteral("k"), QStringLiteral("v"));

    // Lower-case "s" still matches kSection; "Kept" and the same section name under another
    // application are outside this delete.
    store.DeleteSection(kApp, QStringLiteral("s"));

    EXPECT_THAT(list(), IsEmpty());
    EXPECT_EQ(store.GetSetting(kApp, kSection, QStringLiteral("k"), QStringLiteral("gone")),
              QStringLiteral("gone"));
    EXPECT_THAT(store.GetAllSections(kApp), ElementsAre(QStringLiteral("Kept")));
    EXPECT_EQ(store.GetSetting(QStringLiteral("other"), kSection, QStringLiteral("k")),
              QStringLiteral("v"));
}

// "arkelo2" begins with the deleted name, so this checks that removal matches the whole
// application name, in any case, and not a prefix; its three sections keep their creation order.
TEST_F(StoreOperations, DeleteApplicationRemovesEverySectionOfThatApplicationOnly) {
    for (const QString& section : {QStringLiteral("alice_SECURITY"), QStringLiteral("bob_GENERAL"),
                                   QStringLiteral("USERS")}) {
        store.SaveSetting(kApp, section, QStringLiteral("k"), QStringLiteral("v"));
        store.SaveSetting(QStringLiteral("arkelo2"), section, QStringLiteral("k"),
                          QStringLiteral("kept"));
    }

    store.DeleteApplication(QStringLiteral("ARKELO"));

    EXPECT_THAT(store.GetAllSections(kApp), IsEmpty());
    EXPECT_THAT(store.GetAllSettings(kApp, QStringLiteral("USERS")), IsEmpty());
    EXPECT_THAT(store.GetAllSections(QStringLiteral("arkelo2")),
                ElementsAre(QStringLiteral("alice_SECURITY"), QStringLiteral("bob_GENERAL"),
                            QStringLiteral("USERS")));
    EXPECT_EQ(
        store.GetSetting(QStringLiteral("arkelo2"), QStringLiteral("USERS"), QStringLiteral("k")),
        QStringLiteral("kept"));

    // The application can be written again afterwards.
    save(QStringLiteral("k"), QStringLiteral("new"));
    EXPECT_THAT(list(), ElementsAre(SettingPair(QStringLiteral("k"), QStringLiteral("new"))));
}

// One refused write: name becomes the test's name, and in each case exactly one of app, section
// and key is empty.
struct EmptyNameCase {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    QString app;
    QString section;
    QString key;
};

class EmptyNames : public StoreOperations, public ::testing::WithParamInterface<EmptyNameCase> {};

TEST_P(EmptyNames, AreRefusedOnWriteAndWriteNothing) {
    const EmptyNameCase& c = GetParam();
    // The write is tried outside and then inside a transaction that is committed afterwards, so a
    // refused write must leave nothing even once the group is made durable.
    for (const bool inTransaction : {false, true}) {
        std::optional<platform::SettingsStore::Transaction> tx;
        if (inTransaction) {
            tx.emplace(store);
        }
        EXPECT_THROW(store.SaveSetting(c.app, c.section, c.key, QStringLiteral("v")), AppError);
        if (tx) {
            tx->commit();
        }
    }
    // Both the case's own application and kApp are checked, since the section and key cases write
    // under kApp.
    for (const QString& app : {c.app, kApp}) {
        EXPECT_THAT(store.GetAllSections(app), IsEmpty());
    }
    EXPECT_THAT(store.GetAllSettings(c.app, c.section), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyNames,
    ::testing::Values(EmptyNameCase{"application", QString(), kSection, QStringLiteral("k")},
                      EmptyNameCase{"section", kApp, QString(), QStringLiteral("k")},
                      EmptyNameCase{"key", kApp, kSection, QString()},
                      EmptyNameCase{"emptyNotNullKey", kApp, kSection, QStringLiteral("")}),
    [](const ::testing::TestParamInfo<EmptyNameCase>& info) {
        return std::string(info.param.name);
    });

// Beyond throwing, the error must carry InvalidProcedureCall and a description that names the key
// as the empty name.
TEST_F(StoreOperations, TheRefusalSaysWhichNameIsEmpty) {
    try {
        store.SaveSetting(kApp, kSection, QString(), QStringLiteral("v"));
        FAIL() << "an empty key was accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::InvalidProcedureCall);
        EXPECT_TRUE(e.description().contains(QStringLiteral("key"))) << e.what();
    }
}

}  // namespace
