/*
 * Tests accounts::WorkOnAccountEntries, which takes a list of entries, an optional work set-up and
 * a visit for each entry. namingWork nests three lambdas: a set-up returns a maker, and the maker
 * returns the work for one entry. That work returns the text and key name joined, with the id of
 * the thread it ran on, or throws at the key "PA_<failAt>". The tests check three things: visits
 * come in list order with a result made off the calling thread; an error from the work arrives
 * after the entries before it; an empty set-up leaves each result empty.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <any>
#include <stdexcept>
#include <thread>

#include "accounts/AccountEntriesWork.h"

namespace {

// Entry i has the text "text i", wrapped in a SecretText, and the key name "PA_i", so entry 3 is
// ("text 3", "PA_3").
std::vector<AccountEntryText> entries(int count) {
    std::vector<AccountEntryText> list;
    for (int i = 0; i < count; ++i) {
        list.push_back({platform::SecretText(QStringLiteral("text %1").arg(i)),
                        QStringLiteral("PA_%1").arg(i)});
    }
    return list;
}

// Work that names the thread it ran on, and fails at the account `failAt`.
accounts::AccountWorkSetUp namingWork(int failAt = -1) {
    // Each layer captures failAt by value, so the lambdas outlive this call. With the default -1,
    // no key equals "PA_-1" and the work never throws.
    return [failAt] {
        return accounts::AccountWorkMaker([failAt]() -> accounts::AccountWork {
            return [failAt](const QString& text, const QString& keyName) -> std::any {
                if (keyName == QStringLiteral("PA_%1").arg(failAt)) {
                    throw std::runtime_error("work failed");
                }
                return std::pair(text + QLatin1Char('/') + keyName, std::this_thread::get_id());
            };
        });
    };
}

TEST(AccountEntriesWork, VisitsEveryEntryInOrderWithWhatItsWorkMadeOnAnotherThread) {
    const std::vector<AccountEntryText> list = entries(500);
    QStringList visited;
    int madeElsewhere = 0;
    accounts::WorkOnAccountEntries(
        list, namingWork(), [&](const QString& text, const QString& keyName, std::any& made) {
            // The any_cast to a reference throws std::bad_any_cast unless the result is exactly
            // this pair type.
            const auto& [what, thread] = std::any_cast<std::pair<QString, std::thread::id>&>(made);
            EXPECT_EQ(what, text + QLatin1Char('/') + keyName);
            madeElsewhere += thread != std::this_thread::get_id() ? 1 : 0;
            visited << keyName;
        });
    ASSERT_EQ(visited.size(), 500);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(visited.at(i), QStringLiteral("PA_%1").arg(i));
    }
    EXPECT_EQ(madeElsewhere, 500);
}

TEST(AccountEntriesWork, AnErrorOfTheWorkComesInItsAccountsTurn) {
    const std::vector<AccountEntryText> list = entries(300);
    int visits = 0;
    EXPECT_THROW(
        accounts::WorkOnAccountEntries(
            list, namingWork(137), [&](const QString&, const QString&, std::any&) { ++visits; }),
        std::runtime_error);
    // The work throws at PA_137, so entries 0 to 136, 137 visits, come before the error is
    // rethrown.
    EXPECT_EQ(visits, 137);
}

TEST(AccountEntriesWork, WithoutWorkEveryEntryIsVisitedAsItIs) {
    const std::vector<AccountEntryText> list = entries(3);
    QStringList visited;
    // With an empty set-up no work runs, so each result reaches the visit empty.
    accounts::WorkOnAccountEntries(list, {},
                                   [&](const QString& text, const QString&, std::any& made) {
                                       EXPECT_FALSE(made.has_value());
                                       visited << text;
                                   });
    EXPECT_EQ(visited, QStringList({"text 0", "text 1", "text 2"}));
}

}  // namespace
