/*
 * Runs the utility's cipher on TextCipher. Encoding trims the text, escapes no-break spaces,
 * quarter-shuffles it and builds pieces under a seed; decoding reads the pieces and undoes the
 * shuffle. The seed is `mySeed_` when valid, else `msSeed`. The first cipher call fills `msSeed`
 * by bootstrapping: the hand-over text from GetSecSeed is deciphered under the built-in seed.
 * Errors go through `replacing`, which keeps them in the error fields; the WithSeed members use
 * `withoutKeeping` and touch no state.
 */
#include "core/CipherConstants.h"
#include "core/TextBlanks.h"
#include "core/TextCipher.h"
#include "core/clsUtilReraise.h"
#include "platform/posix/SecureClear.h"

namespace {

const QString kSetSeed = QStringLiteral("SET_SEED");
const QString kSetSeed2 = QStringLiteral("SET_SEED_2");

// The whole text must be a number: "12" gives 12, while "12a" or "" raises TypeMismatch.
qint32 seedIn(QStringView text) {
    bool ok = false;
    const int seed = text.toInt(&ok);
    if (!ok) {
        throw AppError(ErrNum::TypeMismatch, QStringLiteral("Cipher"),
                       QStringLiteral("Type mismatch: the cipher holds no usable seed."));
    }
    return seed;
}

}  // namespace

// Marking `msSeed` first makes the nested DecodeStr pick the built-in seed instead of
// bootstrapping again.
void clsUtil::bootstrapSeed() {
    msSeed = kSetSeed;
    try {
        const QString handOver = GetSecSeed(CipherConstants::builtInSeedText());
        QString installationSeed;
        DecodeStr(handOver, installationSeed);
        msSeed = installationSeed;
    } catch (...) {
        // Cleared so the next cipher call retries the bootstrap instead of staying on the marker.
        msSeed.clear();
        throw;
    }
}

qint32 clsUtil::workingSeedForEncode() {
    if (TextCipher::isValidSeed(mySeed_)) {
        return mySeed_;
    }
    if (msSeed.isEmpty()) {
        bootstrapSeed();
    }
    return seedIn(msSeed);
}

qint32 clsUtil::workingSeedForDecode() {
    // While bootstrapping, `mySeed_` is ignored so the hand-over is read under the built-in seed.
    if (msSeed != kSetSeed && TextCipher::isValidSeed(mySeed_)) {
        return mySeed_;
    }
    if (msSeed.isEmpty()) {
        bootstrapSeed();
        return seedIn(msSeed);
    }
    if (msSeed == kSetSeed) {
        return CipherConstants::kBuiltInSeed;
    }
    // Without a '|', indexOf gives -1, so the whole text is parsed and fails as a seed.
    if (msSeed.contains(kSetSeed2, Qt::CaseInsensitive)) {
        // The bootstrap's hand-over: this one decipher still works under the second-level seed.
        const qint32 seed = seedIn(QStringView(msSeed).mid(msSeed.indexOf(QLatin1Char('|')) + 1));
        // Later decodes use the digits of `|mySeed_|`, e.g. -5 gives "5"; widening to qint64 keeps
        // abs defined at the qint32 minimum.
        msSeed = QString::number(std::abs(qint64{mySeed_}));
        return seed;
    }
    return seedIn(msSeed);
}

QString clsUtil::Decode(const QString& psEncryptedText) {
    return replacing("Error in Public Function Decode: ", [&] {
        QString plain;
        DecodeStr(psEncryptedText, plain);
        return plain;
    });
}

void clsUtil::DecodeStr(const QString& psEncryptedText, QString& psPlainText) {
    replacing("Error in Public Sub DecodeStr: ", [&] {
        const qint32 seed = workingSeedForDecode();
        QString text = TextCipher::readPieces(psEncryptedText, seed);
        const platform::SecureClearOnExit wipeText(text);
        // False undoes the shuffle EncodeStr applied with true, in reverse order: pieces first,
        // then the shuffle.
        QtrStrHash(text, false);
        psPlainText = TextCipher::finishDeciphered(text);
    });
}

// The nested lead-ins mirror Decode calling DecodeStr, so seed errors read alike.
qint32 clsUtil::DecodeSeed() {
    return replacing("Error in Public Function Decode: ", [&] {
        return replacing("Error in Public Sub DecodeStr: ", [&] { return workingSeedForDecode(); });
    });
}

QString clsUtil::DecodeWithSeed(const QString& psEncryptedText, qint32 plSeed) const {
    return withoutKeeping("Error in Public Function Decode: ", [&] {
        return withoutKeeping("Error in Public Sub DecodeStr: ",
                              [&] { return TextCipher::Decipher(psEncryptedText, plSeed); });
    });
}

QString clsUtil::Encode(QString& psPlainText) {
    return replacing("Error in Public Function Encode: ", [&] {
        QString encrypted;
        EncodeStr(psPlainText, encrypted);
        return encrypted;
    });
}

void clsUtil::EncodeStr(QString& psPlainText, QString& psEncryptText) {
    replacing("Error in Public Sub EncodeStr: ", [&] {
        // The seed is fetched first, so a bootstrap failure leaves the caller's text untouched.
        const qint32 seed = workingSeedForEncode();
        QString trimmed = TrimBlanks(psPlainText);
        platform::SecureClear(psPlainText);
        psPlainText = std::move(trimmed);
        QString text = TextCipher::escapeNoBreakSpaces(psPlainText);
        const platform::SecureClearOnExit wipeText(text);
        // When trimming leaves nothing, `psEncryptText` keeps its previous value.
        if (text.isEmpty()) {
            return;
        }
        QtrStrHash(text, true);
        psEncryptText = TextCipher::buildPieces(text, seed, *random_);
    });
}

qint32 clsUtil::EncodeSeed() {
    return replacing("Error in Public Function Encode: ", [&] {
        return replacing("Error in Public Sub EncodeStr: ", [&] { return workingSeedForEncode(); });
    });
}

QString clsUtil::EncodeWithSeed(const QString& psPlainText, qint32 plSeed,
                                RandomSource& random) const {
    return withoutKeeping("Error in Public Function Encode: ", [&] {
        return withoutKeeping("Error in Public Sub EncodeStr: ",
                              [&] { return TextCipher::Encipher(psPlainText, plSeed, random); });
    });
}

// Replaces `psText` in place, clearing the old content, and returns a copy of the result.
QString clsUtil::QtrStrHash(QString& psText, bool pbEncode) {
    return replacing("Error In Private Function QtrStrHash:", [&] {
        QString shuffled = TextCipher::quarterShuffle(psText, pbEncode);
        platform::SecureClear(psText);
        psText = std::move(shuffled);
        return psText;
    });
}
