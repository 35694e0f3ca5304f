// What OK keeps of a hand-made section: every account the store held, shown or not, through
// load, OK, load, OK; the rows the same each time and each unshown entry stored as it was.
#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <vector>

#include "PassAccountsTestSupport.h"
#include "accounts/AccountText.h"
#include "accounts/PasswordCipher.h"
#include "core/modUtil.h"

namespace {

// Four fixed Keys, each used both as a stored entry's name part and as an account's "PA" value.
const QString kK1 = QStringLiteral("20261001100000");
const QString kK2 = QStringLiteral("20261002100000");
const QString kK3 = QStringLiteral("20261003100000");
const QString kK4 = QStringLiteral("20261004100000");

// An account text as something other than this program may write it: every field delimited by
// the Key of the name it is stored under, its "PA" field `pa`.
QString textOf(const QString& storedKey, const QString& pa, const QString& name) {
    const QString date = QStringLiteral("2026 10/01 10:00:00");
    const QStringList values{pa,
                             name,
                             QStringLiteral("https://") + name,
                             name + QStringLiteral("@mail"),
                             QStringLiteral("pw-") + name,
                             QStringLiteral("notes of ") + name,
                             date,
                             date};
    QStringList fields;
    for (std::size_t i = 0; i < accounts::kAccountFields.size(); ++i) {
        fields << QLatin1String(accounts::kAccountFields.at(i).prefix) + storedKey +
                      values.at(static_cast<qsizetype>(i));
    }
    return fields.join(accounts::kFieldSeparator);
}

// One entry of a hand-made section, in listing order.
struct Entry {
    QString plainName;
    QString text;
};

Entry account(const QString& storedKey, const QString& pa, const QString& name) {
    return {QStringLiteral("PA_") + storedKey, textOf(storedKey, pa, name)};
}
// The first field repeats the Key, and the name field lacks the Key that should delimit it, so the
// test expects no row from this entry.
Entry malformed(const QString& storedKey) {
    return {QStringLiteral("PA_") + storedKey, QStringLiteral("PA_") + storedKey + storedKey +
                                                   accounts::kFieldSeparator +
                                                   QStringLiteral("PA_Name without its delimiter")};
}
// A setting that is not an account, stored under its own name with the value as given.
Entry setting(const QString& name, const QString& value) {
    return {name, value};
}

struct Section {
    const char* what;
    std::vector<Entry> entries;
};

// Each section arranges entries that clash or hide one another. For example, in the first two
// sections Beta is stored under kK2 but carries kK1, Alpha's PA value. The table is built once and
// reused by the test's loop.
const std::vector<Section>& sections() {
    static const std::vector<Section> table{
        {"a duplicate Key after the account that shows",
         {account(kK1, kK1, QStringLiteral("Alpha")), account(kK2, kK1, QStringLiteral("Beta"))}},
        {"a duplicate Key before the account it hides",
         {account(kK2, kK1, QStringLiteral("Beta")), account(kK1, kK1, QStringLiteral("Alpha"))}},
        {"twin names that decipher to the same name, one Key",
         {account(kK1, kK1, QStringLiteral("Alpha")), account(kK1, kK1, QStringLiteral("Twin"))}},
        {"twin names with Keys of their own",
         {account(kK1, kK1, QStringLiteral("Alpha")), account(kK1, kK3, QStringLiteral("Gamma"))}},
        {"a name in other letter case holding the same Key",
         {account(kK1, kK1, QStringLiteral("Alpha")),
          {QStringLiteral("pa_") + kK1, textOf(kK1, kK1, QStringLiteral("Lower"))}}},
        {"unshown entries before, between and after the rows",
         {malformed(kK4),
          account(kK2, kK2, QStringLiteral("Zulu")),
          account(kK3, kK2, QStringLiteral("Hidden")),
          setting(QStringLiteral("USER_NAME"), kUser),
          account(kK1, kK1, QStringLiteral("Alpha")),
          malformed(kK3),
          {QStringLiteral("PA_") + kK4, QString()}}},
        {"other settings among the accounts",
         {setting(QStringLiteral("LOCK_APP_MIN"), QStringLiteral("05")),
          account(kK3, kK3, QStringLiteral("Mail")), setting(QStringLiteral("PASSWORD"), kUser),
          account(kK1, kK1, QStringLiteral("Bank")), account(kK2, kK1, QStringLiteral("Shadow"))}},
    };
    return table;
}

class AccountsKept : public PassAccountsTest {
protected:
    // Stored under a freshly enciphered name, beside any entry whose name deciphers alike.
    void storeRaw(const Entry& entry) {
        // The seed is reset before each Encode, the name's and the text's alike.
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        const QString name = goUtil->Encode(modUtil::PaddedKeyName(entry.plainName));
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        QString text = entry.text;
        util.store().SaveSetting(kApp, section(), name,
                                 text.isEmpty() ? QString() : goUtil->Encode(text));
    }

    // Every entry of the section exactly as stored.
    QSet<QString> rawEntries() {
        QSet<QString> raw;
        util.store().ForEachEntry(kApp, section(), [&](const platform::StoredEntry& entry) {
            raw.insert(entry.key + QLatin1Char('\n') + entry.value);
            return true;
        });
        return raw;
    }

