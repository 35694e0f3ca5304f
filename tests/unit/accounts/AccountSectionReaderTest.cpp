/*
 * Checks accounts::ReadAccountSection against a literal step-by-step reading of the same stored
 * section. Each ReadCase fills a SectionBuilder and writes the section. The section is then read
 * literally, by walking or through GetCryptSetting, and read with the reader, each time after
 * restartUtil. The test expects the same handed entries and the same error number, source and
 * description. A second parameterised test adds work on each account and checks three things: the
 * work is set up at most once, it runs off the calling thread, and it runs on exactly what is
 * handed over. Further tests cover errors from the work or the visit, the corrupt-data wording,
 * and a section changed by another store during a reading.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "SectionBuilder.h"
#include "TestSupport.h"
#include "accounts/AccountSectionReader.h"
#include "core/CipherConstants.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

// Prints each handed entry as its key and the first 60 characters of its text, then the error
// fields if the reading failed. A failing comparison therefore shows both readings side by side.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    for (const auto& [text, key] : r.handed) {
        os << "\n  [" << qPrintable(key) << "] " << qPrintable(text.left(60));
    }
    if (r.failed) {
        os << "\n  error " << r.number << " " << qPrintable(r.source) << ": "
           << qPrintable(r.description);
    }
    return os;
}

namespace {

const QString kSection = QStringLiteral("ann_SECURITY");

// Both %1 are filled with i as four zero-padded digits, so account(7) starts "PA_20240101120007".
// The text holds the stored field separator and the {vbCrLf} line-break marker inside the notes.
QString account(int i) {
    return QStringLiteral(
               "PA_2024010112%1\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6PA_Notes_x%1 "
               "note {vbCrLf} line")
        .arg(i, 4, 10, QLatin1Char('0'));
}

// An account text as deciphering gives it back: the separator's "ñÑ¶" reads as a no-break space.
QString accountAsRead(int i) {
    // Example: account(3) and accountAsRead(3) differ only where each separator's last three
    // characters became U+00A0.
    return account(i).replace(QStringLiteral("\u00F1\u00D1\u00B6"), QStringLiteral("\u00A0"));
}

// Gives the same name that account(i) starts with, so accountKey(12) is "PA_20240101120012".
QString accountKey(int i) {
    return QStringLiteral("PA_2024010112%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Ten settings of the user first, then accounts, as the account store leaves a section.
void userSettings(SectionBuilder& b) {
    // Writes five settings, each valued "value of " followed by its name; for example, USER_NAME
    // holds "value of USER_NAME".
    for (const char* key :
         {"USER_NAME", "PASSWORD", "IS_ADMIN", "PASS_SPCL_CHARS", "LOCK_APP_MIN"}) {
        b.entry(QString::fromLatin1(key), QStringLiteral("value of ") + QString::fromLatin1(key));
    }
}

struct ReadCase {
    // The label PrintTo shows as the name of the instantiated case.
    const char* what;
    std::function<void(SectionBuilder&)> fill;
    // Whether the reading threads read every account handed over: not one whose answer is
    // another entry's value, nor one that a name not deciphering answers with "".
    bool allWorked = true;
};

// What the work on one account was given, and on which thread.
struct WorkedOn {
    QString text;
    QString keyName;
    std::thread::id thread;
};

// The reading with work on the accounts: what is handed over, what the work gave for each
// (nothing where it did not run), and how often its set-up ran.
struct WorkedReading {
    Reading reading;
    // Holds one slot per handed entry, in the same order; a slot is nullopt where the made value
    // held no WorkedOn.
    std::vector<std::optional<WorkedOn>> made;
    // Counts calls of the outer set-up lambda; each test expects at most one.
    int setUps = 0;
};

// The set-up counts its own calls, and its work records text, key and thread in a WorkedOn. The
// visit stores what it was handed, plus the WorkedOn if there is one. An AppError is copied into
// the Reading, so a failed reading keeps its partial results for comparison.
WorkedReading readWithWork(const QString& section) {
    WorkedReading r;
    try {
        accounts::ReadAccountSection(
            *goUtil, section,
            [&r] {
                ++r.setUps;
                return [] {
                    return [](const QString& text, const QString& keyName) {
                        return std::any(WorkedOn{text, keyName, std::this_thread::get_id()});
                    };
                };
            },
            [&r](const QString& text, const QString& keyName, std::any& made) {
                r.reading.handed.emplace_back(text, keyName);
                // The pointer form of any_cast returns null instead of throwing when made is empty
                // or holds another type.
                const auto* worked = std::any_cast<WorkedOn>(&made);
                r.made.push_back(worked == nullptr ? std::nullopt : std::optional(*worked));
            });
    } catch (const AppError& e) {
        r.reading.failed = true;
        r.reading.number = e.number();
        r.reading.source = e.source();
        r.reading.description = e.description();
    }
    return r;
}

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class ReaderMatchesTheReadingSteps : public ::testing::TestWithParam<ReadCase> {
protected:
    UtilFixture f;
};

// On a mismatch, handed and failed print both readings. The reader must also raise the very error
// number, source and description that the literal steps raise.
void expectSame(const Reading& literal, const Reading& reader) {
    EXPECT_EQ(reader.handed, literal.handed) << "literal:" << literal << "\nreader:" << reader;
    EXPECT_EQ(reader.failed, literal.failed) << "literal:" << literal << "\nreader:" << reader;
    EXPECT_EQ(reader.number, literal.number);
    EXPECT_EQ(reader.source, literal.source);
    EXPECT_EQ(reader.description, literal.description);
}

TEST_P(ReaderMatchesTheReadingSteps, OnTheSameSection) {
    SectionBuilder b;
    GetParam().fill(b);
    b.write(f.util(), kSection);

    // Each starts with a cipher whose seed is not set up yet, as at the start of a run.
    restartUtil();
    const Reading literal = readLiterally(kSection, ReadBy::Walking);
    restartUtil();
    const Reading reader = readWithReader(kSection);
    expectSame(literal, reader);
    restartUtil();
    // The literal reading through GetCryptSetting must agree with the walking one, so both literal
    // paths agree with the reader.
    expectSame(literal, readLiterally(kSection, ReadBy::GetCryptSetting));

    // A seed override inside the valid range is replaced, as the reading steps replace it.
    goUtil->setMySeed(CipherConstants::kSeedMin + 1);
    expectSame(literal, readWithReader(kSection));
}

// The same reading with work on each account: the work runs once an account, off the calling
// thread, on what is then handed over with its result.
TEST_P(ReaderMatchesTheReadingSteps, WithWorkOnEachAccount) {
    SectionBuilder b;
    GetParam().fill(b);
    b.write(f.util(), kSection);
    restartUtil();
    const Reading literal = readLiterally(kSection, ReadBy::Walking);
    restartUtil();
    const WorkedReading worked = readWithWork(kSection);
    expectSame(literal, worked.reading);
    // There is at most one set-up per reading, and exactly one once any account is handed. A
    // section without accounts may skip setting up work.
    EXPECT_LE(worked.setUps, 1);
    if (!literal.handed.empty()) {
        EXPECT_EQ(worked.setUps, 1);
    }
    // The visit pushes one slot for each handed entry, so the two sizes must match.
    ASSERT_EQ(worked.made.size(), worked.reading.handed.size());
    for (std::size_t i = 0; i < worked.made.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<WorkedOn>& made = worked.made[i];
        // A missing result is allowed only in cases marked allWorked false.
        if (!made) {
            EXPECT_FALSE(GetParam().allWorked) << "not worked on";
            continue;
        }
        EXPECT_EQ(made->text, worked.reading.handed[i].first);
        EXPECT_EQ(made->keyName, worked.reading.handed[i].second);
        // The work must have run on a thread other than the test's.
        EXPECT_NE(made->thread, std::this_thread::get_id());
    }
}

const std::vector<ReadCase> kReadCases = {
    {"an absent section", [](SectionBuilder&) {}},
    {"settings only", userSettings},
    {"settings then accounts",
     [](SectionBuilder& b) {
         userSettings(b);
         for (int i = 0; i < 5; ++i) {
             b.entry(accountKey(i), account(i));
         }
     }},
    {"accounts among settings, names in any case",
     [](SectionBuilder& b) {
         // Names around the PA_ prefix: lower and mixed case, shorter than the prefix, the prefix
         // not at the start, and the bare prefix. Reader and literal reading must agree on which
         // of these are accounts.
         b.entry(QStringLiteral("pa_lower"), QStringLiteral("lower-case account"));
         b.entry(QStringLiteral("PASSWORD"), QStringLiteral("secret"));
         b.entry(QStringLiteral("Pa_Mixed"), QStringLiteral("mixed-case account"));
         b.entry(QStringLiteral("PA"), QStringLiteral("too short to be an account"));
         b.entry(QStringLiteral("XPA_1"), QStringLiteral("not an account"));
         b.entry(QStringLiteral("PA_"), QStringLiteral("the bare prefix"));
     }},
    {"names holding the marker twice, or none",
     [](SectionBuilder& b) {
         // The first name holds the marker inside it, the second is longer and has none, and the
         // third starts with it.
         b.entry(QStringLiteral("PA_A\u00DE\u00F1B"), QStringLiteral("cut at the last marker"));
         b.entry(QStringLiteral("PA_20240101120000XY"), QStringLiteral("too long for a marker"));
         b.entry(QStringLiteral("\u00DE\u00F1PA_1"), QStringLiteral("marker first"));
     }},
    {"blank and empty values",
     [](SectionBuilder& b) {
         // A blank value, an empty value, and one with blanks outside and a no-break space inside
         // test that both readings trim alike.
         b.entry(QStringLiteral("PA_1"), QStringLiteral("   "));
         b.emptyValue(QStringLiteral("PA_2"));
         b.entry(QStringLiteral("PA_3"), QStringLiteral(" kept \u00A0 inner "));
     }},
    {"an undeciphered name after the accounts",
     [](SectionBuilder& b) {
         userSettings(b);
         b.entry(accountKey(1), account(1));
         b.entry(accountKey(2), account(2));
         // The undeciphered name sits between accounts; allWorked is false for this case.
         b.badName();
         b.entry(accountKey(3), account(3));
     },
     false},
    {"an undeciphered name first",
     [](SectionBuilder& b) {
         b.badName();
         b.entry(accountKey(1), account(1));
     },
     false},
    {"an undeciphered name among settings only",
     [](SectionBuilder& b) {
         userSettings(b);
         b.badName();
     }},
    {"a value failing the integrity test",
     [](SectionBuilder& b) {
         b.entry(accountKey(1), account(1));
         // The middle account's value is damaged, so the reading fails after account 1 and account
         // 3 is never reached.
         b.badValue(accountKey(2));
         b.entry(accountKey(3), account(3));
     }},
    {"a value that is no enciphered text",
     [](SectionBuilder& b) {
         b.entry(accountKey(1), account(1));
         b.malformedValue(accountKey(2));
     }},
    {"a damaged setting, never read",
     [](SectionBuilder& b) {
         // A damaged value under a setting's name, ahead of a good account; both readings must
         // agree on whether it stops them.
         b.badValue(QStringLiteral("PASSWORD"));
         b.entry(accountKey(1), account(1));
     }},
    {"a damaged value before an undeciphered name",
     [](SectionBuilder& b) {
         b.badValue(accountKey(1));
         b.badName();
     },
     false},
    {"a setting named after an account's stored name, after it",
     [](SectionBuilder& b) {
         b.entry(accountKey(1), account(1));
         b.entry(accountKey(2), account(2));
         // This setting is named after the stored name of entry 0, so a look-up by that name can
         // answer with this value instead of the account's.
         b.namedAfter(0, QStringLiteral("the other entry's value"));
     },
     false},
    {"a setting named after an account's stored name, before it",
     [](SectionBuilder& b) {
         b.namedAfter(2, QStringLiteral("read instead"));
         b.entry(accountKey(1), account(1));
         b.entry(accountKey(2), account(2));
     },
     false},
    {"two settings named after the same stored name",
     [](SectionBuilder& b) {
         b.entry(accountKey(1), account(1));
         b.namedAfter(0, QStringLiteral("the first match"));
         b.namedAfter(0, QStringLiteral("the second match"));
     },
     false},
    {"a setting named after a stored name, behind an undeciphered name",
     [](SectionBuilder& b) {
         b.entry(accountKey(1), account(1));
         b.badName();
         b.namedAfter(0, QStringLiteral("never reached"));
     },
     false},
    {"a damaged setting named after a stored name",
     [](SectionBuilder& b) {
         b.entry(accountKey(1), account(1));
         b.entry(accountKey(2), account(2));
         // The third argument damages this setting's value, and it shares a stored name with entry
         // 1.
         b.namedAfter(1, QStringLiteral("damaged"), true);
         b.entry(accountKey(3), account(3));
     },
     false},
    {"hundreds of accounts, a damaged value late among them",
     [](SectionBuilder& b) {
         userSettings(b);
         for (int i = 0; i < 700; ++i) {
             // The damaged value is account 650 of 700, so the failure comes after 650 accounts
             // are handed.
             if (i == 650) {
                 b.badValue(accountKey(i));
             } else {
                 b.entry(accountKey(i), account(i));
             }
         }
     }},
    {"hundreds of accounts, an undeciphered name late among them",
     [](SectionBuilder& b) {
         for (int i = 0; i < 700; ++i) {
             b.entry(accountKey(i), account(i));
             // The undeciphered name follows account 600, so 601 accounts come before it.
             if (i == 600) {
                 b.badName();
             }
         }
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Sections, ReaderMatchesTheReadingSteps, ::testing::ValuesIn(kReadCases));

// An error of the work on one account among hundreds is raised in that account's turn, after
// every account before it is handed over.
TEST(AccountSectionReader, AnErrorOfTheWorkIsRaisedInItsTurn) {
    UtilFixture f;
    SectionBuilder b;
    for (int i = 0; i < 300; ++i) {
        b.entry(accountKey(i), account(i));
    }
    b.write(f.util(), kSection);
    std::vector<QString> handed;
    try {
        accounts::ReadAccountSection(
            f.util(), kSection,
            [] {
                return [] {
                    return [](const QString&, const QString& keyName) {
                        // The work throws on account 200's turn, after accounts 0 to 199 were
                        // visited with their results.
                        if (keyName == accountKey(200)) {
                            throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("work"),
                                           QStringLiteral("no work for 200"));
                        }
                        return std::any(keyName);
                    };
                };
            },
            [&](const QString&, const QString& keyName, std::any& made) {
                EXPECT_EQ(std::any_cast<QString>(made), keyName);
                handed.push_back(keyName);
            });
        // Reached only if ReadAccountSection returned normally despite the throwing work.
        ADD_FAILURE() << "the work's error was swallowed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("no work for 200"));
    }
    ASSERT_EQ(handed.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(handed[static_cast<std::size_t>(i)], accountKey(i));
    }
}

TEST(AccountSectionReader, AnErrorOfTheVisitStopsTheReading) {
    UtilFixture f;
    SectionBuilder b;
    for (int i = 0; i < 300; ++i) {
        b.entry(accountKey(i), account(i));
    }
    b.write(f.util(), kSection);
    int handed = 0;
    try {
        // This overload takes only a visit; the visit throws on its third call.
        accounts::ReadAccountSection(f.util(), kSection, [&](const QString&, const QString&) {
            if (++handed == 3) {
                throw AppError(ErrNum::InvalidProcedureCall, QStringLiteral("visit"),
                               QStringLiteral("stop here"));
            }
        });
        ADD_FAILURE() << "the visit's error was swallowed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("stop here"));
    }
    // No visit follows the one that threw.
    EXPECT_EQ(handed, 3);
}

}  // namespace

namespace {

struct SignalCase {
    const char* what;
    std::function<void(SectionBuilder&)> fill;
    // Whether the error description must carry the GetCryptSetting wording.
    bool corrupt;
};

TEST(AccountSectionReader, OnlyAValueThatDoesNotDecipherCarriesTheCorruptDataSignal) {
    const std::vector<SignalCase> cases = {
        {"failing the integrity test", [](SectionBuilder& b) { b.badValue(accountKey(2)); }, true},
        {"no enciphered text", [](SectionBuilder& b) { b.malformedValue(accountKey(2)); }, true},
        {"a name that does not decipher", [](SectionBuilder& b) { b.badName(); }, false},
    };
    for (const SignalCase& c : cases) {
        // Each case starts a fresh fixture and writes account 1 first, so exactly one account is
        // handed before the failing entry.
        UtilFixture f;
        SectionBuilder b;
        b.entry(accountKey(1), account(1));
        c.fill(b);
        b.write(f.util(), kSection);
        const Reading r = readWithReader(kSection);
        ASSERT_TRUE(r.failed) << c.what;
        EXPECT_EQ(r.handed.size(), 1u) << c.what;
        // The search for the function name ignores case. A value that fails carries this text; a
        // name that fails to decipher does not.
        EXPECT_EQ(r.description.contains(QStringLiteral("public function getcryptsetting"),
                                         Qt::CaseInsensitive),
                  c.corrupt)
            << c.what << ": " << qPrintable(r.description);
    }
}

}  // namespace

namespace {

// Another process rewrites one account, deletes another and adds a third while the reader
// hands over the first: each answer is one that reading before or after that write gives, and
// the reader itself writes nothing.
TEST(AccountSectionReader, ASectionChangedByAnotherProcessMeanwhile) {
    UtilFixture f;
    SectionBuilder b;
    userSettings(b);
    for (int i = 0; i < 200; ++i) {
        b.entry(accountKey(i), account(i));
    }
    b.write(f.util(), kSection);
    std::vector<QString> storedNames;
    // The indexes below assume that stored order follows the order written: five settings, then
    // accounts 0 to 199, so index 155 is account 150.
    for (const auto& [name, value] : f.store().GetAllSettings(kApp, kSection)) {
        storedNames.push_back(name);
    }
    const QString& rewritten = storedNames[5 + 150];
    const QString& deleted = storedNames[5 + 160];

    // A second SettingsStore on the temp path, separate from the one the reader goes through.
    platform::SettingsStore other(f.temp.path());
    std::vector<platform::SettingPair> leftByOther;
    std::vector<std::pair<QString, QString>> handed;
    accounts::ReadAccountSection(f.util(), kSection, [&](const QString& text, const QString& key) {
        // The other store writes only during the first visit, while the reader is still early in
        // the section.
        if (handed.empty()) {
            other.SaveSetting(kApp, kSection, rewritten,
                              f.util().Encode(QStringLiteral("changed")));
            other.DeleteSetting(kApp, kSection, deleted);
            // The added account's name is enciphered from its padded key name, as the writer
            // stores names. It is not expected among the 200 handed.
            other.SaveSetting(kApp, kSection,
                              f.util().Encode(modUtil::PaddedKeyName(accountKey(999))),
                              f.util().Encode(account(999)));
            // Snapshot after the other store's writes. The section must end exactly like this,
            // which shows the reader wrote nothing.
            leftByOther = other.GetAllSettings(kApp, kSection);
        }
        handed.emplace_back(key, text);
    });

    // The deleted account is still visited, and the added one is not.
    ASSERT_EQ(handed.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        const auto& [key, text] = handed[static_cast<size_t>(i)];
        EXPECT_EQ(key, accountKey(i));
        // Account 150 reads as before or as "changed", and account 160 as before or as empty,
        // depending on when its value was read.
        if (i == 150) {
            EXPECT_TRUE(text == accountAsRead(i) || text == QStringLiteral("changed"))
                << qPrintable(text);
        } else if (i == 160) {
            EXPECT_TRUE(text == accountAsRead(i) || text.isEmpty()) << qPrintable(text);
        } else {
            EXPECT_EQ(text, accountAsRead(i));
        }
    }
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection), leftByOther);
}

}  // namespace
