#include "platform/store/RegistryExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"
#include "platform/store/SettingsStore.h"

namespace platform::RegistryExport {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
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

bool needsHex(const QString& value) {
    return std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
    });
}

// `"name"=hex(1):` and the bytes, continued on indented lines as the registry editor wraps them.
void appendHexValue(QString& out, const QString& name, const QString& value) {
    QString line = quoted(name) + QStringLiteral("=hex(1):");
    const auto appendByte = [&](uchar byte, bool last) {
        // Room for the byte, its comma and the continuation mark.
        if (line.size() + 4 > kHexLineLength) {
            out += line + QLatin1Char('\\') + kCrLf;
            line = QStringLiteral("  ");
        }
        line += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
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
    out += line + kCrLf;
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

// The file's text in pieces, one for the start and one per section, so that a large store is
// never held twice over.
void forEachPiece(const SettingsStore& store, const QString& app, const QString& keyPath,
                  const std::function<void(const QString&)>& take) {
    QStringList sections = store.GetAllSections(app);
    std::stable_sort(sections.begin(), sections.end(), RegistryOrder);
    take(QStringLiteral("Windows Registry Editor Version 5.00") + kCrLf + kCrLf + QLatin1Char('[') +
         keyPath + QLatin1Char(']') + kCrLf + kCrLf);
    for (const QString& section : sections) {
        QString out =
            QLatin1Char('[') + keyPath + QLatin1Char('\\') + section + QLatin1Char(']') + kCrLf;
        store.ForEachEntry(app, section, [&out](const StoredEntry& entry) {
            if (needsHex(entry.value)) {
                appendHexValue(out, entry.key, entry.value);
            } else {
                out += quoted(entry.key) + QLatin1Char('=') + quoted(entry.value) + kCrLf;
            }
            return true;
        });
        out += kCrLf;
        take(out);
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

QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    bytes.resize(text.size() * 2);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

}  // namespace

bool RegistryOrder(const QString& a, const QString& b) {
    return std::lexicographical_compare(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](QChar x, QChar y) { return x.toUpper().unicode() < y.toUpper().unicode(); });
}

QString Text(const SettingsStore& store, const QString& app, const QString& keyPath) {
    QString out;
    forEachPiece(store, app, keyPath, [&out](const QString& piece) { out += piece; });
    return out;
}

QByteArray Bytes(const QString& text) {
    return QByteArray("\xFF\xFE", 2) + utf16le(text);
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
    bool written = temp.write(QByteArray("\xFF\xFE", 2)) == 2;
    forEachPiece(store, app, keyPath, [&](const QString& piece) {
        const QByteArray bytes = utf16le(piece);
        written = written && temp.write(bytes) == bytes.size();
    });
    if (!written || !temp.flush() || ::fsync(temp.handle()) != 0) {
        throw writeError(filePath, temp.errorString());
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