    // The rows as shown, passwords deciphered.
    QStringList rows() const {
        QStringList shown;
        for (const platform::ListItem& row : list().Rows()) {
            QStringList columns{row.Key()};
            for (int c = 1; c <= 7; ++c) {
                columns << (c == 4 ? accounts::DecipherPassword(*goUtil, row.SubItem(c))
                                   : row.SubItem(c));
            }
            shown << columns.join(QLatin1Char('|'));
        }
        return shown;
    }

    // Loads the screen, answers its rows, writes them as OK does and closes it.
    QStringList loadAndSave() {
        open();
        const QStringList shown = rows();
        EXPECT_TRUE(screen.SaveAllAccounts());
        screen.Unload();
        return shown;
    }

    QStringList loadOnly() {
        open();
        const QStringList shown = rows();
        screen.Unload();
        return shown;
    }
};

// Sorts on the name column ignoring case. The stable sort keeps rows whose names compare equal in
// their first-load order.
QStringList inNameOrder(QStringList rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('|'), 1, 1)
                   .compare(b.section(QLatin1Char('|'), 1, 1), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// For each section the store is emptied and refilled by hand, then put through load and save, load
// and save, and a final load with no save.
TEST_F(AccountsKept, LoadOkLoadOkKeepsEveryStoredAccountAndTheSameRows) {
    for (const Section& hand : sections()) {
        SCOPED_TRACE(hand.what);
        util.store().DeleteSection(kApp, section());
        for (const Entry& entry : hand.entries) {
            storeRaw(entry);
        }
        const QSet<QString> before = rawEntries();
        ASSERT_EQ(before.size(), static_cast<qsizetype>(hand.entries.size()));

        const QStringList first = loadAndSave();
        const QStringList entriesAfterFirst = storedEntries();
        const QSet<QString> rawAfterFirst = rawEntries();
        const QStringList second = loadAndSave();
        const QStringList third = loadOnly();

        // The first save writes accounts in name order, so the second load must show the first
        // load's rows sorted by name.
        EXPECT_EQ(second, inNameOrder(first)) << "the same rows, in the order a save leaves";
        EXPECT_EQ(third, second);
        EXPECT_EQ(storedEntries(), entriesAfterFirst) << "a second OK stores the same accounts";
        EXPECT_EQ(rawAfterFirst.size(), before.size()) << "no entry lost, none added";
        EXPECT_EQ(rawEntries().size(), before.size());
        // What got no row, and every other setting, stays exactly as it was stored.
        QSet<QString> unshown = before;
        for (const QString& raw : before) {
            const QString plain = goUtil->Decode(raw.section(QLatin1Char('\n'), 0, 0));
            const QString value = raw.section(QLatin1Char('\n'), 1);
            const QString text = value.isEmpty() ? QString() : goUtil->Decode(value);
            const bool shown = std::any_of(first.begin(), first.end(), [&](const QString& row) {
                return text.contains(QStringLiteral("PA_Name_") + plain.mid(3, 14) +
                                     row.section(QLatin1Char('|'), 1, 1) +
                                     accounts::kReadFieldSeparator) &&
                       text.startsWith(QStringLiteral("PA_") + plain.mid(3, 14) +
                                       row.section(QLatin1Char('|'), 0, 0));
            });
            if (shown) {
                unshown.remove(raw);
            }
        }
        // Each stored entry is either exactly one row or unshown, so the two counts must add up to
        // the entries written.
        EXPECT_EQ(static_cast<std::size_t>(unshown.size() + first.size()), hand.entries.size());
        // Unshown entries must survive both saves exactly as stored, name and value alike.
        for (const QString& raw : unshown) {
            EXPECT_TRUE(rawAfterFirst.contains(raw)) << raw.toStdString();
            EXPECT_TRUE(rawEntries().contains(raw)) << raw.toStdString();
        }
    }
}

// Beta is stored under kK2 but carries Alpha's PA value. Alpha must keep the first row through two
// rounds of Add and OK. The store must end with four accounts, each name in exactly one "PA_Name_"
// field, and no SaveAllAccounts error logged.
TEST_F(AccountsKept, AddingAfterATwinKeyLosesNeitherTwin) {
    storeRaw(account(kK1, kK1, QStringLiteral("Alpha")));
    storeRaw(account(kK2, kK1, QStringLiteral("Beta")));
    for (const QString& added : {QStringLiteral("Gamma"), QStringLiteral("Delta")}) {
        open();
        EXPECT_EQ(rowNames().first(), QStringLiteral("Alpha")) << "Beta never takes Alpha's row";
        addThroughTheEditor(added);
        click(window().cmdOK);
        ASSERT_FALSE(screen.IsLoaded());
    }
    const QStringList stored = storedEntries();
    EXPECT_EQ(stored.size(), 4);
    for (const QString& name : {QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                QStringLiteral("Gamma"), QStringLiteral("Delta")}) {
        EXPECT_EQ(stored.filter(QStringLiteral("PA_Name_")).filter(name).size(), 1)
            << name.toStdString() << "\n"
            << stored.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(loggedErrors().contains(QStringLiteral("SaveAllAccounts")));
}

}  // namespace
