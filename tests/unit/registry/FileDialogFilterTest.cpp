/*
 * Checks that FileDialogNameFilters turns a classic filter string into Qt name filters of the form
 * "Description (patterns)"; in that string, descriptions and patterns alternate and each part ends
 * in a NUL. The classic helper builds such strings, and one table covers empty input, a pattern
 * already shown in its description, several or catch-all patterns, and missing or extra NULs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/FileDialogFilter.h"

namespace {

// Appends a NUL after every part, so {"Text", "*.txt"} becomes "Text", NUL, "*.txt", NUL. An empty
// part adds a second NUL in a row.
QString classic(std::initializer_list<const char*> parts) {
    QString text;
    for (const char* part : parts) {
        text += QString::fromUtf8(part) + QChar(u'\0');
    }
    return text;
}

}  // namespace

TEST(FileDialogFilter, ClassicPairsBecomeQtNameFilters) {
    struct Case {
        const char* name;
        QString filter;
        QStringList expected;
    };
    // "; " between patterns becomes a space, and *.* becomes *. A trailing description without a
    // pattern, or a blank pattern, drops its pair. An empty description leaves the bare pattern.
    const std::vector<Case> cases = {
        {"none", QString(), {}},
        {"onePair", classic({"Text Files", "*.txt"}), {QStringLiteral("Text Files (*.txt)")}},
        {"patternAlreadyShown",
         classic({"Text Files (*.txt)", "*.txt"}),
         {QStringLiteral("Text Files (*.txt)")}},
        {"severalPatterns",
         classic({"Logs", "*.log; *.txt"}),
         {QStringLiteral("Logs (*.log *.txt)")}},
        {"allFiles", classic({"All Files (*.*)", "*.*"}), {QStringLiteral("All Files (*)")}},
        {"twoPairs",
         classic({"Text", "*.txt", "All", "*.*"}),
         {QStringLiteral("Text (*.txt)"), QStringLiteral("All (*)")}},
        {"doubleNulEnd", classic({"Text", "*.txt", ""}), {QStringLiteral("Text (*.txt)")}},
        {"lastNulMissing",
         classic({"Text"}) + QStringLiteral("*.txt"),
         {QStringLiteral("Text (*.txt)")}},
        {"descriptionWithoutPattern",
         classic({"Text", "*.txt", "Orphan"}),
         {QStringLiteral("Text (*.txt)")}},
        {"emptyPattern",
         classic({"Nothing", " ", "Text", "*.txt"}),
         {QStringLiteral("Text (*.txt)")}},
        {"emptyDescription", classic({"", "*.csv"}), {QStringLiteral("*.csv")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileDialogNameFilters(c.filter), c.expected) << c.name;
    }
}
