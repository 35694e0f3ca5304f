// The cipher under an explicit seed gives Encode's and Decode's answers, on any thread.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "core/modUtil.h"

namespace {

// A text, or the error number and description that deciphering it raised.
struct Answer {
    // Empty whenever `error` is set, since `answerOf` then fills in a default `QString`.
    QString text;
    std::optional<std::pair<qint32, QString>> error;
    bool operator==(const Answer&) const = default;
};

// Runs the callable and wraps its text, or the number and description of an `AppError` it throws,
// so that failing decodes compare with `==` like successful ones; any other exception passes
// through.
template <class Cipher>
Answer answerOf(Cipher&& cipher) {
    try {
        return {cipher(), std::nullopt};
    } catch (const AppError& e) {
        return {QString(), std::make_pair(e.number(), e.description())};
    }
}

// Draws a fixed series, so that two sources give the same texts.
class SeriesRandomSource final : public RandomSource {
public:
    // Adds a fixed step and wraps below 1, so every value lies in [0, 1): from 0 the first call
    // gives 0.618…, the second 1.236… − 1 = 0.236…. Each new instance starts from 0, so two
    // instances give the same series.
    double nextUnit() override {
        next_ += 0.6180339887498949;
        if (next_ >= 1) {
            next_ -= 1;
        }
        return next_;
    }

private:
    double next_ = 0;
};

class CipherThreads : public ::testing::Test {
protected:
    UtilFixture f;
    std::vector<QString> plains;
    std::vector<QString> stored;

    void SetUp() override {
        f.util().setMySeed(modUtil::TickSeed(f.util()));
        for (int i = 0; i < 40; ++i) {
            // Forty rounds give 80 plain texts; `arg(i, 4)` pads the number to four characters
            // with spaces.
            plains.push_back(modUtil::PaddedKeyName(QStringLiteral("PA_2024013112%1").arg(i, 4)));
            // Round i repeats the piece i * 7 + 1 times, so the lengths run from one piece up to
            // 274 pieces.
            plains.push_back(QStringLiteral(" note \u00A0%1 ñÑ¶ ").arg(i).repeated(i * 7 + 1));
        }
        for (const QString& plain : plains) {
            // The seed was set just above, so every stored text is enciphered under it.
            stored.push_back(f.util().Encode(QString(plain)));
        }
        // Damaged and malformed texts answer with errors, which must match too.
        stored.push_back(withChangedCheckDigit(stored.back()));
        stored.push_back(stored.front().mid(3));
        stored.push_back(QStringLiteral("not enciphered"));
        stored.emplace_back();
    }
};

}  // namespace

TEST_F(CipherThreads, ExplicitSeedGivesDecodesAnswersOnEveryThread) {
    // Taken from the shared util once; each later `DecodeWithSeed` call gets it explicitly rather
    // than reading it from shared state.
    const qint32 seed = f.util().DecodeSeed();
    std::vector<Answer> expected;
    for (const QString& text : stored) {
        expected.push_back(answerOf([&] { return f.util().Decode(text); }));
    }
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(answerOf([&] { return f.util().DecodeWithSeed(stored[i], seed); }), expected[i])
            << i;
    }

    constexpr int kThreads = 8;
    std::vector<std::vector<Answer>> seen(kThreads);
    {
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        const clsUtil& util = f.util();
        for (int t = 0; t < kThreads; ++t) {
            // Each thread writes only its own `seen[t]`; `stored` and `util` are shared and only
            // read.
            threads.emplace_back([&, t] {
                for (int round = 0; round < 20; ++round) {
                    for (const QString& text : stored) {
                        seen[t].push_back(
                            answerOf([&] { return util.DecodeWithSeed(text, seed); }));
                    }
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t) {
        // Twenty rounds over 84 stored texts give 1680 answers per thread, in `stored` order.
        ASSERT_EQ(seen[t].size(), 20 * stored.size());
        for (size_t i = 0; i < seen[t].size(); ++i) {
            EXPECT_EQ(seen[t][i], expected[i % stored.size()]) << t << " " << i;
        }
    }
}

TEST_F(CipherThreads, ExplicitSeedGivesEncodesTextsOnEveryThread) {
    const qint32 seed = f.util().EncodeSeed();
    // Encode the texts one after the other under the series of draws that each thread uses.
    SeriesRandomSource series;
    std::vector<double> draws;
    for (const QString& plain : plains) {
        // One continuous series over all plains, as one thread's own source runs through them in
        // turn; a plain of 10 units reserves 3 * (3 * 10 + 4) = 102 draws.
        for (qsizetype i = 0; i < 3 * (3 * plain.size() + 4); ++i) {  // at least what it needs
            draws.push_back(series.nextUnit());
        }
    }
    // The fixture's random source then hands these draws out in order to `Encode`.
    f.random().script(draws);
    std::vector<QString> expected;
    for (const QString& plain : plains) {
        expected.push_back(f.util().Encode(QString(plain)));
    }

    constexpr int kThreads = 8;
    std::vector<std::vector<QString>> seen(kThreads);
    {
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        const clsUtil& util = f.util();
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Starts from 0 like `series`, so its draws match the scripted ones.
                SeriesRandomSource own;
                for (const QString& plain : plains) {
                    seen[t].push_back(util.EncodeWithSeed(plain, seed, own));
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[t], expected) << t;
    }
    // The last plain (round 39) must also decode, trimmed and with that three-character run
    // replaced by a no-break space.
    EXPECT_EQ(
        f.util().Decode(expected.back()),
        QString(plains.back()).trimmed().replace(QStringLiteral("ñÑ¶"), QStringLiteral("\u00A0")));
}
