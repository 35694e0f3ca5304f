// The find's prepared search answers exactly as QString::contains does, case folding included.
#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <vector>

#include "core/TextSearch.h"

namespace {

// Characters whose case folding is not plain ASCII's, on both sides of the basic plane.
const std::vector<QString> kPieces = {
    QStringLiteral("a"),          QStringLiteral("A"),      QStringLiteral("s"),
    QStringLiteral("S"),          QStringLiteral("\u00DF"), QStringLiteral("\u1E9E"),
    QStringLiteral("\u03C3"),     QStringLiteral("\u03C2"), QStringLiteral("\u03A3"),
    QStringLiteral("k"),          QStringLiteral("\u212A"), QStringLiteral("\u01C4"),
    QStringLiteral("\u01C5"),     QStringLiteral("\u01C6"), QStringLiteral("\u0130"),
    QStringLiteral("i"),          QStringLiteral("\u0131"), QStringLiteral("\U00010400"),
    QStringLiteral("\U00010428"), QString(QChar(0xD801)),   QString(QChar(0xDC00)),
    QStringLiteral(" "),          QStringLiteral("\u00A0"),
};

// One expected answer is checked against both TextSearch and QString::contains, so a case fails if
// either one disagrees with it.
struct Search {
    QString text;
    QString search;
    Qt::CaseSensitivity cs;
    bool holds;
};

TEST(TextSearch, AnswersAsContainsDoes) {
    // The 600 leading x's put the match deep into a long text; the sensitive search fails only
    // because of case.
    const QString longNote = QString(600, QLatin1Char('x')) + QStringLiteral("Recovery CODES");
    // The last case takes its expectation from QString::contains itself, so it asks only for
    // agreement on a surrogate-pair case folding.
    const std::vector<Search> cases = {
        {QStringLiteral("Mail account"), QStringLiteral("mail"), Qt::CaseInsensitive, true},
        {QStringLiteral("Mail account"), QStringLiteral("mail"), Qt::CaseSensitive, false},
        {QStringLiteral("Mail"), QStringLiteral("Mail account"), Qt::CaseInsensitive, false},
        {QString(), QStringLiteral("a"), Qt::CaseInsensitive, false},
        {longNote, QStringLiteral("recovery codes"), Qt::CaseInsensitive, true},
        {longNote, QStringLiteral("recovery codes"), Qt::CaseSensitive, false},
        {QStringLiteral("\u00C4RGER"), QStringLiteral("\u00E4rger"), Qt::CaseInsensitive, true},
        {QStringLiteral("\u03A3\u0399\u03A3"), QStringLiteral("\u03C3\u03B9\u03C2"),
         Qt::CaseInsensitive, true},
        {QStringLiteral("Stra\u00DFe"), QStringLiteral("STRASSE"), Qt::CaseInsensitive, false},
        {QStringLiteral("x\U00010428y"), QStringLiteral("\U00010400"), Qt::CaseInsensitive,
         QStringLiteral("x\U00010428y")
             .contains(QStringLiteral("\U00010400"), Qt::CaseInsensitive)},
    };
    for (const Search& c : cases) {
        EXPECT_EQ(TextSearch(c.search, c.cs).in(c.text), c.holds)
            << qPrintable(c.text) << " / " << qPrintable(c.search);
        EXPECT_EQ(c.text.contains(c.search, c.cs), c.holds) << qPrintable(c.search);
    }

    // Every short mix of the awkward characters, in both comparisons.
    std::mt19937 draw(20261216);
    // Builds 0 to most random pieces. Since the pieces include lone surrogates, the text can be
    // broken UTF-16.
    const auto mix = [&](int most) {
        QString text;
        for (int n = std::uniform_int_distribution<int>(0, most)(draw); n > 0; --n) {
            text +=
                kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(draw)];
        }
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const QString search = mix(2);
        const QString text = mix(5);
        // Searches for nothing are left out, so only non-empty searches are compared.
        if (search.isEmpty()) {
            continue;
        }
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            // ASSERT stops at the first mismatch and prints the text and search that caused it.
            ASSERT_EQ(TextSearch(search, cs).in(text), text.contains(search, cs))
                << "text " << qPrintable(text) << ", search " << qPrintable(search);
        }
    }
}

}  // namespace
