// The key finder's memo gives exactly the answers of the walk it replaces. A stand-in cipher keeps
// the cases readable: a stored name "<seed>|<plain key>|<serial>" reads as its plain key under
// that seed only, and anything else does not read at all.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "TestSupport.h"
#include "core/CryptKeyMemo.h"

namespace {

using Outcome = CryptKeyMemo::Outcome;
using Transaction = platform::SettingsStore::Transaction;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");

// Builds a string from raw UTF-16 units, so lone surrogates such as 0xD801, which a string literal
// cannot hold, can be stored and looked up.
QString units(std::initializer_list<char16_t> list) {
    QString text;
    for (const char16_t unit : list) {
        text.append(QChar(unit));
    }
    return text;
}

// Owns a temporary store, a memo on it, and the cipher's state: the seed names must carry and a
// serial that makes each name unique; `reads` counts decipher calls made through `find`.
struct Fixture {
    explicit Fixture(int changesFollowed = CryptKeyMemo::kChangesFollowed)
        : changesFollowed(changesFollowed) {}

    TempStore temp;
    platform::SettingsStore& store = *temp.store;
    int changesFollowed;
    // Declared after `store` and `changesFollowed`, which it needs, so members initialise in a
    // workable order; a step can replace it to start with an empty memo.
    std::unique_ptr<CryptKeyMemo> memo = std::make_unique<CryptKeyMemo>(store, changesFollowed);
    int seed = 1;
    int serial = 0;
    int reads = 0;

    // A name reads only when it splits into exactly three parts on '|' and the first equals the
    // current seed: "1|PA_1|2" gives "PA_1" under seed 1 and nothing under seed 2; "1|broken" has
    // two parts and never reads.
    [[nodiscard]] std::optional<QString> decipher(const QString& stored) const {
        const QStringList parts = stored.split(QLatin1Char('|'));
        if (parts.size() != 3 || parts[0] != QString::number(seed)) {
            return std::nullopt;
        }
        return parts[1];
    }

    // A freshly enciphered name under the seed in use.
    QString encipher(const QString& plain) {
        // The pre-incremented serial gives every call a fresh name even for the same plain; a
        // plain holding '|' cannot read back, as "1|PASSWORD|1" under seed 1 becomes
        // "1|1|PASSWORD|1|n" with five parts.
        return QStringLiteral("%1|%2|%3").arg(seed).arg(plain).arg(++serial);
    }
    QString put(const QString& plain) {
        QString stored = encipher(plain);
        store.SaveSetting(kApp, kSection, stored, QStringLiteral("value of ") + plain);
        return stored;
    }
    void putRaw(const QString& stored) {
        store.SaveSetting(kApp, kSection, stored, QStringLiteral("raw"));
    }
    // The stored name of the n-th entry in listing order.
    [[nodiscard]] QString nth(size_t n) const {
        // Uses the store's listing order, the same order the walk follows.
        return store.GetAllSettings(kApp, kSection).at(n).first;
    }
    void removeNth(size_t n) { store.DeleteSetting(kApp, kSection, nth(n)); }
    // The key finder's save: the first match goes, a fresh name comes at the end.
    void save(const QString& plain) {
        // Keeps the look-up, the delete and the new name inside one transaction; if the assertion
        // fails, it returns from `save` alone, before any change.
        Transaction tx(store);
        const CryptKeyMemo::Answer found = find(plain);
        ASSERT_NE(found.outcome, Outcome::Undecipherable);
        if (found.outcome == Outcome::Found) {
            store.DeleteSetting(kApp, kSection, found.storedName);
        }
        put(plain);
        tx.commit();
    }

