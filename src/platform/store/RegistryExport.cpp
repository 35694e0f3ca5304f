#include "platform/store/RegistryExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/Utf16FileWriter.h"

namespace platform::RegistryExport {
namespace {

constexpr QLatin1StringView kCrLf("\r\n");
constexpr qsizetype kHexLineLength = 80;

QString quoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// quoted() straight into the file, without a copy of a long value. Each look for the next mark
// goes through the value once.
void putQuoted(Utf16FileWriter& out, QStringView text) {
    out.put(u'"');
    qsizetype run = 0;
    qsizetype backslash = text.indexOf(u'\\');
    qsizetype quote = text.indexOf(u'"');
    while (backslash >= 0 || quote >= 0) {
        const qsizetype at = backslash < 0 ? quote
                             : quote < 0   ? backslash
                                           : std::min(backslash, quote);
        out.put(text.sliced(run, at - run));
        out.put(u'\\');
        run = at;
        if (at == backslash) {
            backslash = text.indexOf(u'\\', at + 1);
        } else {
            quote = text.indexOf(u'"', at + 1);
        }
    }
    out.put(text.sliced(run));
    out.put(u'"');
}

bool needsHex(const QString& value) {
    return value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0));
}

// `"name"=hex(1):` and the bytes, continued on indented lines as the registry editor wraps them.
void putHexValue(Utf16FileWriter& out, const QString& name, const QString& value) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    QString line = quoted(name) + QStringLiteral("=hex(1):");
    const auto appendByte = [&](uchar byte, bool last) {
        // Room for the byte, its comma and the continuation mark.
        if (line.size() + 4 > kHexLineLength) {
            out.put(line);
            out.put(u'\\');
            out.put(kCrLf);
            line = QStringLiteral("  ");
        }
        line += QLatin1Char(kDigits[byte >> 4]);
        line += QLatin1Char(kDigits[byte & 0xF]);
        if (!last) {
            line += QLatin1Char(',');
        }
    };
    const qsizetype units = value.size() + 1;  // with the terminating NUL
    for (qsizetype i = 0; i < units; ++i) {
        const ushort unit = i < value.size() ? value.at(i).unicode() : 0;
        appendByte(static_cast<uchar>(unit & 0xFF), false);
        appendByte(static_cast<uchar>(unit >> 8), i + 1 == units);
    }
    out.put(line);
    out.put(kCrLf);
}

AppError writeError(const QString& filePath, const QString& reason) {
    return {ErrNum::PathFileAccessError, QStringLiteral("RegistryExport"),
            QStringLiteral("Path/File access error: cannot write \"") + filePath +
                QStringLiteral("\" (") + reason + QLatin1Char(')')};
}

// Gives the complete temporary file its final name; without `replace`, never over another file.
void moveIntoPlace(const QString& from, const QString& to, bool replace) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace) {
        if (::rename(source.constData(), target.constData()) != 0) {
            throw writeError(to, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return;
    }
    // Never onto an existing name. Where the file system cannot rename that way, a hard link does
    // the same; a folder that has neither (a very old kernel on FAT) cannot take the export.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        const int error = errno;
        throw writeError(to, error == EEXIST ? QStringLiteral("the file exists already")
                                             : QString::fromLocal8Bit(std::strerror(error)));
    }
    if (::link(source.constData(), target.constData()) != 0) {
        const int error = errno;
        throw writeError(to, error == EEXIST ? QStringLiteral("the file exists already")
                                             : QString::fromLocal8Bit(std::strerror(error)));
    }
}

// The whole export, written as it is read: the start, then each section's key and its values one
// at a time, so that no more than one value is ever held. Stops reading once a write has failed.
void putExport(const SettingsStore& store, const QString& app, const QString& keyPath,
               Utf16FileWriter& out) {
    QStringList sections = store.GetAllSections(app);
    std::stable_sort(sections.begin(), sections.end(), RegistryOrder);
    out.putBytes("\xFF\xFE", 2);
    out.put(QLatin1StringView("Windows Registry Editor Version 5.00\r\n\r\n["));
    out.put(keyPath);
    out.put(QLatin1StringView("]\r\n\r\n"));
    for (const QString& section : sections) {
        if (out.error() != 0) {
            return;
        }
        out.put(u'[');
        out.put(keyPath);
        out.put(u'\\');
        out.put(section);
        out.put(u']');
        out.put(kCrLf);
        store.ForEachEntry(app, section, [&out](const StoredEntry& entry) {
            if (needsHex(entry.value)) {
                putHexValue(out, entry.key, entry.value);
            } else {
                putQuoted(out, entry.key);
                out.put(u'=');
                putQuoted(out, entry.value);
                out.put(kCrLf);
            }
            return out.error() == 0;
        });
        out.put(kCrLf);
    }
}

// The hidden copy an export writes before it takes its name: ".<name>.reg." and six letters.
QString temporaryTemplate(const QFileInfo& target) {
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
           QStringLiteral(".XXXXXX");
}

bool looksLikeOurCopy(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.reg\\.[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

// A copy of ours is a plain private file of this user that no export under way holds locked.
void removeIfLeftOver(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const UniqueFd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held {};
    if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        held.st_uid != ::geteuid() || (held.st_mode & 07777) != 0600 ||
        ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    // Only the file examined: never one put in its place meanwhile.
    struct stat named {};
    if (::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
        ::unlink(name.constData());
    }
}

}  // namespace

bool RegistryOrder(const QString& a, const QString& b) {
    return std::lexicographical_compare(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](QChar x, QChar y) { return x.toUpper().unicode() < y.toUpper().unicode(); });
}

void Write(const SettingsStore& store, const QString& app, const QString& keyPath,
           const QString& filePath, bool replaceExisting) {
    const QFileInfo target(filePath);
    if (!replaceExisting && target.exists()) {
        throw writeError(filePath, QStringLiteral("the file exists already"));
    }

    RemoveLeftovers(target.absolutePath());
    // Created 0600 and exclusively by QTemporaryFile, in the target's folder so that the final
    // rename stays on one file system.
    QTemporaryFile temp(temporaryTemplate(target));
    if (!temp.open()) {
        throw writeError(filePath, temp.errorString());
    }
    // Locked until it has its name, so that a look for leftovers by another program leaves it
    // be; the duplicate keeps the lock once the file itself is closed.
    ::flock(temp.handle(), LOCK_EX | LOCK_NB);
    const UniqueFd locked(::dup(temp.handle()));
    Utf16FileWriter out(temp.handle());
    putExport(store, app, keyPath, out);
    if (const int error = out.finish(); error != 0) {
        throw writeError(filePath, QString::fromLocal8Bit(std::strerror(error)));
    }
    const QString tempPath = temp.fileName();
    temp.close();
    if (!QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw writeError(filePath, QStringLiteral("cannot make the file private"));
    }
    // The temporary name goes with `temp` in every case; after a link the file keeps its new one.
    moveIntoPlace(tempPath, target.absoluteFilePath(), replaceExisting);
}

void RemoveLeftovers(const QString& folder) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fileName : names) {
        if (looksLikeOurCopy(fileName)) {
            removeIfLeftOver(dir.filePath(fileName));
        }
    }
}

}  // namespace platform::RegistryExport
