#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace platform::StoredText {

// How text sits in the store's columns, so that every sequence of UTF-16 units survives, lone
// surrogates included.
//
// A name (application, section, key and their folded forms) is UTF-8 text whenever UTF-8 can
// carry it, as stores have always held names, so that it matches the rows of every earlier
// version; only a name with a lone surrogate becomes a blob (in its UTF-16 form).
//
// A value is always a blob: a form byte, then its Latin-1 bytes when every unit is below U+0100
// (the enciphered form nearly always is, and it reads back with no decoding), else its UTF-16
// units, little-endian. Values of earlier versions are UTF-8 text and read as before.
enum Form : char { Latin1 = 1, Utf16 = 2 };

// Whether UTF-8 text carries `name` exactly.
inline bool fitsUtf8(const QString& name) {
    return name.isValidUtf16();
}

QByteArray utf16Blob(const QString& text);
// The Latin-1 form when it fits, else the UTF-16 form.
QByteArray valueBlob(const QString& text);

// Reads a blob of either form; an empty blob is the empty text. Raises AppError for a blob of
// no known form.
QString fromBlob(const char* data, qsizetype size);

}  // namespace platform::StoredText

namespace platform {

// A column's bytes as the store gave them, turned into text only when asked, so that the threads
// that decipher a section can take that work off the one that reads it.
class StoredBytes {
public:
    StoredBytes() = default;
    StoredBytes(QByteArray bytes, bool blob) : bytes_(std::move(bytes)), blob_(blob) {}

    // Names as UTF-8 text, or a blob when UTF-8 cannot carry them; values as a blob.
    static StoredBytes name(const QString& text);
    static StoredBytes value(const QString& text);

    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }
    [[nodiscard]] bool isBlob() const { return blob_; }
    // The text, read as every stored form reads. Raises AppError for a blob of no known form.
    [[nodiscard]] QString text() const;

private:
    QByteArray bytes_;
    bool blob_ = false;
};

}  // namespace platform
