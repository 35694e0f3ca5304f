/*
 * Carries out file and folder operations with POSIX calls and Qt, and reports every failure as an
 * AppError that pairs a classic error number with a text naming the path. The helpers turn errno
 * into those numbers, choose between file-not-found and path-not-found by looking at the parent
 * folder, and resolve a destination ending in "/" to a name inside that folder. A file copy is
 * written to a temporary file beside the target and then renamed into place. Moves try a rename
 * that never replaces and fall back to copy-then-delete across file systems. Tree copies and
 * deletes recurse without following symbolic links, calling back into the object's own copyFile,
 * createFolder, openFile and writeAll.
 */
#include "core/FileSystemObject.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"

namespace {

// Every AppError raised here carries this as its source.
const QString kSource = QStringLiteral("FileSystemObject");

// The fixed leading text for each number; fsError puts it before the detail. PathFileAccessError
// and any unlisted number fall to the default text.
QString classicText(qint32 number) {
    switch (number) {
        case ErrNum::BadFileNameOrNumber:
            return QStringLiteral("Bad file name or number");
        case ErrNum::FileNotFound:
            return QStringLiteral("File not found");
        case ErrNum::FileAlreadyExists:
            return QStringLiteral("File already exists");
        case ErrNum::PermissionDenied:
            return QStringLiteral("Permission denied");
        case ErrNum::PathNotFound:
            return QStringLiteral("Path not found");
        case ErrNum::TempFolderUnsafe:
            return QStringLiteral("Unsafe temporary folder");
        default:
            return QStringLiteral("Path/File access error");
    }
}

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// Builds the error text as classic text, ": ", then the detail, e.g. FileNotFound with "cannot
// find \"a.txt\"" gives "File not found: cannot find \"a.txt\"".
AppError fsError(qint32 number, const QString& what) {
    return {number, kSource, classicText(number) + QStringLiteral(": ") + what};
}

// `whenMissing` is the number for ENOENT, which means a missing file or a missing folder
// depending on what was asked for.
AppError errnoError(int err, const QString& what, qint32 whenMissing) {
    // Any errno not listed below keeps the general access-error number.
    qint32 number = ErrNum::PathFileAccessError;
    switch (err) {
        // ENOENT is ambiguous, so the caller decides whether a missing file or a missing folder is
        // meant.
        case ENOENT:
            number = whenMissing;
            break;
        case ENOTDIR:
            number = ErrNum::PathNotFound;
            break;
        // Refusals by the system and things in use all become PermissionDenied; EWOULDBLOCK also
        // covers a lock that another holder keeps.
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            number = ErrNum::PermissionDenied;
            break;
        case EEXIST:
            number = ErrNum::FileAlreadyExists;
            break;
        case ENAMETOOLONG:
            number = ErrNum::BadFileNameOrNumber;
            break;
        default:
            break;
    }
    // The system's own text for errno is appended in parentheses, so the message keeps both the
    // classic wording and the precise cause.
    return fsError(number, what + QStringLiteral(" (") +
                               QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(')'));
}

// Paths go to the system calls in the encoding Qt uses for file names, not as raw UTF-16.
QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// An empty path is refused before any system call, with BadFileNameOrNumber.
void requireName(const QString& path) {
    if (path.isEmpty()) {
        throw fsError(ErrNum::BadFileNameOrNumber, QStringLiteral("no path was given"));
    }
}

// Keeps errno for the caller.
bool lstatPath(const QString& path, struct stat& st) {
    // lstat looks at the entry itself, so a symbolic link reports as a link and never as what it
    // points to; on failure errno is left for the caller to inspect.
    const QByteArray name = encoded(path);
    return ::lstat(name.constData(), &st) == 0;
}

// Also true for a dangling symbolic link, since only the entry itself is examined.
bool entryExists(const QString& path) {
    struct stat st {};
    return lstatPath(path, st);
}

// A relative path is resolved against the current folder, so "a.txt" yields the current folder
// itself.
QString parentFolder(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// A missing file: "file not found" when its folder exists, else "path not found".
AppError missingFile(const QString& path) {
    // Example: for "/no/such/a.txt" with "/no/such" absent, the result is PathNotFound naming both
    // the file and "/no/such"; if "/no/such" exists, it is FileNotFound.
    const QString folder = parentFolder(path);
    if (QFileInfo(folder).isDir()) {
        return fsError(ErrNum::FileNotFound, QStringLiteral("cannot find ") + quoted(path));
    }
    return fsError(ErrNum::PathNotFound, QStringLiteral("cannot find ") + quoted(path) +
                                             QStringLiteral(": the folder ") + quoted(folder) +
                                             QStringLiteral(" does not exist"));
}

// Used before creating or renaming into a target, so that a missing folder is reported as
// PathNotFound instead of an errno from a later call.
void requireParentFolder(const QString& path) {
    const QString folder = parentFolder(path);
    if (!QFileInfo(folder).isDir()) {
        throw fsError(ErrNum::PathNotFound, QStringLiteral("the folder ") + quoted(folder) +
                                                QStringLiteral(" does not exist"));
    }
}

// A destination ending in "/" names the folder to put the source in, under its own name.
QString targetPath(const QString& source, const QString& destination) {
    // Example: source "/x/y/a.txt" with destination "/d/" gives "/d/a.txt"; cleanPath first drops
    // a trailing "/" from a folder source, so "/x/y/" contributes "y".
    if (destination.endsWith(QLatin1Char('/'))) {
        return destination + QFileInfo(QDir::cleanPath(source)).fileName();
    }
    return destination;
}

void unlinkEntry(const QString& path) {
    const QByteArray name = encoded(path);
    // The errno is translated with FileNotFound for ENOENT, since a file name is what was asked
    // for.
    if (::unlink(name.constData()) != 0) {
        throw errnoError(errno, QStringLiteral("cannot delete ") + quoted(path),
                         ErrNum::FileNotFound);
    }
}

// Renames without ever replacing what may have appeared at `target` meanwhile.
int renameNoReplace(const QString& source, const QString& target) {
    // Returns an errno value instead of throwing, so that moveFile can treat EXDEV as a case to
    // handle and not as a failure.
    const QByteArray from = encoded(source);
    const QByteArray to = encoded(target);
    // RENAME_NOREPLACE makes the kernel fail with EEXIST if the target appeared after the caller's
    // check, so nothing is ever overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int err = errno;
    // Only "flag not supported" errors fall through to a plain rename; any other error, EXDEV
    // included, goes back to the caller.
    if (err != EINVAL && err != ENOSYS) {
        return err;
    }
    // A file system without the flag; the caller has already seen that the target is absent.
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Writes a complete copy beside `target` first and then puts it in place, so that a failed
// copy never leaves a half-written target behind.
void replaceWithCopy(const FileSystemObject& fso, const QString& source, const QString& target) {
    // Opening through the object's openFile gives the same error numbers and messages as a direct
    // open of the source.
    const auto in = fso.openFile(source, FileSystemObject::Access::Read);
    const QString folder = parentFolder(target);
    // The temporary file sits in the target's own folder, so the final rename stays on one file
    // system; the X's are replaced with a unique suffix.
    QTemporaryFile out(folder + QStringLiteral("/.arkelo-copy-XXXXXX"));
    if (!out.open()) {
        // When the folder is not writable the failure is reported as PermissionDenied; otherwise
        // the general access error, with Qt's reason appended.
        throw fsError(
            QFileInfo(folder).isWritable() ? ErrNum::PathFileAccessError : ErrNum::PermissionDenied,
            QStringLiteral("cannot write in the folder ") + quoted(folder) + QStringLiteral(" (") +
                out.errorString() + QLatin1Char(')'));
    }
    // Reads in 64 KiB pieces (65536 bytes), so a large file never has to fit in memory.
    constexpr qint64 kChunk = qint64{64} * 1024;
    while (!in->atEnd()) {
        const QByteArray chunk = in->read(kChunk);
        // An empty read with an error is a read failure; an empty read without one ends the loop,
        // so the loop cannot spin when atEnd stays false.
        if (chunk.isEmpty() && in->error() != QFileDevice::NoError) {
            throw fsError(ErrNum::PathFileAccessError, QStringLiteral("cannot read ") +
                                                           quoted(source) + QStringLiteral(" (") +
                                                           in->errorString() + QLatin1Char(')'));
        }
        if (chunk.isEmpty()) {
            break;
        }
        // writeAll raises on a short write or a failed flush; the message names the target, not
        // the temporary name.
        fso.writeAll(out, chunk, target);
    }
    // The copy takes the source's permissions before it gets the target's name, so the target
    // never appears with the temporary file's own permissions.
    out.setPermissions(QFile::permissions(source));
    const QByteArray from = encoded(out.fileName());
    const QByteArray to = encoded(target);
    // Until this rename succeeds, any throw leaves the QTemporaryFile to remove its partial copy
    // when it goes out of scope; plain rename replaces an existing target in one step.
    if (::rename(from.constData(), to.constData()) != 0) {
        throw errnoError(errno, QStringLiteral("cannot replace ") + quoted(target),
                         ErrNum::PathNotFound);
    }
    // The temporary name no longer exists after the rename, so auto-removal is turned off and the
    // finished target is left alone.
    out.setAutoRemove(false);
}

// Opens a folder of ours for emptying: a read-only folder would keep its entries.
void makeOwnFolderWritable(const QString& path) {
    struct stat st {};
    // Only a real folder (not a link) that lacks one of the owner's read, write or search bits is
    // changed; those bits are added and the rest are kept.
    if (lstatPath(path, st) && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU) {
        ::chmod(encoded(path).constData(), (st.st_mode & 07777) | S_IRWXU);
    }
}

void removeTree(const QString& path) {
    // Deleting entries needs write and search rights on the folder, so these come first; a failed
    // chmod shows up later as the unlink or rmdir error.
    makeOwnFolderWritable(path);
    // Hidden and system entries are listed too, because rmdir succeeds only on an empty folder.
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // isSymLink is tested before isDir because QFileInfo::isDir follows links; a link to a
        // folder is unlinked and what it points to is kept.
        if (entry.isSymLink() || !entry.isDir()) {
            unlinkEntry(entry.filePath());
        } else {
            // Recursion goes as deep as the tree, and the first failure stops the walk with the
            // entries already removed gone.
            removeTree(entry.filePath());
        }
    }
    const QByteArray name = encoded(path);
    if (::rmdir(name.constData()) != 0) {
        throw errnoError(errno, QStringLiteral("cannot delete the folder ") + quoted(path),
                         ErrNum::PathNotFound);
    }
}

void copyLink(const QString& link, const QString& target) {
    // readlink does not add a terminating NUL, so the returned length is what bounds the text.
    std::array<char, 4096> buffer{};
    const QByteArray name = encoded(link);
    const ssize_t length = ::readlink(name.constData(), buffer.data(), buffer.size());
    // A result that fills the whole buffer may be cut short, so it is refused as ENAMETOOLONG
    // instead of making a link with a truncated target.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        throw errnoError(length < 0 ? errno : ENAMETOOLONG,
                         QStringLiteral("cannot read the link ") + quoted(link),
                         ErrNum::FileNotFound);
    }
    struct stat st {};
    // symlink will not overwrite, so a non-folder entry at the target is removed first; a folder
    // is refused.
    if (lstatPath(target, st)) {
        if (S_ISDIR(st.st_mode)) {
            throw fsError(ErrNum::FileAlreadyExists,
                          QStringLiteral("a folder is in the way at ") + quoted(target));
        }
        unlinkEntry(target);
    }
    // Copies exactly `length` bytes so that c_str() supplies the terminator readlink left out.
    const std::string text(buffer.data(), static_cast<std::size_t>(length));
    const QByteArray linkName = encoded(target);
    // The new link holds the same text as the old one, so a relative link is still resolved from
    // its new place.
    if (::symlink(text.c_str(), linkName.constData()) != 0) {
        throw errnoError(errno, QStringLiteral("cannot create the link ") + quoted(target),
                         ErrNum::PathNotFound);
    }
}

