#include "core/PositionsLeft.h"

#include <algorithm>
#include <array>
#include <limits>

namespace TextCipher {
namespace {

constexpr qsizetype kWordBits = 64;
constexpr qsizetype kBlockWords = 64;
constexpr qsizetype kBlockPositions = kWordBits * kBlockWords;
// Running counts are compared in whole groups of eight, which leaves the compiler's vector loop
// no odd end.
constexpr qsizetype kGroup = 8;
constexpr qsizetype kBlockGroups = kBlockWords / kGroup;

// A fill loses at most one per take and so stays above every place.
constexpr std::int16_t kWordFill = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kBlockFill = std::numeric_limits<std::int32_t>::max();
static_assert(kWordFill - kBlockPositions > kBlockPositions);

constexpr std::uint64_t kOnes8 = 0x0101010101010101;
constexpr std::uint64_t kHigh8 = 0x8080808080808080;

using SelectTable = std::array<std::array<std::uint8_t, 8>, 256>;

// The place of the k-th set bit (from 0) of each byte value.
constexpr SelectTable selectInByte() {
    SelectTable table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        size_t k = 0;
        for (std::uint8_t bit = 0; bit < 8; ++bit) {
            if ((byte >> bit & 1) != 0) {
                table[byte][k++] = bit;
            }
        }
    }
    return table;
}
constexpr SelectTable kSelectInByte = selectInByte();

// The place of the k-th set bit (from 0) of `word`, which has more than k set bits.
int selectBit(std::uint64_t word, std::uint64_t k) {
    // The set bits per byte, then running: byte i counts those of bytes 0..i (at most 64).
    std::uint64_t sums = word - ((word >> 1) & 0x5555555555555555);
    sums = (sums & 0x3333333333333333) + ((sums >> 2) & 0x3333333333333333);
    sums = ((sums + (sums >> 4)) & 0x0F0F0F0F0F0F0F0F) * kOnes8;
    // A byte's top bit stays set where its running count is at most k; those bytes come first,
    // and their number is the byte that holds the bit.
    const std::uint64_t atMost = ((k * kOnes8 | kHigh8) - sums) & kHigh8;
    const auto byteShift = static_cast<int>(((atMost >> 7) * kOnes8) >> 56) * 8;
    const std::uint64_t below = ((sums << 8) >> byteShift) & 0xFF;
    return byteShift + kSelectInByte[(word >> byteShift) & 0xFF][k - below];
}

template <class Count>
struct Found {
    qsizetype index;
    Count before;  // the running count just before `index`
};

// In `size` running counts, nondecreasing, the first that is above `place`, which the take
// falls in; it and every count after it lose the position taken. One plain pass with no early
// exit, which the compiler turns into vector compares.
template <class Count>
Found<Count> takeFrom(Count* counts, qsizetype size, Count place) {
    Count atMost = 0;
    Count before = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const Count count = counts[i];
        const bool ahead = count <= place;
        atMost = static_cast<Count>(atMost + (ahead ? 1 : 0));
        before = std::max(before, ahead ? count : Count{0});
        counts[i] = static_cast<Count>(count - (ahead ? 0 : 1));
    }
    return {atMost, before};
}

constexpr qsizetype wordsFor(qsizetype positions) {
    return (positions + kWordBits - 1) / kWordBits;
}

constexpr qsizetype groupsFor(qsizetype counts) {
    return (counts + kGroup - 1) / kGroup;
}

}  // namespace

PositionsLeft::PositionsLeft(qsizetype n)
    : blocks_(std::max<qsizetype>(1, (wordsFor(n) + kBlockWords - 1) / kBlockWords)),
      wordGroups_(blocks_ > 1 ? kBlockGroups : groupsFor(wordsFor(n))),
      bits_(static_cast<size_t>(wordsFor(n)), 0),
      wordCounts_(static_cast<size_t>(blocks_ * kBlockWords), kWordFill),
      blockCounts_(static_cast<size_t>(groupsFor(blocks_) * kGroup), kBlockFill) {
    const qsizetype words = wordsFor(n);
    for (qsizetype w = 0; w < words; ++w) {
        const qsizetype inWord = std::min(kWordBits, n - w * kWordBits);
        bits_[static_cast<size_t>(w)] =
            inWord == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
        const qsizetype firstInBlock = w / kBlockWords * kBlockPositions;
        wordCounts_[static_cast<size_t>(w)] =
            static_cast<std::int16_t>(w * kWordBits + inWord - firstInBlock);
    }
    for (qsizetype b = 0; b < blocks_; ++b) {
        blockCounts_[static_cast<size_t>(b)] =
            static_cast<std::int32_t>(std::min(n, (b + 1) * kBlockPositions));
    }
}

qint32 PositionsLeft::take(qsizetype place) {
    qsizetype block = 0;
    auto left = static_cast<std::int32_t>(place);
    if (blocks_ > 1) {
        const auto found =
            takeFrom(blockCounts_.data(), static_cast<qsizetype>(blockCounts_.size()), left);
        block = found.index;
        left -= found.before;
    }
    const auto found = takeFrom(wordCounts_.data() + block * kBlockWords, wordGroups_ * kGroup,
                                static_cast<std::int16_t>(left));
    const qsizetype word = block * kBlockWords + found.index;
    std::uint64_t& bits = bits_[static_cast<size_t>(word)];
    const int bit = selectBit(bits, static_cast<std::uint64_t>(left - found.before));
    bits &= ~(std::uint64_t{1} << bit);
    return static_cast<qint32>(word * kWordBits + bit + 1);
}

}  // namespace TextCipher
