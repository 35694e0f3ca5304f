/*
 * Shows an open or save file dialog and remembers, per key, the folder the user chose. GetPath
 * checks the key, picks the start folder through startFolder, shows the dialog, then derives the
 * chosen folder and bare file name and saves the folder under "Dir". Errors leaving it are passed
 * on in the five-line shape under GetPath's heading.
 */
#include "core/modUtilGetPath.h"

#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "core/modCommonDlg.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

namespace modUtil {
namespace {

const QString kDirSection = QStringLiteral("Dir");
// Default for the look-up that marks a key with no remembered folder; startFolder then falls back
// to the root, as it does for an empty value.
const QString kNotRemembered = QStringLiteral("Error");
// The start folder when nothing else is known: the root, as "C:\" was there.
const QString kRootFolder = QStringLiteral("/");
// OFN_HIDEREADONLY with OFN_NOVALIDATE.
constexpr qint32 kGetPathFlags = modCommonDlg::OFN_HIDEREADONLY | modCommonDlg::OFN_NOVALIDATE;

// The Navigator keeps its own folders in "Dir"; a dialog's choice must not replace them.
void requireDialogKey(const QString& psAppEXEName, const QString& psName) {
    const bool reserved = psName.compare(QStringLiteral("INSTALL_DIR"), Qt::CaseInsensitive) == 0 ||
                          psName.compare(QStringLiteral("ERRORLOG_DIR"), Qt::CaseInsensitive) == 0;
    if (psAppEXEName.isEmpty() || psName.isEmpty() || reserved) {
        throw AppError(ErrNum::InvalidProcedureCall, QString(),
                       QStringLiteral("Invalid procedure call or argument: \"%1\" cannot hold a "
                                      "file dialog's folder.")
                           .arg(psName));
    }
}

QString upToLastSlash(const QString& path) {
    // Keeps the trailing slash: "/home/a/b.txt" gives "/home/a/". A path with no slash gives "",
    // because lastIndexOf answers -1 and left(0) is empty.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString startFolder(const clsUtil& u, const QString& psAppEXEName, const QString& psName,
                    const QString& psDeFaultPath) {
    // When the test with true holds, the path itself is the start folder; when only the plain test
    // holds, the path is cut to its folder.
    if (u.utFileExists(psDeFaultPath) || u.utFileExists(psDeFaultPath, true)) {
        // A file starts the dialog in its folder.
        return u.utFileExists(psDeFaultPath, true) ? psDeFaultPath : upToLastSlash(psDeFaultPath);
    }
    const QString remembered =
        u.store().GetSetting(psAppEXEName, kDirSection, psName, kNotRemembered);
    return remembered == kNotRemembered || remembered.isEmpty() ? kRootFolder : remembered;
}

}  // namespace

QString GetPath(const QString& psAppEXEName, const QString& psName, const QString& psMess,
                const QString& psFileMess, const QString& psDeFaultPath, qint64 plHwnd,
                const QString& psFilter, QString* psSelFile, qint32 plFlags, bool pbCenterForm,
                bool pbShowOpen) {
    return ErrorShapes::reraising(
        [&] {
            const clsUtil& u = RequireUtil();
            requireDialogKey(psAppEXEName, psName);
            modCommonDlg::DialogDescription description;
            description.filter = psFilter;
            description.title = psMess;
            description.file = psFileMess;
            // A positive plFlags replaces the default pair wholly rather than adding to it.
            description.flags = plFlags > 0 ? plFlags : kGetPathFlags;
            description.initialDir = startFolder(u, psAppEXEName, psName, psDeFaultPath);

            const modCommonDlg::SelectedFile chosen =
                pbShowOpen ? modCommonDlg::ShowOpen(description, plHwnd, pbCenterForm)
                           : modCommonDlg::ShowSave(description, plHwnd, pbCenterForm);
            // A cancel returns before the store is written, so the remembered folder and
            // *psSelFile are left untouched.
            if (chosen.bCanceled) {
                return psDeFaultPath;
            }
            const QString firstFile = chosen.sFiles.value(0);
            QString folder = upToLastSlash(chosen.sLastDirectory);
            if (folder.isEmpty() && chosen.nFilesSelected == 1) {
                folder = upToLastSlash(firstFile);
            }
            // The name is cut only when it starts with the folder: folder "/data/" and file
            // "/data/a.txt" give "a.txt", while a file outside it, or an empty folder, gives the
            // whole path.
            if (psSelFile != nullptr) {
                *psSelFile = folder.isEmpty() || !firstFile.startsWith(folder)
                                 ? firstFile
                                 : firstFile.mid(folder.size());
            }
            // An empty folder is saved too and replaces the remembered one, so the next dialog for
            // this key starts in "/".
            u.store().SaveSetting(psAppEXEName, kDirSection, psName, folder);
            return folder;
        },
        [](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Public Function GetPath"));
        });
}

}  // namespace modUtil
