#pragma once

#include <QString>

class AppError;
class TovrinTraySession;

// Damaged security data: every error that leaves GetCryptSetting carries this signal, and the
// loads that recognise it stop the program instead of working on.
namespace CorruptData {

// Whether an error's description carries the signal. The store's own troubles (busy, its file
// damaged, or replaced or removed by another program) are not damaged security values: their
// errors never carry it.
bool IsSignal(const QString& description);

// "Corrupt / tampered security settings detected!", a blank line, "<exe> will now exit!".
QString AlertText(const QString& exeName);
QString AlertTitle();

// Shows the alert (critical icon, OK) and gives the description under which the caught error
// is then recorded: the alert's text, two line breaks, the caught description.
QString ShowAlert(const QString& exeName, const QString& caughtDescription);

// "The settings store is busy...", a blank line, `notDone` and what the user may do about it.
QString BusyText(const QString& notDone);

// How a load that recognises damaged data ends: with the signal, the alert and the shutdown
// request; when the store was busy, with a box that says so and what did not happen (`notDone`),
// and the program goes on; when the store's file is damaged, with the shutdown request alone (the
// program says which file as it ends). In every case the error recorded through the Navigator's
// RaiseError.
void ReportLoadError(TovrinTraySession& tray, const QString& exeName, const AppError& caught,
                     const QString& notDone = QStringLiteral("The settings were not read."));

// How a save that did not happen is told: a busy store as busy, with `notDone`; a store file that
// another program took away not again; any other error as "The changes could not be saved!" with
// its description.
void ShowSaveError(const AppError& caught, const QString& notDone);

}  // namespace CorruptData
