/*
 * Tests how SettingsStore matches and keeps application, section and key names. Matching ignores
 * case for the Latin letters tested, and a name keeps its first spelling. Any UTF-16 text survives
 * unchanged as a value and as a name, including lone surrogates, an embedded NUL and long strings.
 * An empty value is kept apart from a missing one, and names that look like paths or SQL stay
 * plain names. Each test gets a fresh TempStore through the StoreNames fixture, and the
 * parameterized suites reuse that fixture through multiple inheritance.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include <initializer_list>
#include <ostream>

#include "TestSupport.h"

namespace {

using platform::SettingPair;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString kApp = QStringLiteral("arkelo");

class StoreNames : public ::testing::Test {
protected:
    // Declared before store, so the TempStore already exists when the reference to its store is
    // bound.
    TempStore temp;
    platform::SettingsStore& store = *temp.store;
};

struct FoldCase {
    const char* written;
    const char* asked;
};

class LatinFolding : public StoreNames, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(LatinFolding, KeySectionAndApplicationMatchInEitherCaseAndKeepTheirFirstSpelling) {
    const FoldCase& c = GetParam();
    const QString written = QString::fromUtf8(c.written);
    const QString asked = QString::fromUtf8(c.asked);
    // The same text serves as application, section and key, so one case checks all three kinds of
    // name.
    store.SaveSetting(written, written, written, QStringLiteral("first"));

    EXPECT_EQ(store.GetSetting(asked, asked, asked), QStringLiteral("first"));

    // Saving under the other case overwrites the first row, which keeps its written spelling in
    // both listings.
    store.SaveSetting(asked, asked, asked, QStringLiteral("second"));
    EXPECT_THAT(store.GetAllSettings(written, written),
                ElementsAre(SettingPair(written, QStringLiteral("second"))));
    EXPECT_THAT(store.GetAllSections(asked), ElementsAre(written));

    // Deletes given in the other case still reach the key and then the application.
    store.DeleteSetting(asked, asked, asked);
    EXPECT_THAT(store.GetAllSettings(written, written), IsEmpty());
    store.DeleteApplication(asked);
    EXPECT_THAT(store.GetAllSections(written), IsEmpty());
}

// Each pair must fold to the same name. The pairs run in both directions, and the fourth one also
// upper-cases ñ in the asked name.
INSTANTIATE_TEST_SUITE_P(Cases, LatinFolding,
                         ::testing::Values(FoldCase{"ÄRGER", "ärger"}, FoldCase{"ärger", "ÄRGER"},
                                           FoldCase{"PASSWORDÞñAAA", "passwordþñaaa"},
                                           FoldCase{"passwordþñaaa", "PASSWORDÞÑAAA"},
                                           FoldCase{"ÉTÉ À ÇA", "été à ça"}, FoldCase{"ÆØÅ", "æøå"},
                                           FoldCase{"Users", "USERS"}));

// Only case is folded away: ä stays apart from a and ñ from n, which gives four entries, while
// lookups can still change the case.
TEST_F(StoreNames, NamesThatDifferBeyondCaseStayApart) {
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("ärger"), QStringLiteral("1"));
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("arger"), QStringLiteral("2"));
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("ÞñA"), QStringLiteral("3"));
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("ÞnA"), QStringLiteral("4"));
    EXPECT_EQ(store.GetAllSettings(kApp, QStringLiteral("S")).size(), 4U);
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("s"), QStringLiteral("ÄRGER")),
              QStringLiteral("1"));
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("s"), QStringLiteral("ARGER")),
              QStringLiteral("2"));
}

// Builds text from raw UTF-16 code units, which is how the lone and reversed surrogates below are
// made; a universal character name for a surrogate is ill-formed in C++ source.
QString units(std::initializer_list<char16_t> list) {
    QString text;
    for (const char16_t unit : list) {
        text.append(QChar(unit));
    }
    return text;
}

// Puts U+0000 in the middle of the text as a character of its own, between two runs of letters.
QString withNul() {
    QString text = QStringLiteral("before");
    text.append(QChar(u'\0'));
    text.append(QStringLiteral("after"));
    return text;
}

struct TextCase {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    QString text;
};

// Prints only the case name, which keeps gtest from trying to print the QString.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryCharacter : public StoreNames, public ::testing::WithParamInterface<TextCase> {};

// The text is stored once as a value under plain names, and once as section, key and value
// together.
TEST_P(EveryCharacter, SurvivesAsValueAndAsName) {
    const TextCase& c = GetParam();
    const QString& text = c.text;
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("k"), text);
    store.SaveSetting(kApp, text, text, text);

    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("S"), QStringLiteral("k")), text);
    EXPECT_EQ(store.GetSetting(kApp, text, text), text);
    EXPECT_THAT(store.GetAllSettings(kApp, text), ElementsAre(SettingPair(text, text)));
    // Sections are listed in the order they were created, so S comes before the tested text.
    EXPECT_THAT(store.GetAllSections(kApp), ElementsAre(QStringLiteral("S"), text));

    // Read back through a fresh connection, so nothing is answered from memory.
    const platform::SettingsStore again(temp.path());
    EXPECT_EQ(again.GetSetting(kApp, text, text), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryCharacter,
    ::testing::Values(
        TextCase{"latin1Markers", QStringLiteral("a\u00A0b\u00B6c\u00D1d\u00DEe\u00F1f")},
        TextCase{"latin1All",
                 [] {
                     QString s;
                     // All 96 characters from U+00A0 to U+00FF; char16_t can hold 0x100, so the
                     // loop ends.
                     for (char16_t c = 0xA0; c <= 0xFF; ++c) {
                         s.append(QChar(c));
                     }
                     return s;
                 }()},
        TextCase{"emoji", QStringLiteral("key \U0001F511 lock \U0001F512")},
        TextCase{"emojiAlone", QStringLiteral("\U0001F600")},
        TextCase{"combiningMarks", QStringLiteral("e\u0301 a\u0308\u0304 \u0915\u094D")},
        TextCase{"loneHighSurrogate", units({u'a', 0xD83D, u'b'})},
        TextCase{"loneLowSurrogate", units({0xDE00, u'x'})},
        TextCase{"pairReversed", units({0xDE00, 0xD83D})},
        TextCase{"highAtTheEnd", units({u'p', u'w', 0xD83D})},
        TextCase{"latin1AndSurrogate", units({0x00A0, 0xD800, 0x00DE, 0x00F1})},
        TextCase{"beyondLatin1", QStringLiteral("\u0100\u20AC\uFFFF\uFEFF")},
        TextCase{"lineBreaks", QStringLiteral("one\r\ntwo\nthree\rfour")},
        TextCase{"controlAndQuotes", QStringLiteral("\t'\"\\%_?1")},
        TextCase{"embeddedNul", withNul()}, TextCase{"long", QString(100000, QChar(u'\u00DE'))}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Ä and ä still fold together next to the same lone high surrogate, but a different lone
// surrogate, 0xDE00 instead of 0xD83D, keeps other a separate key.
TEST_F(StoreNames, ANameWithALoneSurrogateMatchesInEitherCase) {
    const QString written = units({0x00C4, 0xD83D, u'X'});
    const QString asked = units({0x00E4, 0xD83D, u'x'});
    const QString other = units({0x00E4, 0xDE00, u'x'});
    store.SaveSetting(kApp, written, written, QStringLiteral("first"));
    store.SaveSetting(kApp, asked, asked, QStringLiteral("second"));
    store.SaveSetting(kApp, asked, other, QStringLiteral("apart"));
    // Two rows: the first spelling with the second value, then other with its own value.
    EXPECT_THAT(store.GetAllSettings(kApp, written),
                ElementsAre(SettingPair(written, QStringLiteral("second")),
                            SettingPair(other, QStringLiteral("apart"))));
    EXPECT_THAT(store.GetAllSections(kApp), ElementsAre(written));
    // Deleting through the other case removes the section together with both of its keys.
    store.DeleteSection(kApp, asked);
    EXPECT_THAT(store.GetAllSections(kApp), IsEmpty());
}

TEST_F(StoreNames, AnEmbeddedNulDoesNotCutTheName) {
    // The key is before, then NUL, then after; asking for before alone finds nothing and returns
    // the default, none.
    store.SaveSetting(kApp, QStringLiteral("S"), withNul(), QStringLiteral("whole"));
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("S"), QStringLiteral("before"),
                               QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(StoreNames, AnEmptyValueIsAValue) {
    // An empty QString and a null QString are both stored as values.
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("empty"), QStringLiteral(""));
    store.SaveSetting(kApp, QStringLiteral("S"), QStringLiteral("null"), QString());
    // GetSetting returns the stored empty text instead of the default, and both keys are listed.
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("S"), QStringLiteral("empty"),
                               QStringLiteral("default")),
              QString());
    EXPECT_EQ(store.GetSetting(kApp, QStringLiteral("S"), QStringLiteral("null"),
                               QStringLiteral("default")),
              QString());
    EXPECT_EQ(store.GetAllSettings(kApp, QStringLiteral("S")).size(), 2U);
}

// Names that would mean something to a file system or to SQL are plain names here.
TEST_F(StoreNames, HostileNamesAddressOnlyThemselves) {
    // Eight names: two path-like, two with SQL text, one LIKE wildcard and two with line breaks.
    const QStringList hostile = {QStringLiteral("../x"),
                                 QStringLiteral("a/b"),
                                 QStringLiteral("/etc/passwd"),
                                 QStringLiteral("'; DROP TABLE entries; --"),
                                 QStringLiteral("\"); DELETE FROM sections; --"),
                                 QStringLiteral("%"),
                                 QStringLiteral("line\nbreak"),
                                 QStringLiteral("line\r\nbreak")};
    // Neighbours are named after what the hostile names could split or resolve into: x from ../x,
    // a and b from a/b, line and break from the line-break names. Anything that spills into them
    // shows up as an extra entry.
    store.SaveSetting(kApp, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("neighbour"));
    store.SaveSetting(kApp, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("neighbour"));
    store.SaveSetting(kApp, QStringLiteral("line"), QStringLiteral("break"),
                      QStringLiteral("neighbour"));
    for (const QString& name : hostile) {
        // Each hostile name is used as section, key and value under kApp, and also as an
        // application of its own.
        store.SaveSetting(kApp, name, name, name);
        store.SaveSetting(name, QStringLiteral("S"), QStringLiteral("k"), name);
    }

    QStringList expectedSections = {QStringLiteral("x"), QStringLiteral("a"),
                                    QStringLiteral("line")};
    expectedSections.append(hostile);
    // The three neighbours come first, then the eight hostile sections in creation order, 11 in
    // all.
    EXPECT_EQ(store.GetAllSections(kApp), expectedSections);
    for (const QString& name : hostile) {
        EXPECT_THAT(store.GetAllSettings(kApp, name), ElementsAre(SettingPair(name, name)));
        EXPECT_EQ(store.GetSetting(name, QStringLiteral("S"), QStringLiteral("k")), name);
    }
    for (const QString& section :
         {QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("line")}) {
        // Each neighbour still holds just its one entry.
        EXPECT_EQ(store.GetAllSettings(kApp, section).size(), 1U) << section.toStdString();
    }
    // A wildcard is no wildcard: deleting "%" leaves every other application alone.
    store.DeleteApplication(QStringLiteral("%"));
    EXPECT_EQ(store.GetSetting(QStringLiteral("a/b"), QStringLiteral("S"), QStringLiteral("k")),
              QStringLiteral("a/b"));
    EXPECT_EQ(store.GetAllSections(kApp).size(), static_cast<qsizetype>(3 + hostile.size()));

    // Only the store's own files, whose names all begin with settings.sqlite, may exist in the
    // directory; a name turned into a path would leave something else there.
    const QStringList files =
        QDir(temp.dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith(QStringLiteral("settings.sqlite"))) << file.toStdString();
    }
}

}  // namespace
