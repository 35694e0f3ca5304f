// What an account's nodes are made from comes back whole, whatever characters it holds: each
// node's command carries the account's own values, and its key is them joined by "|".
#include <gtest/gtest.h>

#include <vector>

#include "accounts/PassAcct.h"
#include "core/TextBlanks.h"
#include "navigator/AccountBranch.h"
#include "navigator/NodeKey.h"

namespace {

using accounts::PassAcct;

// The root every key in these cases is joined under; the key checks and the `WriteKey` loop both
// compare against `NodeKey::Join` with it.
const QString kRoot = QStringLiteral("arkelo");

// Builds an account in the aggregate's field order (key, name, URL, user name, enciphered
// password, notes, created, modified), with a fixed key and the same date for both dates; the name
// defaults to "Bank" so only the last case needs to pass one.
PassAcct account(const QString& url, const QString& userName, const QString& enciphered,
                 const QString& notes, const QString& name = QStringLiteral("Bank")) {
    const QString date = QStringLiteral("2024 01/01 12:00:00");
    return {QStringLiteral("20240101120000"), name, url, userName, enciphered, notes, date, date};
}

// What the account's nodes carry, in their order.
std::vector<NodeCommand> commandsOf(const PassAcct& a) {
    // Six nodes are always present, in this order; `PA_LOGON123` carries a fixed marker between
    // the name and the user name, so its key holds four values.
    std::vector<NodeCommand> commands = {
        {QStringLiteral("PA_Name"), {a.Name}},
        {QStringLiteral("PA_URL"), {a.Name, a.URL}},
        {QStringLiteral("PA_LOGON123"),
         {a.Name, QStringLiteral("PressKey_LOGON123"), a.UserName, a.Password}},
        {QStringLiteral("PA_UserName"), {a.Name, a.UserName}},
        {QStringLiteral("PA_Password"), {a.Name, a.Password}},
        {QStringLiteral("PA_LOGON"), {a.Name, QStringLiteral("PressKey_LOGON")}},
    };
    // Notes that trim to nothing add no node: the "blank notes" case, with three spaces, must give
    // six parts, and the others give seven.
    if (!TrimBlanks(a.Notes).isEmpty()) {
        commands.push_back({QStringLiteral("PA_Notes"), {a.Name, a.Notes}});
    }
    return commands;
}

// A trace label paired with the account it describes, so a failing assertion names its case.
struct Case {
    const char* what;
    PassAcct account;
};

TEST(AccountBranch, EveryNodeCarriesItsAccountsValuesWhole) {
    // Used both in notes and as an account name; since the name is the first value of every
    // command, a name beyond Latin-1 reaches every node.
    const QString cyrillic = QStringLiteral("\u041F\u0430\u0440\u043E\u043B\u044C");
    // The cases cover lone surrogates, which are not valid UTF-16 on their own, and empty values.
    // In "at the limits", the user name is 50 copies of the "|" that joins keys, so a key can only
    // be checked against `Join`, never by splitting it.
    const std::vector<Case> cases = {
        {"Latin-1 only",
         account(QStringLiteral("https://x.org/\u00E4"), QStringLiteral("me"),
                 QStringLiteral("\u00A0A123456x1a"), QStringLiteral("\u00FF notes"))},
        {"beyond Latin-1 in the notes",
         account(QStringLiteral("u"), QStringLiteral("me"), QStringLiteral("enc"),
                 cyrillic + QStringLiteral(" \U0001F511"))},
        {"beyond Latin-1 in the enciphered password only",
         account(QStringLiteral("u"), QStringLiteral("me"), QStringLiteral("ab\u20ACcd"),
                 QStringLiteral("n"))},
        {"lone surrogates",
         account(QStringLiteral("u"), QString(QChar(0xD800)), QStringLiteral("enc"),
                 QString(QChar(0xDC00)) + QStringLiteral("x"))},
        {"empty values", account(QString(), QString(), QString(), QStringLiteral("x"))},
        {"blank notes", account(QStringLiteral("u"), QStringLiteral("me"), QStringLiteral("enc"),
                                QStringLiteral("   "))},
        {"at the limits", account(QString(2000, QLatin1Char('u')), QString(50, QLatin1Char('|')),
                                  QString(500, QLatin1Char('p')), QString(2000, QChar(0x0416)),
                                  QString(50, QLatin1Char('N')))},
        {"a name beyond Latin-1", account(QStringLiteral("u"), QStringLiteral("me"),
                                          QStringLiteral("enc"), QStringLiteral("n"), cyrillic)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built with `kClosedRedFolder`; the expected commands, keys and tags below do not depend
        // on that image.
        const AccountBranch branch(kRoot, c.account, kClosedRedFolder);
        const std::vector<NodeCommand> expected = commandsOf(c.account);
        // Asserting first stops this case before the loop could index past the end of `expected`.
        ASSERT_EQ(branch.Parts(), static_cast<int>(expected.size()));
        for (int part = 0; part < branch.Parts(); ++part) {
            SCOPED_TRACE(part);
            const NodeCommand& command = expected[static_cast<std::size_t>(part)];
            EXPECT_EQ(branch.CommandOf(part), command);
            EXPECT_EQ(branch.KeyOf(part), NodeKey::Join(kRoot, command));
            // Every part is tagged with the account's own key, not with anything built from its
            // values.
            EXPECT_EQ(branch.TagOf(part), c.account.Key);
        }
        // Made in room that held a longer key, a key is still exactly itself.
        QString room(5000, QLatin1Char('x'));
        // Going from the last part down means a shorter key is often written right after a longer
        // one. Room starts at 5000 characters, more than any key here, so leftover characters
        // would show up.
        for (int part = branch.Parts() - 1; part >= 0; --part) {
            // `WriteKey` must replace all of `room`, not just overwrite its front, or the
            // comparison below fails on the tail.
            branch.WriteKey(part, room);
            EXPECT_EQ(room, NodeKey::Join(kRoot, expected[static_cast<std::size_t>(part)]));
        }
    }
}

}  // namespace
