#pragma once

#include <QString>
#include <QtGlobal>

class RandomSource;

// The stored form of enciphered text, apart from the choice of the working seed.
//
// A text is trimmed, its no-break spaces escaped, padded to a multiple of four and
// quarter-shuffled; each character then becomes one piece
//   lower-case letter, position number, character, six-digit check number, upper-case letter,
//   no-break space
// in a random order, and the joined pieces are reversed. The working seed enters only the check
// numbers; deciphering tests the check number of one piece.
namespace TextCipher {

inline constexpr QChar kNoBreakSpace{0x00A0};
// What a typed no-break space travels as: "ñÑ¶".
inline const QString kEscapedNoBreakSpace = QStringLiteral("\u00F1\u00D1\u00B6");

bool isValidSeed(qint64 seed);
// The longest padded text whose check numbers keep their six digits.
qsizetype maxPaddedLength();

// The quarter shuffle: forward when `encode` (after padding with blanks to a multiple of four),
// else its inverse.
QString quarterShuffle(const QString& text, bool encode);

// Builds the pieces of an escaped, padded and shuffled text and reverses them.
QString buildPieces(const QString& shuffled, qint32 seed, RandomSource& random);

// Reads the pieces back into the shuffled text, testing the first one under `seed`.
// Raises AppError when the text is malformed or fails the test.
QString readPieces(const QString& encrypted, qint32 seed);

// The steps around the pieces: a trimmed text with its no-break spaces escaped, and the
// unshuffled text trimmed with its escapes turned back into no-break spaces.
QString escapeNoBreakSpaces(const QString& trimmed);
QString finishDeciphered(const QString& unshuffled);

// The whole cipher under an explicit seed. Neither reads nor writes any shared state, so any
// number of threads may call them at once, each with a RandomSource of its own.
// Encipher gives "" for a text that is empty once trimmed.
QString Encipher(const QString& plain, qint32 seed, RandomSource& random);
QString Decipher(const QString& encrypted, qint32 seed);

}  // namespace TextCipher
