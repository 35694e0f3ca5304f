#include <QFileInfo>

#include "core/FileSystemObject.h"
#include "core/TextCleaning.h"
#include "core/clsUtilReraise.h"

namespace {

const QChar kCopySeparator = QLatin1Char('|');
// Stands for the program's working folder: the install folder, or the program's own folder.
const QString kAppPath = QStringLiteral("App.Path");
constexpr qint32 kTempDirFailed = -999;

QString lastComponent(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

bool clsUtil::utShellExecute(qint64 plHwnd, const QString& pslpOperation, const QString& pslpFile,
                             const QString& pslpParameters, const QString& pslpDirectory,
                             qint32 plnShowCmd, bool pbCreateTempFile, bool pbUseTimeStampFileName,
                             bool /*pbShowMessage*/, const QString& psTempFileCaption) {
    // The open-with dialog waits in an event loop.
    const WaitHold hold(*this);
    return replacing("Error in Public Function utShellExecute: ", [&] {
        if (pslpFile.isEmpty()) {
            return false;
        }
        if (!shell_) {
            throw AppError(ErrNum::ObjectRequired, QString(),
                           QStringLiteral("Object required: there is no shell"));
        }
        // -1 stands for the desktop, which the launcher takes as "no owner".
        const qint64 owner = plHwnd;
        QString workingDir = pslpDirectory;
        if (pslpDirectory == kAppPath) {
            workingDir = gsInstallDir_.isEmpty() ? program_.appPath : gsInstallDir_;
        }
        QString file = pslpFile;
        if (pbCreateTempFile) {
            QString error;
            if (!CreateTempDir(&error)) {
                throw AppError(kTempDirFailed, QStringLiteral("CreateTempDir"), error);
            }
            const QString name = lastComponent(pslpFile);
            // The caption is part of one file name: it must not lead out of the folder.
            QString copy = TempDir() + QStringLiteral("/Temp_") +
                           TextCleaning::withoutFileNameCharacters(psTempFileCaption, false) +
                           QLatin1Char('_');
            if (pbUseTimeStampFileName) {
                // The extension comes from the file's own name, never from a folder above it.
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                if (dot < 0) {
                    throw AppError(ErrNum::InvalidProcedureCall, QString(),
                                   QStringLiteral("Invalid procedure call or argument: \"") +
                                       pslpFile + QStringLiteral("\" has no extension"));
                }
                copy += utGetTickCount() + name.mid(dot);
            } else {
                copy += name;
            }
            // A failed copy is not reported: the shell then reports the missing file its way.
            (void)utCopyFile(pslpFile, copy);
            if (!msTempCopies.split(kCopySeparator).contains(copy)) {
                msTempCopies +=
                    (msTempCopies.isEmpty() ? QString() : QString(kCopySeparator)) + copy;
            }
            file = copy;
        }
        const platform::ShellAnswer answer =
            shell_->open(owner, pslpOperation, file, pslpParameters, workingDir, plnShowCmd);
        if (answer == platform::ShellAnswer::NoAssociation) {
            shell_->openWith(owner, file, workingDir);
        }
        return true;
    });
}

bool clsUtil::CLEANUP() {
    return replacing("Error in Public Function CLEANUP: ", [&] {
        const QStringList copies = msTempCopies.split(kCopySeparator, Qt::SkipEmptyParts);
        for (const QString& copy : copies) {
            const QString name = lastComponent(copy);
            if (FileSystemObject::hasWildcard(name)) {
                // A copy whose own name holds * or ? must not be taken as a pattern that would
                // also catch files this run did not make.
                const QString exact = TempDir() + QLatin1Char('/') + name;
                if (QFileInfo(exact).isFile()) {
                    QFile::remove(exact);
                }
            } else {
                DelTempDirFiles(TempDir(), name);
            }
        }
        msTempCopies.clear();
        return true;
    });
}

bool clsUtil::CreateTempDir(QString* psErrorMess) {
    return replacing("Error in Public Function CreateTempDir: ", [&] {
        try {
            requireFso(FSO()).ensurePrivateFolder(TempDir());
            return true;
        } catch (const AppError& e) {
            if (psErrorMess != nullptr) {
                *psErrorMess = ErrorShapes::errorText(e);
            }
            return false;
        }
    });
}

bool clsUtil::DelTempDirFiles(const QString& psTempDir, const QString& psTempFile) {
    return replacing("Error in Public Function DelTempDirFiles: ", [&] {
        if (utFileExists(psTempDir, true) &&
            !requireFso(FSO()).matchingFiles(psTempDir, psTempFile).isEmpty()) {
            (void)utDeleteFile(psTempDir + QLatin1Char('/') + psTempFile);
        }
        return true;
    });
}
