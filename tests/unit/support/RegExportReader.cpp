/*
 * Parses a registry export file's bytes into keys and values, and builds the file the tests expect
 * from a store, so the two can be compared. parse decodes UTF-16LE after the byte-order mark and
 * splits on CR LF. It then walks the lines with an inKey flag, using unquote for quoted names and
 * texts and fromHex for hex(1) values. Every departure from the form throws a Failure, which
 * ReadRegExport turns into an empty optional with an optional reason. ExpectedRegExport reads
 * sections and entries straight from the store and orders the sections by their upper-cased UTF-16
 * units.
 */
#include "RegExportReader.h"

#include <algorithm>
#include <string>

#include "platform/store/SettingsStore.h"

namespace {

// Every check in this file throws this, and only ReadRegExport catches it, so the helpers need no
// error returns.
struct Failure {
    QString reason;
};

// One value text in double quotes, with \\ and \" as its only escapes.
QString unquote(QStringView text, qsizetype& pos) {
    // pos must sit on the opening quote, and on return it is one past the closing quote. For the
    // line "k"="v", unquote from 0 yields k and leaves pos at 3, where parse expects the "=".
    if (pos >= text.size() || text[pos] != QLatin1Char('"')) {
        throw Failure{QStringLiteral("no opening quote")};
    }
    QString out;
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        // The backslash itself is dropped: pos moves onto the escaped character and the shared
        // append below adds it, so a\"b yields a"b. A backslash at the very end is refused as a
        // bad escape.
        if (c == QLatin1Char('\\')) {
            if (++pos >= text.size() ||
                (text[pos] != QLatin1Char('\\') && text[pos] != QLatin1Char('"'))) {
                throw Failure{QStringLiteral("a bad escape")};
            }
        }
        out += text[pos];
    }
    // Reached only when the text ends while still inside the quotes.
    throw Failure{QStringLiteral("no closing quote")};
}

// Turns comma-separated hex bytes into UTF-16LE text, which must end in one two-byte NUL that is
// left out. Example: 41,00,00,00 gives one unit 0x0041, the text A. Each part must be exactly two
// hex digits, so an empty string or a trailing comma fails.
QString fromHex(const QString& hex) {
    QByteArray bytes;
    for (const QString& part : hex.split(QLatin1Char(','))) {
        bool ok = false;
        const int byte = part.toInt(&ok, 16);
        if (!ok || part.size() != 2) {
            throw Failure{QStringLiteral("a bad byte \"") + part + QLatin1Char('"')};
        }
        bytes.append(static_cast<char>(byte));
    }
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || !bytes.endsWith(QByteArray(2, '\0'))) {
        throw Failure{QStringLiteral("hex(1) data without its terminating NUL")};
    }
    QString text;
    // i + 2 < size stops before the last pair, which is the terminating NUL checked above.
    for (qsizetype i = 0; i + 2 < bytes.size(); i += 2) {
        text += QChar(static_cast<ushort>(static_cast<uchar>(bytes[i]) |
                                          (static_cast<uchar>(bytes[i + 1]) << 8)));
    }
    return text;
}

