#pragma once

#include <QString>

class AppError;
class TovrinTraySession;

// Damaged security data: every error that leaves GetCryptSetting carries this signal, and the
// loads that recognise it stop the program instead of working on.
namespace CorruptData {

// Whether an error's description carries the signal.
bool IsSignal(const QString& description);

// "Corrupt / tampered security settings detected!", a blank line, "<exe> will now exit!".
QString AlertText(const QString& exeName);
QString AlertTitle();

// Shows the alert (critical icon, OK) and gives the description under which the caught error
// is then recorded: the alert's text, two line breaks, the caught description.
QString ShowAlert(const QString& exeName, const QString& caughtDescription);

// How a load that recognises damaged data ends: with the signal, the alert and the shutdown
// request; in every case the error recorded through the Navigator's RaiseError.
void ReportLoadError(TovrinTraySession& tray, const QString& exeName, const AppError& caught);

}  // namespace CorruptData
