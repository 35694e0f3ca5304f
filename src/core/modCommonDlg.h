#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The open and save file dialogs (Qt's own dialogs, so that they look the same everywhere and
// work without a window manager), centred once on their owner window or on the screen.
namespace modCommonDlg {

// The name under which modCommonDlg reports its errors.
QString ClassName();

// The classic dialog option flags that the dialogs honour; the others (read-only box, name
// validation, explorer style, long names) describe the old dialog's look and have no effect.
inline constexpr qint32 OFN_OVERWRITEPROMPT = 0x2;
inline constexpr qint32 OFN_HIDEREADONLY = 0x4;
inline constexpr qint32 OFN_NOVALIDATE = 0x100;
inline constexpr qint32 OFN_ALLOWMULTISELECT = 0x200;
inline constexpr qint32 OFN_FILEMUSTEXIST = 0x1000;
inline constexpr qint32 OFN_CREATEPROMPT = 0x2000;
inline constexpr qint32 OFN_EXPLORER = 0x80000;
inline constexpr qint32 OFN_NODEREFERENCELINKS = 0x100000;
inline constexpr qint32 OFN_LONGNAMES = 0x200000;

// What a dialog with no flags of its own uses.
inline constexpr qint32 kDefaultOpenFlags = OFN_LONGNAMES | OFN_NODEREFERENCELINKS | OFN_EXPLORER |
                                            OFN_CREATEPROMPT | OFN_ALLOWMULTISELECT |
                                            OFN_HIDEREADONLY;
inline constexpr qint32 kDefaultSaveFlags =
    OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// What the next dialog shows; the caller fills a fresh one for each dialog.
struct DialogDescription {
    // The classic filter text: description and pattern pairs, each ended by NUL.
    QString filter;
    QString title;
    // The file name shown at first.
    QString file;
    // The folder to start in; a missing folder leaves the choice to the dialog.
    QString initialDir;
    // 0 takes the dialog's default flags.
    qint32 flags = 0;
};

// The result of a dialog. One file at most is chosen, even where the flags allow several.
struct SelectedFile {
    // 1 when a file was chosen, 0 otherwise.
    qint16 nFilesSelected = 0;
    // The chosen file's name without its folder (the first entry), else empty.
    QStringList sFiles;
    // The chosen file's folder with its trailing "/".
    QString sLastDirectory;
    // True when the dialog was cancelled or failed.
    bool bCanceled = true;
};

// Shows the dialog modally over the window `plHwnd` (0 for none), centred on it when
// `pbCenterForm` is true and it is one of the program's windows, else on the screen.
SelectedFile ShowOpen(const DialogDescription& description, qint64 plHwnd, bool pbCenterForm);
SelectedFile ShowSave(const DialogDescription& description, qint64 plHwnd, bool pbCenterForm);

}  // namespace modCommonDlg
