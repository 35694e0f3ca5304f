/*
 * Reads, writes and checks files and folders through the FileSystemObject that FSO() gives, and
 * requireFso raises when there is none. Reading and saving can take an exclusive lock; a locked
 * file is moved into heldFiles_, so the file stays open and the lock outlives the call. The copy,
 * move, delete and make members answer empty text on success or the error's text, through
 * errorTextOf.
 */
#include <QFileInfo>

#include <exception>

#include "core/FileSystemObject.h"
#include "core/clsUtilReraise.h"
#include "platform/posix/SecureClear.h"

namespace {

using Access = FileSystemObject::Access;

// The file-system operations answer "" or the error text and never raise.
template <class Operation>
QString errorTextOf(Operation&& operation) {
    // Exceptions that derive from neither AppError nor std::exception are not caught here and
    // reach the caller.
    try {
        operation();
        return {};
    } catch (const AppError& e) {
        return ErrorShapes::errorText(e);
    } catch (const std::exception& e) {
        return ErrorShapes::errorText(AppError::fromStd(e));
    }
}

}  // namespace

bool clsUtil::utFileExists(const QString& strFile, bool pbDirOnly) const {
    return replacing("Error in Public Function utFileExists: ", [&] {
        // Empty paths answer False before the file-system object is required, so they never raise
        // its missing-object error.
        if (strFile.isEmpty()) {
            return false;
        }
        const FileSystemObject& fso = requireFso(FSO());
        // With pbDirOnly the path is tested as a folder, otherwise only as a file.
        return pbDirOnly ? fso.folderExists(strFile) : fso.fileExists(strFile);
    });
}

QString clsUtil::utGetFileData(const QString& psFilePath, bool pbLock) {
    return replacing("Error in Public Function utGetFileData: ", [&] {
        const FileSystemObject& fso = requireFso(FSO());
        // Leaving early closes the file, which also drops a lock taken on it.
        auto file = fso.openFile(psFilePath, Access::Read);
        if (pbLock) {
            fso.lockExclusive(*file, psFilePath);
        }
        const QByteArray data = file->readAll();
        // readAll() gives back whatever it managed to read, so the device error is checked
        // afterward rather than trusting the length of the data.
        if (file->error() != QFileDevice::NoError) {
            throw AppError(ErrNum::PathFileAccessError, QString(),
                           QStringLiteral("Path/File access error: cannot read \"") + psFilePath +
                               QStringLiteral("\" (") + file->errorString() + QLatin1Char(')'));
        }
        // Only a locked file is kept; an unlocked one closes when `file` goes out of scope at
        // return.
        if (pbLock) {
            heldFiles_.push_back(std::move(file));
        }
        return QString::fromLocal8Bit(data);
    });
}

QString clsUtil::utGetFilePath(const QString& psFullQualPath) const {
    return replacing("Error in Public Function utGetFilePath: ", [&] {
        const qsizetype slash = psFullQualPath.lastIndexOf(QLatin1Char('/'));
        // Keeps everything through the last '/': "/a/b/c.txt" gives "/a/b/". A path with no '/'
        // gives empty text; backslashes are not separators here.
        return slash < 0 ? QString() : psFullQualPath.left(slash + 1);
    });
}

QString clsUtil::utGetFileName(const QString& psFullQualPath) const {
    // QFileInfo takes the part after the last separator, so "/a/b/" gives empty text.
    return replacing("Error in Public Function utGetFileName: ",
                     [&] { return QFileInfo(psFullQualPath).fileName(); });
}

void clsUtil::utSaveFileData(const QString& psFilePath, const QString& psFileData,
                             const QString& psDelimeter, bool pbLock) {
    replacing("Error in Public Sub utSaveFileData: ", [&] {
        const FileSystemObject& fso = requireFso(FSO());
        // Opened without truncating, so that a file another program holds keeps its content.
        auto file = fso.openFile(psFilePath, Access::Write);
        if (pbLock) {
            fso.lockExclusive(*file, psFilePath);
        }
        // The file is emptied only after the lock is held, so the old content is not lost when
        // locking fails.
        if (!file->resize(0)) {
            throw AppError(ErrNum::PathFileAccessError, QString(),
                           QStringLiteral("Path/File access error: cannot empty \"") + psFilePath +
                               QStringLiteral("\" (") + file->errorString() + QLatin1Char(')'));
        }
        // The data may be a password shown to the user: its copies go wiped.
        QString whole = psFileData + psDelimeter;
        const platform::SecureClearOnExit wipeWhole(whole);
        // Encoded in the local 8-bit encoding, the same one utGetFileData decodes with.
        QByteArray bytes = whole.toLocal8Bit();
        const platform::SecureClearOnExit wipeBytes(bytes);
        fso.writeAll(*file, bytes, psFilePath);
        if (pbLock) {
            heldFiles_.push_back(std::move(file));
        }
    });
}

bool clsUtil::utActiveFile(const QString& psActiveFilePath, qint32& plCurrentTry) const {
    // The try counter goes up before anything can fail, so every call counts, including one
    // without a file-system object.
    ++plCurrentTry;
    try {
        const FileSystemObject& fso = requireFso(FSO());
        const auto file = fso.openFile(psActiveFilePath, Access::Read);
        fso.lockExclusive(*file, psActiveFilePath);
        // Opening and locking succeeded, so the file is not in use; the lock is not kept, because
        // the file closes when `file` goes out of scope.
        return false;
    } catch (...) {
        // Whatever keeps the file from being opened that way counts as "in use".
        return true;
    }
}

QString clsUtil::utDeleteFile(const QString& psFilePath) const {
    return errorTextOf([&] { requireFso(FSO()).deleteFile(psFilePath); });
}

QString clsUtil::utCopyFile(const QString& psSourceFilePath, const QString& psDestFilePath) const {
    return errorTextOf([&] { requireFso(FSO()).copyFile(psSourceFilePath, psDestFilePath); });
}

QString clsUtil::utMoveFile(const QString& psSourceFilePath, const QString& psDestFilePath) const {
    return errorTextOf([&] { requireFso(FSO()).moveFile(psSourceFilePath, psDestFilePath); });
}

QString clsUtil::utMoveFolder(const QString& psSourceFolderPath,
                              const QString& psDestFolderPath) const {
    return errorTextOf([&] { requireFso(FSO()).moveFolder(psSourceFolderPath, psDestFolderPath); });
}

QString clsUtil::utDeleteDir(const QString& psDirPath) const {
    return errorTextOf([&] { requireFso(FSO()).deleteFolder(psDirPath); });
}

QString clsUtil::utMakeDir(const QString& psDirPath) const {
    return errorTextOf([&] { requireFso(FSO()).createFolder(psDirPath); });
}

QString clsUtil::utCopyDir(const QString& psSourceDirPath, const QString& psDestDirPath) const {
    return errorTextOf([&] { requireFso(FSO()).copyFolder(psSourceDirPath, psDestDirPath); });
}