void copyTree(const FileSystemObject& fso, const QString& from, const QString& to) {
    // Checked up front so that an unreadable folder is reported as PermissionDenied and is not
    // read as an empty listing.
    if (!QFileInfo(from).isReadable()) {
        throw fsError(ErrNum::PermissionDenied,
                      QStringLiteral("cannot read the folder ") + quoted(from));
    }
    struct stat st {};
    // An existing folder at `to` is merged into; any other existing entry is refused.
    if (lstatPath(to, st)) {
        if (!S_ISDIR(st.st_mode)) {
            throw fsError(ErrNum::FileAlreadyExists,
                          QStringLiteral("a file is in the way at ") + quoted(to));
        }
    } else {
        struct stat source {};
        // The new folder gets the source's permission bits plus full owner rights so that its
        // contents can be written; it falls back to 0700 if the source cannot be examined.
        // Example: source 0555 gives 0755, narrowed by the umask.
        const mode_t mode = lstatPath(from, source) ? (source.st_mode & 0777) : 0700;
        fso.createFolder(to, mode | S_IRWXU);
    }
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // Order matters: links first, since isDir and isFile follow them and would copy the
        // content they point to.
        if (entry.isSymLink()) {
            copyLink(entry.filePath(), target);
        } else if (entry.isDir()) {
            copyTree(fso, entry.filePath(), target);
        } else if (entry.isFile()) {
            // Each file goes through copyFile, so a file of the same name in an existing target is
            // replaced whole.
            fso.copyFile(entry.filePath(), target);
        }
        // Sockets, pipes and devices are not content that can be copied.
    }
}

}  // namespace