    // Inside a step: the memo learns what a group of changes did before the group ends.
    void expectLikeTheWalk(const QString& key) {
        // Called while the caller's transaction is still open, so the memo must reflect
        // uncommitted changes.
        const CryptKeyMemo::Answer remembered = find(key);
        const CryptKeyMemo::Answer literal = walk(key);
        EXPECT_EQ(remembered.outcome, literal.outcome) << key.toStdString();
        EXPECT_EQ(remembered.storedName, literal.storedName) << key.toStdString();
    }
    CryptKeyMemo::Answer find(const QString& key) {
        // Every decipher the memo asks for is counted, which the reads test below relies on.
        return memo->find(kApp, kSection, key, [this](const QString& stored) {
            ++reads;
            return decipher(stored);
        });
    }
    // The key finder without its memo: every name in listing order until one matches.
    [[nodiscard]] CryptKeyMemo::Answer walk(const QString& key) const {
        // Stops at the first name that does not decipher, even if a later one would match: for
        // "plain name" then "1|PASSWORD|2", PASSWORD gives `Undecipherable`. `NotFound` only
        // follows when every name reads and none matches.
        for (const auto& [stored, value] : store.GetAllSettings(kApp, kSection)) {
            const std::optional<QString> plain = decipher(stored);
            if (!plain) {
                return {Outcome::Undecipherable, {}};
            }
            if (plain->compare(key, Qt::CaseInsensitive) == 0) {
                return {Outcome::Found, stored};
            }
        }
        return {Outcome::NotFound, {}};
    }
};

// Keys looked up after every step, besides every stored name and its plain key.
const QStringList kProbes = {
    QStringLiteral("PASSWORD"),
    QStringLiteral("password"),
    QStringLiteral("PA_1"),
    QStringLiteral("pa_1"),
    QStringLiteral("PA_2"),
    QStringLiteral("LOCK_APP_MIN"),
    QStringLiteral("\u00C4RGER"),
    QStringLiteral("\u00E4rger"),
    QStringLiteral("\u00DF"),
    QStringLiteral("SS"),
    QStringLiteral("\U00010400"),
    QStringLiteral("\U00010428"),
    units({0xD801}),
    units({0xDC00, u'a'}),
    QStringLiteral("1|PASSWORD|1"),
    QString(),
    QStringLiteral("absent"),
};

using Step = std::function<void(Fixture&)>;

struct Case {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    std::vector<Step> steps;
};

// Lets gtest print a parameter by its name alone.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Copies the literals into a vector because the `initializer_list` does not outlive this call,
// while the returned step does.
Step putting(std::initializer_list<const char*> plains) {
    std::vector<QString> all;
    std::transform(plains.begin(), plains.end(), std::back_inserter(all),
                   [](const char* plain) { return QString::fromUtf8(plain); });
    return [all](Fixture& f) {
        for (const QString& plain : all) {
            f.put(plain);
        }
    };
}

// The same change made by another connection to the store, whose commit the memo must notice.
Step byAnotherConnection(std::function<void(platform::SettingsStore&, Fixture&)> change) {
    // Opens a second store on the same file for the change and closes it when the step ends; the
    // fixture's memo must still find out about the change through its own store.
    return [change = std::move(change)](Fixture& f) {
        platform::SettingsStore other(f.temp.path());
        change(other, f);
    };
}

class MemoMatchesTheWalk : public ::testing::TestWithParam<Case> {};

// Once as it follows each change, once as it forgets a section after every second change.
void runSteps(const std::vector<Step>& steps, int changesFollowed) {
    SCOPED_TRACE(changesFollowed);
    // A fresh fixture per run, so the second run also starts from an empty store.
    Fixture f(changesFollowed);
    int stepNumber = 0;
    for (const Step& step : steps) {
        step(f);
        ++stepNumber;
        // Besides the probes, every stored name and its plain key are tried; a name that does not
        // decipher adds an empty key.
        QStringList keys = kProbes;
        for (const auto& [stored, value] : f.store.GetAllSettings(kApp, kSection)) {
            keys << stored << f.decipher(stored).value_or(QString());
        }
        for (const QString& key : keys) {
            // Inside a transaction, as the key finder asks.
            Transaction tx(f.store);
            const CryptKeyMemo::Answer memo = f.find(key);
            tx.commit();
            const CryptKeyMemo::Answer walk = f.walk(key);
            EXPECT_EQ(memo.outcome, walk.outcome)
                << "step " << stepNumber << ", key " << key.toStdString();
            EXPECT_EQ(memo.storedName, walk.storedName)
                << "step " << stepNumber << ", key " << key.toStdString();
        }
    }
}

TEST_P(MemoMatchesTheWalk, AfterEveryStep) {
    // With the default `changesFollowed`, then with 2.
    runSteps(GetParam().steps, CryptKeyMemo::kChangesFollowed);
    runSteps(GetParam().steps, 2);
}

// Each case runs its steps in order, and after each step every key is compared between memo and
// walk.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoMatchesTheWalk,
    ::testing::Values(
        Case{
            "matchesInSeveralPlaces",
            {putting({"PASSWORD", "PA_1", "PA_2", "LOCK_APP_MIN"}),
             [](Fixture& f) { f.save(QStringLiteral("pa_1")); }, [](Fixture& f) { f.removeNth(0); },
             putting({"password"}), [](Fixture& f) { f.save(QStringLiteral("LOCK_APP_MIN")); }}},
        Case{"twoNamesThatMatch",
             {putting({"PA_1", "PASSWORD", "pa_1", "Pa_1"}), [](Fixture& f) { f.removeNth(0); },
              [](Fixture& f) { f.save(QStringLiteral("PA_1")); },
              [](Fixture& f) { f.removeNth(1); }}},
        Case{"aNameThatDoesNotDecipherBeforeTheMatch",
             {[](Fixture& f) { f.putRaw(QStringLiteral("plain name")); },
              putting({"PASSWORD", "PA_1"}), [](Fixture& f) { f.removeNth(0); },
              [](Fixture& f) { f.putRaw(QStringLiteral("1|broken")); }}},
        Case{"aNameThatDoesNotDecipherAfterTheMatch",
             {putting({"PASSWORD"}), [](Fixture& f) { f.putRaw(QStringLiteral("plain name")); },
              putting({"PA_1"}), [](Fixture& f) { f.removeNth(1); },
              [](Fixture& f) { f.putRaw(QStringLiteral("2|PA_2|7")); }}},
        Case{"aStoredNameAsTheKeyAndAPlainKeyThatIsAStoredName",
             {putting({"PASSWORD", "1|PASSWORD|1", "PA_1"}),
              [](Fixture& f) { f.save(QStringLiteral("PASSWORD")); }}},
        Case{"writesByAnotherConnection",
             {putting({"PASSWORD", "PA_1"}),
              byAnotherConnection([](platform::SettingsStore& other, Fixture& f) {
                  // Uses the fixture's seed and serial, so this name cannot clash with names the
                  // fixture makes.
                  other.SaveSetting(kApp, kSection, f.encipher(QStringLiteral("PA_2")),
                                    QStringLiteral("v"));
              }),
              byAnotherConnection([](platform::SettingsStore& other, Fixture& f) {
                  // The name is listed through the fixture's own store before the other connection
                  // deletes it.
                  other.DeleteSetting(kApp, kSection, f.nth(0));
                  other.SaveSetting(kApp, kSection, QStringLiteral("plain name"),
                                    QStringLiteral("v"));
              }),
              [](Fixture& f) { f.removeNth(2); },
              byAnotherConnection([](platform::SettingsStore& other, Fixture&) {
                  // The whole section goes, so the memo must drop every name it has seen there.
                  other.DeleteSection(kApp, kSection);
              }),
              putting({"PA_1"})}},
        Case{"aWriteByAnotherProcess",
             {putting({"PASSWORD", "PA_1"}),
              [](Fixture& f) {
                  // It adds names of its own ("key0", ...), which do not decipher.
                  QProcess writer;
                  writer.start(
                      QStringLiteral(STORE_WRITER_PATH),
                      {f.temp.path(), kSection, QStringLiteral("3"), QStringLiteral("append")});
                  // Waits up to 60000 ms for the writer; a timeout or a non-zero exit ends the
                  // step with a failure.
                  ASSERT_TRUE(writer.waitForFinished(60000));
                  ASSERT_EQ(writer.exitCode(), 0);
              },
              [](Fixture& f) { f.removeNth(2); }}},
        Case{"rolledBackSaves",
             {putting({"PASSWORD", "PA_1", "PA_2"}),
              [](Fixture& f) {
                  // Never committed: the step ends with `tx` still open, and the checks in
                  // `runSteps` come after it has gone.
                  Transaction tx(f.store);
                  f.save(QStringLiteral("PA_1"));
                  f.removeNth(0);
                  f.putRaw(QStringLiteral("plain name"));
                  f.put(QStringLiteral("PASSWORD"));
                  // Checked inside the open transaction, where the entry has been removed, a raw
                  // name added, and PASSWORD saved again.
                  f.expectLikeTheWalk(QStringLiteral("PASSWORD"));
                  f.expectLikeTheWalk(QStringLiteral("PA_2"));
              },
              [](Fixture& f) {
                  Transaction outer(f.store);
                  f.save(QStringLiteral("PA_2"));
                  {
                      // Leaves scope without a commit, while `outer` commits.
                      Transaction inner(f.store);
                      f.removeNth(0);
                      f.put(QStringLiteral("PA_3"));
                      f.expectLikeTheWalk(QStringLiteral("PA_3"));
                  }
                  outer.commit();
              },
              [](Fixture& f) {
                  // Listed for the first time inside a group that is then rolled back.
                  f.memo = std::make_unique<CryptKeyMemo>(f.store, f.changesFollowed);
                  Transaction tx(f.store);
                  f.put(QStringLiteral("PA_4"));
                  f.expectLikeTheWalk(QStringLiteral("PA_4"));
              },
              putting({"PA_4"})}},
        Case{"aChangedSeed",
             {putting({"PASSWORD", "PA_1"}), [](Fixture& f) { f.seed = 2; },
              putting({"PA_1", "PA_2"}), [](Fixture& f) { f.removeNth(0); },
              [](Fixture& f) { f.removeNth(0); }, [](Fixture& f) { f.seed = 1; },
              putting({"PASSWORD"}), [](Fixture& f) { f.seed = 2; }}},
        Case{
            "aChangedSeedUnderWhichTheFirstNameAloneDeciphers",
            {putting({"PASSWORD"}), [](Fixture& f) { f.putRaw(QStringLiteral("2|USER_NAME|100")); },
             putting({"PA_1"}), [](Fixture& f) { f.removeNth(0); }, [](Fixture& f) { f.seed = 2; },
             putting({"PA_2"}), [](Fixture& f) { f.seed = 1; }, [](Fixture& f) { f.removeNth(0); },
             [](Fixture& f) { f.seed = 2; }}},
        Case{"sectionAndApplicationDeleted",
             {putting({"PASSWORD", "PA_1"}),
              [](Fixture& f) { f.store.DeleteSection(kApp, QStringLiteral("ANN_security")); },
              putting({"PA_1", "PASSWORD"}), [](Fixture& f) { f.store.DeleteApplication(kApp); },
              putting({"PA_2"})}},
        Case{"caseAndCharactersBeyondLatin",
             {putting({"\u00E4rger", "\u00DF", "ss", "\U00010428", "PASSWORD"}),
              [](Fixture& f) {
                  f.put(units({0xD801}));
                  f.put(units({0xDC00, u'A'}));
                  f.put(QString());
              },
              [](Fixture& f) { f.removeNth(0); }}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Exactly the comparison of the walk: QString::compare without regard to case.
TEST(CaselessForm, IsEqualExactlyWhenTheTextsCompareEqual) {
    // Covers several kinds of text: sharp s and its capital forms, the three sigmas, dotted and
    // dotless i, a Kelvin sign, surrogate pairs, lone and doubled surrogates, a pair split by a
    // letter, and the empty string.
    const QStringList texts = {QStringLiteral("PASSWORD"),
                               QStringLiteral("password"),
                               QStringLiteral("Password "),
                               QStringLiteral("\u00C4rger"),
                               QStringLiteral("\u00E4RGER"),
                               QStringLiteral("\u00DF"),
                               QStringLiteral("SS"),
                               QStringLiteral("ss"),
                               QStringLiteral("\u1E9E"),
                               QStringLiteral("\u03A3"),
                               QStringLiteral("\u03C3"),
                               QStringLiteral("\u03C2"),
                               QStringLiteral("\u0130"),
                               QStringLiteral("i"),
                               QStringLiteral("I"),
                               QStringLiteral("\U00010400"),
                               QStringLiteral("\U00010428"),
                               units({0xD801}),
                               units({0xD801, 0xD801}),
                               units({0xDC00}),
                               units({0xDC28}),
                               units({0xD801, u'x', 0xDC00}),
                               QStringLiteral("\u212A"),
                               QStringLiteral("k"),
                               QString()};
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            // Checked over all 625 ordered pairs of the 25 texts, so the memo's key form must
            // agree with `compare` in both directions.
            EXPECT_EQ(CryptKeyMemo::caselessForm(a) == CryptKeyMemo::caselessForm(b),
                      a.compare(b, Qt::CaseInsensitive) == 0)
                << a.toStdString() << " / " << b.toStdString();
        }
    }
}

// Remembering is what makes a look-up cheap: it deciphers the first name again and the names it
// has not met yet, and starts over only when another connection has committed.
TEST(CryptKeyMemo, ALookUpDeciphersOnlyTheFirstNameAndNewOnes) {
    Fixture f;
    for (int i = 0; i < 100; ++i) {
        f.put(QStringLiteral("PA_%1").arg(i));
    }
    // Resets the counter, runs the look-up and returns how many names it deciphered.
    const auto readsFor = [&f](const std::function<void()>& lookUp) {
        f.reads = 0;
        lookUp();
        return f.reads;
    };
    const auto find = [&f](const QString& key) { return [&f, key] { f.find(key); }; };
    // The memo is still empty, and PA_99 is the last of 100 names, so all 100 are read.
    EXPECT_EQ(readsFor(find(QStringLiteral("PA_99"))), 100);
    // Only the first name is read again.
    EXPECT_EQ(readsFor(find(QStringLiteral("PA_99"))), 1);
    // The save's look-up finds PA_50 with one read; it then deletes that name and appends a new
    // one.
    EXPECT_EQ(readsFor([&f] { f.save(QStringLiteral("PA_50")); }), 1);
    // Two reads: the first name, and PA_50's new name, which the memo has not met yet.
    EXPECT_EQ(readsFor(find(QStringLiteral("absent"))), 2);
    {
        Transaction tx(f.store);
        f.save(QStringLiteral("PA_51"));
        f.put(QStringLiteral("PA_100"));
        // Three reads: the first name, PA_51's new name and PA_100, which are both new to the
        // memo.
        EXPECT_EQ(readsFor(find(QStringLiteral("PA_100"))), 3);
    }
    // After the transaction leaves scope without a commit, only the first name is read again.
    EXPECT_EQ(readsFor(find(QStringLiteral("PA_51"))), 1);
    platform::SettingsStore other(f.temp.path());
    other.SaveSetting(kApp, QStringLiteral("MSG"), QStringLiteral("COMMAND"), QStringLiteral("x"));
    // A commit by another connection, even to a different section, makes the memo start over and
    // read all 100 names.
    EXPECT_EQ(readsFor(find(QStringLiteral("PA_1"))), 100);
}

}  // namespace
