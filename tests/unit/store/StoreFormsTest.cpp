/*
 * Checks that SettingsStore reads rows written straight into its schema as plain UTF-8 text, and
 * that later lookups, writes and deletes in any letter case match those rows. The EarlierStore
 * fixture lets a SettingsStore create the schema and then fills it through a raw sqlite3
 * connection, writing the folded name columns by hand. That connection stays open for the whole
 * test, so a test can add rows before opening its own store. The second test adds a BLOB value and
 * expects reading it to fail with StoreFailure while the other rows still read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "platform/error/AppError.h"
#include "platform/store/SettingsStore.h"

namespace {

using platform::SettingPair;
using ::testing::ElementsAre;

const QString kApp = QStringLiteral("arkelo");

// A store file holding rows the way earlier versions wrote them: every name and value UTF-8 text.
class EarlierStore : public ::testing::Test {
public:
    // Copying is deleted because the fixture owns a raw sqlite3 handle that its destructor closes.
    EarlierStore(const EarlierStore&) = delete;
    EarlierStore& operator=(const EarlierStore&) = delete;

protected:
    EarlierStore() {
        EXPECT_TRUE(dir.isValid());
        {
            // Only for its schema, which has not changed.
            const platform::SettingsStore schema(path());
        }
        // The schema store was destroyed when its block ended, so only this raw connection holds
        // the file while the rows go in.
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
        // Section ids are fixed at 1 and 2 so the entries below can point at them. The fold
        // columns hold the lower-case forms that lookups in other cases are expected to match.
        exec(
            "INSERT INTO sections(id, app_fold, name, name_fold) VALUES"
            " (1, 'arkelo', 'Ann_SECURITY', 'ann_security'),"
            " (2, 'arkelo', '\xF0\x9F\x98\x80 \xC3\x84rger', '\xF0\x9F\x98\x80 \xC3\xA4rger')");
        exec(
            "INSERT INTO entries(section_id, key, key_fold, value) VALUES"
            " (1, 'PASSWORD', 'password', 'pw \xC2\xA0\xC3\x9E\xC3\xB1'),"
            " (1, 'Notes', 'notes', 'line\r\nbreak \xE2\x82\xAC'),"
            " (1, 'Empty', 'empty', ''),"
            " (2, '\xF0\x9F\x94\x91 Key', '\xF0\x9F\x94\x91 key', '\xF0\x9F\x94\x92')");
    }
    ~EarlierStore() override { sqlite3_close(db); }

    [[nodiscard]] QString path() const { return dir.path() + QStringLiteral("/settings.sqlite"); }
    void exec(const char* sql) const {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    }

    QTemporaryDir dir;
    sqlite3* db = nullptr;
};

TEST_F(EarlierStore, ReadsAsBeforeAndItsNamesMatchNewWrites) {
    platform::SettingsStore store(path());
    const QString emojiSection = QStringLiteral("\U0001F600 \u00C4RGER");
    // The section and the key are asked for in a different case from the stored spelling and still
    // find the row.
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("ANN_security"), QStringLiteral("password")),
              QStringLiteral("pw \u00A0\u00DE\u00F1"));
    // The listing keeps insertion order and the stored spellings, and the empty text reads back as
    // an empty QString.
    EXPECT_THAT(
        store.GetAllSettings(kApp, QStringLiteral("ann_SECURITY")),
        ElementsAre(
            SettingPair(QStringLiteral("PASSWORD"), QStringLiteral("pw \u00A0\u00DE\u00F1")),
            SettingPair(QStringLiteral("Notes"), QStringLiteral("line\r\nbreak \u20AC")),
            SettingPair(QStringLiteral("Empty"), QString())));
    EXPECT_EQ(store.GetSetting(kApp, emojiSection, QStringLiteral("\U0001F511 KEY")),
              QStringLiteral("\U0001F512"));

    // A write under another case replaces the earlier row in its place; nothing is doubled.
    store.SaveSetting(kApp, QStringLiteral("ANN_SECURITY"), QStringLiteral("password"),
                      QStringLiteral("new \U0001F600"));
    // The key matches the stored row through its fold, so the row keeps its original spelling,
    // Key, and only its value changes.
    store.SaveSetting(kApp, emojiSection, QStringLiteral("\U0001F511 kEy"), QStringLiteral("x"));
    EXPECT_THAT(
        store.GetAllSettings(kApp, QStringLiteral("Ann_SECURITY")),
        ElementsAre(SettingPair(QStringLiteral("PASSWORD"), QStringLiteral("new \U0001F600")),
                    SettingPair(QStringLiteral("Notes"), QStringLiteral("line\r\nbreak \u20AC")),
                    SettingPair(QStringLiteral("Empty"), QString())));
    EXPECT_THAT(store.GetAllSettings(kApp, emojiSection),
                ElementsAre(SettingPair(QStringLiteral("\U0001F511 Key"), QStringLiteral("x"))));
    // Still two sections, because neither write created a new one.
    EXPECT_EQ(store.GetAllSections(kApp).size(), 2);
    store.DeleteSetting(kApp, QStringLiteral("ann_security"), QStringLiteral("NOTES"));
    // Deleting NOTES under a lower-case section name removes Notes and leaves PASSWORD and Empty.
    EXPECT_EQ(store.GetAllSettings(kApp, QStringLiteral("ann_security")).size(), 2U);
}

TEST_F(EarlierStore, AValueOfNoKnownFormIsAnErrorNotText) {
    // Added through the raw connection before the store opens: a BLOB, a form that none of the
    // fixture's rows use.
    exec(
        "INSERT INTO entries(section_id, key, key_fold, value) VALUES"
        " (1, 'Odd', 'odd', x'7F6869')");
    const platform::SettingsStore store(path());
    // Rows in the known form still read normally beside it.
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("Ann_SECURITY"), QStringLiteral("PASSWORD")),
              QStringLiteral("pw \u00A0\u00DE\u00F1"));
    try {
        store.GetSetting(kApp, QStringLiteral("Ann_SECURITY"), QStringLiteral("Odd"));
        FAIL() << "a value of no known form was read as text";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::StoreFailure);
        EXPECT_TRUE(e.description().contains(QStringLiteral("no known form"))) << e.what();
    }
}

}  // namespace