bool FileSystemObject::fileExists(const QString& path) const {
    // Follows symbolic links, so a link to a regular file counts as a file.
    return QFileInfo(path).isFile();
}

bool FileSystemObject::folderExists(const QString& path) const {
    return QFileInfo(path).isDir();
}

// Any '*' or '?' anywhere counts; this does not check that the text is a valid pattern.
bool FileSystemObject::hasWildcard(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Greedy matching with one backtrack point. Example: "a*c" against "abc": 'a' matches; '*' records
// star=1 and resume=1; 'b' fails against 'c', so the star takes one more character and n becomes
// 2; 'c' matches; the pattern is used up, so true.
bool FileSystemObject::matchesWildcard(const QString& pattern, const QString& name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (n < name.size()) {
        // '?' matches any single character; '*' is never compared literally, and other characters
        // must be equal, case included.
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                   (pattern[p] != QLatin1Char('*') && pattern[p] == name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            resume = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

QStringList FileSystemObject::matchingFiles(const QString& folder, const QString& pattern) const {
    QStringList names;
    // Sorted by name, with hidden and system entries included, so that for example "*" also
    // matches dot files.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is excluded by isDir, which follows the link.
        if (!entry.isDir() && matchesWildcard(pattern, entry.fileName())) {
            names.append(entry.fileName());
        }
    }
    return names;
}

void FileSystemObject::deleteFile(const QString& path) const {
    requireName(path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // Only the last component is taken as a pattern; a '*' or '?' in the folder part is used
    // literally.
    if (hasWildcard(name)) {
        const QString prefix = path.left(slash + 1);
        const QString folder = prefix.isEmpty() ? QStringLiteral(".") : prefix;
        if (!folderExists(folder)) {
            throw fsError(ErrNum::PathNotFound, QStringLiteral("the folder ") + quoted(folder) +
                                                    QStringLiteral(" does not exist"));
        }
        const QStringList matches = matchingFiles(folder, name);
        if (matches.isEmpty()) {
            throw fsError(ErrNum::FileNotFound, QStringLiteral("no file matches ") + quoted(path));
        }
        for (const QString& match : matches) {
            // Deleted in sorted order; the first failure stops the loop with earlier matches
            // already deleted.
            unlinkEntry(prefix + match);
        }
        return;
    }
    // lstat, so that a symbolic link itself is deleted, even one that points to a folder or
    // nowhere.
    struct stat st {};
    if (!lstatPath(path, st)) {
        // errno still holds lstat's value here, since lstatPath does not touch it after the call.
        if (errno == ENOENT) {
            throw missingFile(path);
        }
        throw errnoError(errno, QStringLiteral("cannot delete ") + quoted(path),
                         ErrNum::FileNotFound);
    }
    if (S_ISDIR(st.st_mode)) {
        throw fsError(ErrNum::FileNotFound,
                      quoted(path) + QStringLiteral(" is a folder, not a file"));
    }
    unlinkEntry(path);
}

void FileSystemObject::copyFile(const QString& source, const QString& destination) const {
    requireName(source);
    requireName(destination);
    const QFileInfo from(source);
    // QFileInfo follows links, so a dangling link counts as missing.
    if (!from.exists()) {
        throw missingFile(source);
    }
    if (!from.isFile()) {
        throw fsError(ErrNum::FileNotFound,
                      quoted(source) + (from.isDir() ? QStringLiteral(" is a folder, not a file")
                                                     : QStringLiteral(" is not an ordinary file")));
    }
    const QString target = targetPath(source, destination);
    // Checked after resolving a trailing "/", so "/d/" with a folder "/d/a.txt" already there is
    // refused.
    if (QFileInfo(target).isDir()) {
        throw fsError(ErrNum::FileAlreadyExists,
                      QStringLiteral("a folder is in the way at ") + quoted(target));
    }
    requireParentFolder(target);
    replaceWithCopy(*this, source, target);
}

void FileSystemObject::moveFile(const QString& source, const QString& destination) const {
    requireName(source);
    requireName(destination);
    struct stat st {};
    // lstat, so that a symbolic link is moved as a link, and a dangling link can be moved too.
    if (!lstatPath(source, st)) {
        throw missingFile(source);
    }
    if (S_ISDIR(st.st_mode)) {
        throw fsError(ErrNum::FileNotFound,
                      quoted(source) + QStringLiteral(" is a folder, not a file"));
    }
    const QString target = targetPath(source, destination);
    // entryExists does not follow links, so even a dangling link at the target blocks the move.
    if (entryExists(target)) {
        throw fsError(ErrNum::FileAlreadyExists, quoted(target) + QStringLiteral(" exists"));
    }
    requireParentFolder(target);
    const int err = renameNoReplace(source, target);
    // A rename cannot cross file systems; copying first and deleting after means a failed copy
    // leaves the source in place.
    if (err == EXDEV) {
        // Another file system: copy, and remove the source only once the copy is complete.
        replaceWithCopy(*this, source, target);
        unlinkEntry(source);
        return;
    }
    if (err != 0) {
        throw errnoError(err,
                         QStringLiteral("cannot move ") + quoted(source) + QStringLiteral(" to ") +
                             quoted(target),
                         ErrNum::FileNotFound);
    }
}

void FileSystemObject::moveFolder(const QString& source, const QString& destination) const {
    requireName(source);
    requireName(destination);
    // folderExists follows links, so a link to a folder passes here and rename then moves the link
    // itself.
    if (!folderExists(source)) {
        throw fsError(ErrNum::PathNotFound,
                      QStringLiteral("cannot find the folder ") + quoted(source));
    }
    const QString target = targetPath(source, destination);
    if (entryExists(target)) {
        throw fsError(ErrNum::FileAlreadyExists, quoted(target) + QStringLiteral(" exists"));
    }
    requireParentFolder(target);
    // cleanPath drops a trailing "/" and "." components from the source, so "/a/b/" is renamed as
    // "/a/b".
    const int err = renameNoReplace(QDir::cleanPath(source), target);
    if (err != 0) {
        throw errnoError(err,
                         QStringLiteral("cannot move the folder ") + quoted(source) +
                             QStringLiteral(" to ") + quoted(target),
                         ErrNum::PathNotFound);
    }
}

void FileSystemObject::deleteFolder(const QString& path) const {
    requireName(path);
    // The cleaned path has no trailing "/"; with one, lstat would resolve a link and report the
    // folder it points to.
    const QString clean = QDir::cleanPath(path);
    struct stat st {};
    if (!lstatPath(clean, st)) {
        throw fsError(ErrNum::PathNotFound,
                      QStringLiteral("cannot find the folder ") + quoted(path));
    }
    // A link is only removed when it points to a folder; a link to a file or to nowhere is refused
    // as not a folder.
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder goes, the folder it points to stays.
        if (!folderExists(clean)) {
            throw fsError(ErrNum::PathNotFound, quoted(path) + QStringLiteral(" is not a folder"));
        }
        unlinkEntry(clean);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        throw fsError(ErrNum::PathNotFound, quoted(path) + QStringLiteral(" is not a folder"));
    }
    removeTree(clean);
}

// A single mkdir: parents are not created, and an existing entry raises FileAlreadyExists.
void FileSystemObject::createFolder(const QString& path, unsigned mode) const {
    requireName(path);
    const QByteArray name = encoded(path);
    if (::mkdir(name.constData(), static_cast<mode_t>(mode)) != 0) {
        throw errnoError(errno, QStringLiteral("cannot create the folder ") + quoted(path),
                         ErrNum::PathNotFound);
    }
}

void FileSystemObject::copyFolder(const QString& source, const QString& destination) const {
    requireName(source);
    requireName(destination);
    const QFileInfo from(source);
    if (!from.isDir()) {
        throw fsError(ErrNum::PathNotFound,
                      QStringLiteral("cannot find the folder ") + quoted(source));
    }
    // Cleaned so that the comparison below sees no trailing "/" or "." parts.
    const QString target = QDir::cleanPath(targetPath(source, destination));
    requireParentFolder(target);
    const QString sourceReal = from.canonicalFilePath();
    const QFileInfo to(target);
    // For a target that does not exist yet, the real path of its parent plus its own name stands
    // in for a canonical path.
    const QString targetReal = to.exists() ? to.canonicalFilePath()
                                           : QFileInfo(to.absolutePath()).canonicalFilePath() +
                                                 QLatin1Char('/') + to.fileName();
    const QString inside =
        sourceReal.endsWith(QLatin1Char('/')) ? sourceReal : sourceReal + QLatin1Char('/');
    // Refuses copying a folder into itself or below it. Example: source real path "/home/u/src"
    // refuses "/home/u/src/sub" but allows "/home/u/src2", thanks to the "/" added to `inside`.
    if (targetReal == sourceReal || targetReal.startsWith(inside)) {
        throw fsError(ErrNum::PathFileAccessError, QStringLiteral("cannot copy the folder ") +
                                                       quoted(source) +
                                                       QStringLiteral(" into itself"));
    }
    copyTree(*this, source, target);
}

void FileSystemObject::ensurePrivateFolder(const QString& path, const QString& kind) const {
    requireName(path);
    // Builds the refusal with TempFolderUnsafe, naming `kind` and the reason.
    const auto unsafe = [&](const QString& why) {
        return AppError(ErrNum::TempFolderUnsafe, kSource,
                        QStringLiteral("Unsafe ") + kind + QStringLiteral(": ") + quoted(path) +
                            why + QStringLiteral("; it is not used"));
    };
    const QByteArray name = encoded(path);
    // O_NOFOLLOW fails with ELOOP on a symbolic link, and O_DIRECTORY fails with ENOTDIR on
    // anything but a folder, so the checks below apply to what was actually opened.
    const auto openFolder = [&] {
        return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    int fd = openFolder();
    if (fd < 0 && errno == ENOENT) {
        // EEXIST is tolerated because another process may create the folder between the failed
        // open and mkdir; the second open then judges whatever is there.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            throw errnoError(errno, QStringLiteral("cannot create the folder ") + quoted(path),
                             ErrNum::PathNotFound);
        }
        fd = openFolder();
    }
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) {
            throw unsafe(QStringLiteral(" is a symbolic link"));
        }
        if (err == ENOTDIR) {
            throw unsafe(QStringLiteral(" is not a folder"));
        }
        throw errnoError(err, QStringLiteral("cannot open the folder ") + quoted(path),
                         ErrNum::PathNotFound);
    }
    // From here on, ownership and mode are checked through the open descriptor, not the name, so a
    // swap of the name after opening cannot change what is checked.
    const platform::UniqueFd folder(fd);
    struct stat st {};
    if (::fstat(folder.get(), &st) != 0) {
        throw errnoError(errno, QStringLiteral("cannot examine the folder ") + quoted(path),
                         ErrNum::PathNotFound);
    }
    if (st.st_uid != ::geteuid()) {
        throw unsafe(QStringLiteral(" belongs to another user"));
    }
    // Set-id and sticky bits count too, so any mode other than exactly 0700 is reset to 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) {
        throw errnoError(
            errno,
            QStringLiteral("cannot make the folder ") + quoted(path) + QStringLiteral(" private"),
            ErrNum::PathNotFound);
    }
}

