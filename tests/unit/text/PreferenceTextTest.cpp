#include <gtest/gtest.h>

#include <optional>

#include "core/PreferenceText.h"
#include "platform/error/AppError.h"

namespace {

struct WholeCase {
    const char* text;
    std::optional<double> whole;  // nothing: the text is no number
};

// A stored preference is whatever the store holds: blanks, group commas, halves, exponents and
// texts that are no number at all all reach the idle lock, the password age and the lists.
TEST(PreferenceText, ReadWholeNumberRoundsHalvesToEvenAndRefusesWhatIsNoNumber) {
    const WholeCase cases[] = {
        {"05", 5},
        {"  30 ", 30},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"1,000", 1000},
        {"1e1", 10},
        {"52", 52},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"ten", std::nullopt},
        {"\t5", std::nullopt},
        {"5 weeks", std::nullopt},
    };
    for (const WholeCase& c : cases) {
        double whole = 0;
        const bool read = PreferenceText::ReadWholeNumber(QString::fromLatin1(c.text), whole);
        EXPECT_EQ(read, c.whole.has_value()) << c.text;
        if (c.whole) {
            EXPECT_EQ(whole, *c.whole) << c.text;
        }
    }
}

TEST(PreferenceText, TextToBooleanReadsWordsAndNumbersAndRaisesATypeMismatchOtherwise) {
    const std::pair<const char*, bool> readable[] = {
        {"True", true}, {"false", false}, {" TRUE ", true}, {"0", false},
        {"-1", true},   {"0.0", false},   {"2.5", true},    {"1,000", true},
    };
    for (const auto& [text, value] : readable) {
        EXPECT_EQ(PreferenceText::TextToBoolean(QString::fromLatin1(text)), value) << text;
    }
    for (const char* text : {"", "yes", "Truee", "\tTrue"}) {
        try {
            PreferenceText::TextToBoolean(QString::fromLatin1(text));
            ADD_FAILURE() << text << " was read";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::TypeMismatch) << text;
        }
    }
}

}  // namespace
