#pragma once

#include <QString>
#include <QtGlobal>

// A file dialog that starts in the folder last chosen for the same purpose.
namespace modUtil {

// Shows the open dialog (`pbShowOpen`) or the save dialog over the window `plHwnd`, titled
// `psMess`, with `psFileMess` as the file name shown at first. It starts in `psDeFaultPath` when
// a file or folder of that name exists, else in the folder remembered under "Dir"\`psName` of
// the application `psAppEXEName`, else in "/". A choice answers its folder (with its trailing
// "/"), remembers it and puts the file's name into `psSelFile`; a cancel answers
// `psDeFaultPath` and changes nothing. `plFlags` of 0 or less means hide the read-only box and
// skip the name validation. `psName` must not be one of the Navigator's own "Dir" keys.
QString GetPath(const QString& psAppEXEName, const QString& psName, const QString& psMess,
                const QString& psFileMess, const QString& psDeFaultPath, qint64 plHwnd,
                const QString& psFilter = QString(), QString* psSelFile = nullptr,
                qint32 plFlags = 0, bool pbCenterForm = true, bool pbShowOpen = true);

}  // namespace modUtil
