/*
 * Turns text into the store's column bytes and back. A value goes through valueBlob, which writes
 * the one-byte-per-unit Latin-1 form and falls back to the UTF-16 form when any unit needs a high
 * byte. A name stays UTF-8 unless it has a lone surrogate. StoredBytes keeps the raw bytes and the
 * blob flag, and decodes only when text() is called.
 */
#include "platform/store/StoredText.h"

#include <QtEndian>

#include "platform/error/AppError.h"

namespace platform::StoredText {

QByteArray utf16Blob(const QString& text) {
    // One form byte plus two bytes per unit, so "ab" takes 5 bytes.
    QByteArray blob(1 + text.size() * 2, Qt::Uninitialized);
    blob[0] = Utf16;
    qToLittleEndian<quint16>(text.utf16(), text.size(), blob.data() + 1);
    return blob;
}

QByteArray valueBlob(const QString& text) {
    const qsizetype size = text.size();
    QByteArray blob(1 + size, Qt::Uninitialized);
    blob[0] = Latin1;
    const ushort* units = text.utf16();
    char* out = blob.data() + 1;
    unsigned high = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // ORing every unit collects any high bit: U+00E9 leaves high at 0x00E9 and Latin-1 stands,
        // while U+0100 sets 0x0100 and the whole text is redone in UTF-16.
        high |= units[i];
        out[i] = static_cast<char>(units[i]);
    }
    return (high & 0xFF00) == 0 ? blob : utf16Blob(text);
}

QString fromBlob(const char* data, qsizetype size) {
    // An empty blob has no form byte, so it reads as empty text instead of indexing data[0].
    if (size == 0) {
        return {};
    }
    const char* body = data + 1;
    const qsizetype bodySize = size - 1;
    switch (data[0]) {
        case Latin1:
            return QString::fromLatin1(body, bodySize);
        case Utf16:
            // An odd body length cannot hold whole UTF-16 units, so it falls through to the error.
            if (bodySize % 2 == 0) {
                QString text(bodySize / 2, Qt::Uninitialized);
                qFromLittleEndian<quint16>(body, bodySize / 2, text.data());
                return text;
            }
            break;
        default:
            break;
    }
    throw AppError(ErrNum::StoreFailure, QStringLiteral("SettingsStore"),
                   QStringLiteral("Settings store: a stored text has no known form."));
}

}  // namespace platform::StoredText

namespace platform {

StoredBytes StoredBytes::name(const QString& text) {
    return StoredText::fitsUtf8(text) ? StoredBytes(text.toUtf8(), false)
                                      : StoredBytes(StoredText::utf16Blob(text), true);
}

StoredBytes StoredBytes::value(const QString& text) {
    return {StoredText::valueBlob(text), true};
}

QString StoredBytes::text() const {
    return blob_ ? StoredText::fromBlob(bytes_.constData(), bytes_.size())
                 : QString::fromUtf8(bytes_);
}

}  // namespace platform
