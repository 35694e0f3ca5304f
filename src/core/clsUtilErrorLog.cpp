#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <exception>

#include "core/ErrorShapes.h"
#include "core/FileSystemObject.h"
#include "core/clsUtil.h"
#include "core/clsUtilReraise.h"
#include "platform/ui/MessageBox.h"

namespace {

using ErrorShapes::kCrLf;

// The locale's short date and long time, read afresh at each call.
QString generalDateTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), QLocale::LongFormat);
}

}  // namespace

void clsUtil::utErrorLog(const AppError& poErr, const QString& psAppName,
                         const QString& psClassName, const QString& psProcName, bool pbShowError) {
    const qint32 number = poErr.number();
    const QString& description = poErr.description();
    const auto showFailure = [this](const AppError& failure) {
        try {
            platform::MsgBox(ErrorShapes::fiveLine(failure, program_.exeName, ClassName(),
                                                   QStringLiteral("Public Sub ErrorLog"))
                                 .description(),
                             platform::MsgButtons::OK, platform::MsgIcon::None, QString());
        } catch (...) {
            // The log never raises to its caller, not even when the box fails.
        }
    };
    try {
        const QString report = QStringLiteral("<<<<<<<<<< BEGIN ERROR MESSAGE >>>>>>>>>>") + kCrLf +
                               generalDateTime() + kCrLf + QStringLiteral("AppName: ") + psAppName +
                               kCrLf + QStringLiteral("ClassName: ") + psClassName + kCrLf +
                               QStringLiteral("ProcName: ") + psProcName + kCrLf +
                               QStringLiteral("ERROR # ") + QString::number(number) +
                               QLatin1Char(' ') + generalDateTime() + kCrLf + description + kCrLf +
                               QStringLiteral("<<<<<<<<<<  END ERROR MESSAGE  >>>>>>>>>>") + kCrLf +
                               kCrLf + QStringLiteral("<<<<<<<<<< BEGIN WIN OS INFO >>>>>>>>>>") +
                               kCrLf + utGetWinOSVersion() + kCrLf +
                               QStringLiteral("<<<<<<<<<<  END WIN OS INFO  >>>>>>>>>>") + kCrLf;

        const FileSystemObject& fso = requireFso(FSO());
        const QString folder = program_.FilesFolder() + QStringLiteral("/ErrorLog");
        if (!utFileExists(folder, true)) {
            try {
                program_.MakeFilesFolder();
            } catch (const AppError&) {
                // Shows up when the file cannot be written in it.
            }
            try {
                fso.createFolder(folder, 0700);
            } catch (const AppError&) {
                // Shows up when the file cannot be written in it.
            }
        }
        // Reports tell what went wrong where: they go only into a private folder of ours, never
        // through a link. A file in the folder's place fails below, where the report is opened.
        const QFileInfo entry(folder);
        if (entry.isDir() || entry.isSymLink()) {
            fso.ensurePrivateFolder(folder, QStringLiteral("error log folder"));
        }
        const QString path = folder + QLatin1Char('/') + program_.exeName + QLatin1Char('_') +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) +
                             QStringLiteral("_Error.Log");
        // Two reports in the same second meet one name: the later one is appended, so the
        // earlier one survives whole. A link planted at the name is never followed.
        auto file = fso.openFile(path, FileSystemObject::Access::Append);
        fso.writeAll(*file, report.toLocal8Bit(), path);
        file.reset();

        if (pbShowError) {
            platform::MsgBox(report, platform::MsgButtons::OK, platform::MsgIcon::Critical,
                             QStringLiteral("Error"));
        }
    } catch (const AppError& e) {
        showFailure(e);
    } catch (const std::exception& e) {
        showFailure(AppError::fromStd(e));
    }
}