std::unique_ptr<QFile> FileSystemObject::openFile(const QString& path, Access access) const {
    requireName(path);
    // Every access opens with close-on-exec so that child processes do not inherit the descriptor.
    int flags = O_CLOEXEC;
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    switch (access) {
        case Access::Read:
            flags |= O_RDONLY;
            break;
        case Access::Write:
            // No O_TRUNC: an existing file keeps its content until the caller truncates it, after
            // a lock if one is wanted.
            flags |= O_WRONLY | O_CREAT;
            mode = QIODevice::WriteOnly;
            break;
        case Access::Append:
            flags |= O_WRONLY | O_APPEND | O_NOFOLLOW;
            mode = QIODevice::WriteOnly | QIODevice::Append;
            break;
    }
    const QByteArray name = encoded(path);
    int opened = -1;
    if (access == Access::Append) {
        // O_EXCL with O_NOFOLLOW makes creation fail on any existing entry, a link included; only
        // then is an existing file opened.
        opened = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0600);
        if (opened < 0 && errno == EEXIST) {
            // Non-blocking, so that a pipe planted at the name cannot hold us up.
            opened = ::open(name.constData(), flags | O_NONBLOCK);
        }
    } else {
        opened = ::open(name.constData(), flags, 0600);
    }
    platform::UniqueFd fd(opened);
    if (fd.get() < 0) {
        const int err = errno;
        if (err == ENOENT) {
            throw missingFile(path);
        }
        // ELOOP comes from O_NOFOLLOW meeting a link, and only Append uses that flag.
        if (err == ELOOP && access == Access::Append) {
            throw fsError(ErrNum::PermissionDenied,
                          quoted(path) + QStringLiteral(" is a symbolic link; it is not written"));
        }
        throw errnoError(err, QStringLiteral("cannot open ") + quoted(path), ErrNum::FileNotFound);
    }
    struct stat st {};
    // A folder can be opened read-only, so it is caught here after the open.
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        throw fsError(ErrNum::PathFileAccessError,
                      quoted(path) + QStringLiteral(" is a folder, not a file"));
    }
    // If fstat failed, st stays zeroed, is not a regular file, and an Append open is refused.
    if (access == Access::Append &&
        (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)) {
        throw fsError(
            ErrNum::PermissionDenied,
            quoted(path) +
                QStringLiteral(" is not an ordinary file of ours alone; it is not written"));
    }
    // The QFile takes over the descriptor with AutoCloseHandle; it is released from the guard only
    // after that open succeeded.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd.get(), mode, QFileDevice::AutoCloseHandle)) {
        throw fsError(ErrNum::PathFileAccessError, QStringLiteral("cannot open ") + quoted(path) +
                                                       QStringLiteral(" (") + file->errorString() +
                                                       QLatin1Char(')'));
    }
    fd.release();
    return file;
}

void FileSystemObject::lockExclusive(QFile& file, const QString& path) const {
    // LOCK_NB makes the call fail at once instead of waiting for another holder.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            throw fsError(ErrNum::PermissionDenied,
                          quoted(path) + QStringLiteral(" is held by another program"));
        }
        throw errnoError(err, QStringLiteral("cannot lock ") + quoted(path), ErrNum::FileNotFound);
    }
}

void FileSystemObject::writeAll(QFile& file, const QByteArray& data, const QString& path) const {
    // A short write and a failed flush are treated alike, so the data has left Qt's buffer when
    // this returns.
    if (file.write(data) != data.size() || !file.flush()) {
        throw fsError(ErrNum::PathFileAccessError, QStringLiteral("cannot write ") + quoted(path) +
                                                       QStringLiteral(" (") + file.errorString() +
                                                       QLatin1Char(')'));
    }
}
