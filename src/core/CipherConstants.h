#pragma once

#include <QString>
#include <QtGlobal>

// The cipher's fixed values, chosen once. Whatever they are changed to must keep:
// - every bound and the addend six digits, the built-in seed inside the valid range;
// - a check number (position + seed - addend) of exactly six digits for every valid seed and
//   every position from 1 to at least 100,000 (here up to maxPaddedLength()).
// Changing any of them makes every stored value of every installation unreadable.
namespace CipherConstants {

inline constexpr qint32 kSeedMin = 204817;
inline constexpr qint32 kSeedMax = 583921;
inline constexpr qint32 kCheckAddend = 103529;
inline constexpr qint32 kBuiltInSeed = 371604;
// Draws of a random seed scale to this factor, which reaches the top of the valid range.
inline constexpr qint32 kRandomSeedFactor = kSeedMax;

static_assert(kSeedMin >= 100000 && kSeedMax <= 999999 && kSeedMin < kSeedMax);
static_assert(kCheckAddend >= 100000 && kCheckAddend <= 999999);
static_assert(kBuiltInSeed >= kSeedMin && kBuiltInSeed <= kSeedMax);
static_assert(1 + kSeedMin - kCheckAddend >= 100000, "smallest check number has six digits");
static_assert(100000 + kSeedMax - kCheckAddend <= 999999, "check number at 100,000 has six digits");

// The second-level seed, enciphered under the built-in seed (88 characters).
QString builtInSeedText();

}  // namespace CipherConstants
