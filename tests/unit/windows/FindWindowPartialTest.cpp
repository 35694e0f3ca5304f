/*
 * Tests modUtil::FindWindowPartial and the wrapper utFindWindowPartial against a desktop of four
 * windows: one without a caption, one hidden, and two whose captions differ only in case and
 * suffix. According to the table, method 0 matches a prefix, 1 a substring and 2 the whole
 * caption, while 3 and -1 match nothing. The first match in front-to-back order wins. Further
 * tests cover the 255-character compare limit, case folding beyond ASCII, and how an error is
 * wrapped by each layer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeWindowSystem.h"
#include "TestSupport.h"
#include "core/ErrorShapes.h"
#include "core/modUtil.h"
#include "core/modUtilWindows.h"

namespace {

class FindWindowPartialTest : public ::testing::Test {
protected:
    FindWindowPartialTest() {
        desktop->add(1, QString());  // captionless windows never match
        // Window 2 comes before 3, so it wins whenever visibility is not required and its caption
        // matches.
        desktop->add(2, QStringLiteral("Hidden Log On (Arkelo)"), false);
        desktop->add(3, QStringLiteral("Log On (Arkelo)"));
        desktop->add(4, QStringLiteral("log on (arkelo) - second"));
    }
    UtilFixture fixture;
    FakeDesktop desktop;
};

struct SearchCase {
    const char* text;
    qint32 method;
    bool caseSensitive;
    bool mustBeVisible;
    qint64 expected;
};

TEST_F(FindWindowPartialTest, MatchMethodsCaseAndVisibility) {
    // The row {"On (Arkelo)", 1, false, false, 2} expects 2 because "Hidden Log On (Arkelo)"
    // contains the text and sits ahead of window 3. The row {"LOG ON", 0, true, true, 0} expects 0
    // because neither "Log On" nor "log on" starts with the upper-case text.
    const std::vector<SearchCase> cases = {
        {"Log On (Arkelo)", 0, false, true, 3},
        {"LOG ON", 0, false, true, 3},
        {"log on (arkelo) -", 0, true, true, 4},
        {"LOG ON", 0, true, true, 0},
        {"On (Arkelo)", 0, false, true, 0},
        {"On (Arkelo)", 1, false, true, 3},
        {"On (Arkelo)", 1, false, false, 2},
        {"on (arkelo)", 1, true, true, 4},
        {"SECOND", 1, false, true, 4},
        {"log on (arkelo)", 2, false, true, 3},
        {"log on (arkelo)", 2, true, true, 0},
        {"Log On", 2, false, true, 0},
        {"Log On (Arkelo)", 3, false, true, 0},
        {"Log On (Arkelo)", -1, false, true, 0},
        // The empty text: the first captioned window under methods 0 and 1, nothing under 2.
        {"", 0, false, false, 2},
        {"", 1, false, true, 3},
        {"", 2, false, false, 0},
        {"Nowhere", 1, false, false, 0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" method " << c.method << " case "
                                        << c.caseSensitive << " visible " << c.mustBeVisible);
        // Both entry points must give the same handle for every row.
        EXPECT_EQ(modUtil::FindWindowPartial(QString::fromUtf8(c.text), c.method, c.caseSensitive,
                                             c.mustBeVisible),
                  c.expected);
        EXPECT_EQ(fixture.util().utFindWindowPartial(QString::fromUtf8(c.text), c.method,
                                                     c.caseSensitive, c.mustBeVisible),
                  c.expected);
    }
}

TEST_F(FindWindowPartialTest, OnlyTheFirst255CharactersOfACaptionAreCompared) {
    const QString head(255, QLatin1Char('x'));
    // The empty braces leave className empty rather than "TestClass". Inserting at the front makes
    // this window the first one enumerated.
    desktop->windows.insert(desktop->windows.begin(),
                            {9, head + QStringLiteral("TAIL"), true, false, {}});
    // The caption has 259 characters. An exact match on the 255 x's succeeds, which shows the tail
    // is cut off before comparing.
    EXPECT_EQ(modUtil::FindWindowPartial(head, 2, true, true), 9);
    // A 256-character prefix cannot fit in the 255 compared characters, and "TAIL" lies wholly
    // beyond them.
    EXPECT_EQ(modUtil::FindWindowPartial(head + QLatin1Char('T'), 0, true, true), 0);
    EXPECT_EQ(modUtil::FindWindowPartial(QStringLiteral("TAIL"), 1, true, true), 0);
    // The caption itself is read whole.
    EXPECT_EQ(fixture.util().utGetCaption(9), head + QStringLiteral("TAIL"));
}

TEST_F(FindWindowPartialTest, CaseInsensitiveSearchFoldsLettersBeyondAscii) {
    desktop->windows.insert(desktop->windows.begin(),
                            {7, QStringLiteral("Übersicht – Größe"), true, false, {}});
    // The match needs full case folding: "Größe" has five letters and "GRÖSSE" six, with ß folding
    // to SS.
    EXPECT_EQ(modUtil::FindWindowPartial(QStringLiteral("übersicht – GRÖSSE"), 2, false, true), 7);
    // A case-sensitive search does not equate "ü" with "Ü".
    EXPECT_EQ(modUtil::FindWindowPartial(QStringLiteral("übersicht"), 0, true, true), 0);
}

TEST_F(FindWindowPartialTest, AnErrorCarriesEachLayerOfTheSearch) {
    // Throwing from Caption makes the fault arise inside the enumeration callback.
    desktop->captionFault = [] {
        throw AppError(ErrNum::InternalError, QStringLiteral("Caption"),
                       QStringLiteral("display fault"));
    };
    // The description nests from the inside out: EnumWindowsProc, then FindWindowPartial, then
    // utFindWindowPartial, which adds a leading kCrLf. The error number passes through unchanged.
    const QString inner = modUtil::ClassName() +
                          QStringLiteral(": Error in Private Function EnumWindowsProc:  Desc: ") +
                          QStringLiteral("display fault");
    const QString search = modUtil::ClassName() +
                           QStringLiteral(": Error in Public Function FindWindowPartial:  Desc: ") +
                           inner;
    try {
        fixture.util().utFindWindowPartial(QStringLiteral("Log On"));
        FAIL() << "the fault was swallowed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::InternalError);
        EXPECT_EQ(e.description(),
                  ErrorShapes::kCrLf + fixture.util().ClassName() +
                      QStringLiteral(": Error in Public Function utFindWindowPartial:  Desc: ") +
                      search);
    }
}

}  // namespace
