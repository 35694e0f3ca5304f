#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace TextCipher {

// The positions 1..n not yet taken, in increasing order. take(place) removes the position at
// `place` (from 0) among those left, and the rest close up.
//
// One bit per position, in 64-bit words; the words are grouped in blocks of 64, and each block
// and each word within its block keeps the running count of the positions left up to it. A take
// finds its block and its word by comparing those running counts all at once, which needs no
// branch on the draw (where a search goes is random, so a branch on it would be mispredicted
// half the time), then picks the bit within the word.
class PositionsLeft {
public:
    explicit PositionsLeft(qsizetype n);

    // `place` is below the number of positions left.
    qint32 take(qsizetype place);

private:
    qsizetype blocks_ = 0;
    // Groups of eight running counts of words compared per take: all of a block's, unless
    // there is one block only.
    qsizetype wordGroups_ = 0;
    std::vector<std::uint64_t> bits_;
    // Per block, the positions left in its words 0..i; a place never reaches the fill after
    // the last word.
    std::vector<std::int16_t> wordCounts_;
    // The positions left in blocks 0..j, filled likewise to whole groups.
    std::vector<std::int32_t> blockCounts_;
};

}  // namespace TextCipher