RegExportFile parse(const QByteArray& bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || static_cast<uchar>(bytes[0]) != 0xFF ||
        static_cast<uchar>(bytes[1]) != 0xFE) {
        throw Failure{QStringLiteral("no UTF-16LE byte-order mark")};
    }
    QString text;
    // Each pair of bytes after the mark becomes one UTF-16 unit, low byte first; surrogate pairs
    // pass through as two units.
    for (qsizetype i = 2; i < bytes.size(); i += 2) {
        text += QChar(static_cast<ushort>(static_cast<uchar>(bytes[i]) |
                                          (static_cast<uchar>(bytes[i + 1]) << 8)));
    }
    if (!text.endsWith(QStringLiteral("\r\n"))) {
        throw Failure{QStringLiteral("the last line has no line end")};
    }
    // The final CR LF is cut before splitting, so no empty line follows the last one. Any CR or LF
    // left inside a line then means a bare line end.
    QStringList lines = text.left(text.size() - 2).split(QStringLiteral("\r\n"));
    if (std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'));
        })) {
        throw Failure{QStringLiteral("a line end other than CR LF")};
    }
    if (lines.size() < 2 || lines[0] != QStringLiteral("Windows Registry Editor Version 5.00") ||
        !lines[1].isEmpty()) {
        throw Failure{QStringLiteral("no version line followed by a blank line")};
    }
    RegExportFile file;
    // inKey stays set from a [key] line until the next blank line. Values are accepted only while
    // it is set, and a second key line needs a blank line before it.
    bool inKey = false;
    for (qsizetype n = 2; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.isEmpty()) {
            inKey = false;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (inKey || !line.endsWith(QLatin1Char(']'))) {
                throw Failure{QStringLiteral("a key line out of place: ") + line};
            }
            // The brackets are dropped, and the key starts empty; later value lines append to
            // keys.back().
            file.keys.push_back({line.mid(1, line.size() - 2), {}});
            inKey = true;
            continue;
        }
        if (!inKey) {
            throw Failure{QStringLiteral("a value outside a key: ") + line};
        }
        qsizetype pos = 0;
        const QString name = unquote(line, pos);
        if (line.mid(pos, 1) != QStringLiteral("=")) {
            throw Failure{QStringLiteral("no \"=\" after the name: ") + line};
        }
        ++pos;
        if (line.mid(pos, 1) == QStringLiteral("\"")) {
            const QString value = unquote(line, pos);
            if (pos != line.size()) {
                throw Failure{QStringLiteral("text after the value: ") + line};
            }
            file.keys.back().values.emplace_back(name, value);
            continue;
        }
        if (line.mid(pos, 7) != QStringLiteral("hex(1):")) {
            throw Failure{QStringLiteral("neither text nor hex(1): ") + line};
        }
        // A trailing backslash continues the hex on the next line, which must start with two
        // spaces. n advances past each continued line so the outer loop does not read it again.
        QString hex = line.mid(pos + 7);
        while (hex.endsWith(QLatin1Char('\\'))) {
            hex.chop(1);
            if (++n >= lines.size() || !lines[n].startsWith(QStringLiteral("  "))) {
                throw Failure{QStringLiteral("a continuation without its indented line")};
            }
            hex += lines[n].mid(2);
        }
        file.keys.back().values.emplace_back(name, fromHex(hex));
    }
    return file;
}

}  // namespace

std::optional<RegExportFile> ReadRegExport(const QByteArray& bytes, QString* error) {
    try {
        return parse(bytes);
    } catch (const Failure& failure) {
        // error may be null and is written only on failure.
        if (error != nullptr) {
            *error = failure.reason;
        }
        return std::nullopt;
    }
}

RegExportFile ExpectedRegExport(const platform::SettingsStore& store, const QString& app,
                                const QString& keyPath) {
    RegExportFile file;
    // The application key comes first and has no values of its own; each section becomes a subkey
    // of it.
    file.keys.push_back({keyPath, {}});
    QStringList sections = store.GetAllSections(app);
    // The registry editor's order: each UTF-16 unit upper-cased on its own.
    const auto upperUnits = [](const QString& name) {
        std::u16string units;
        for (const QChar c : name) {
            units.push_back(c.toUpper().unicode());
        }
        return units;
    };
    // stable_sort keeps the store's order for names whose upper-cased units are equal, such as a
    // and A.
    std::stable_sort(sections.begin(), sections.end(), [&](const QString& a, const QString& b) {
        return upperUnits(a) < upperUnits(b);
    });
    for (const QString& section : sections) {
        RegExportKey key{keyPath + QLatin1Char('\\') + section, {}};
        for (const auto& [name, value] : store.GetAllSettings(app, section)) {
            key.values.emplace_back(name, value);
        }
        file.keys.push_back(std::move(key));
    }
    return file;
}
