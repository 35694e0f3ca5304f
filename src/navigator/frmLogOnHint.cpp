// The log-on hint: a right answer to the user's own question fills in the stored user name and
// password, masked, and leaves the window as OK does; the owner then checks them as typed ones.
#include <QLineEdit>

#include "core/InputBox.h"
#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/frmLogOn.h"
#include "navigator/frmLogOnWindow.h"
#include "platform/ui/MessageBox.h"

// The answer is checked inside the logged lambda, and cmdOK_Click runs only after that lambda
// returns, so the OK step goes through its own report and its own non-empty checks.
void frmLogOn::cmdEnterPass_Click() {
    bool answered = false;
    loggedReport(ClassName(), "Private Sub cmdEnterPass_Click", [this, &answered] {
        if (ui() == nullptr || !goUtil) {
            return;
        }
        const QString typedName = ui()->txtUserName.text();
        if (typedName.isEmpty()) {
            platform::MsgBox(QStringLiteral("User Name can not be blank!"),
                             platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                             QStringLiteral("Invalid"));
            return;
        }
        // A fresh seed is set before the batch of enciphered reads, as the owner does before its
        // own GetCryptSetting calls.
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        const QString app = goUtil->gsAppEXEName();
        // The section comes from the typed name, e.g. "bob" gives "bob_SECURITY"; values missing
        // from it come back as the empty default.
        const QString section = typedName + QStringLiteral("_SECURITY");
        const QString question =
            modUtil::GetCryptSetting(app, section, QStringLiteral("LOGON_HINT_Q"), QString());
        const QString answer =
            modUtil::GetCryptSetting(app, section, QStringLiteral("LOGON_HINT_A"), QString());
        const QString storedName =
            modUtil::GetCryptSetting(app, section, QStringLiteral("USER_NAME"), QString());
        const QString storedPass =
            modUtil::GetCryptSetting(app, section, QStringLiteral("PASSWORD"), QString());
        // Without both a question and an answer there is nothing to ask, so no prompt is shown.
        if (question.isEmpty() || answer.isEmpty()) {
            platform::MsgBox(QStringLiteral("Hint information not found!"),
                             platform::MsgButtons::OK, platform::MsgIcon::Critical,
                             QStringLiteral("Error"));
            return;
        }
        // The default "True" lets a user with no flag stored count as enabled; any other value,
        // such as "False" or "0", disables the hint.
        const QString enabled = modUtil::GetCryptSetting(
            app, section, QStringLiteral("LOGON_HINT_ENABLED"), QStringLiteral("True"));
        if (enabled.compare(QStringLiteral("True"), Qt::CaseInsensitive) != 0) {
            platform::MsgBox(QStringLiteral("Hint information is disabled for this user!"),
                             platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                             QStringLiteral("Hint Question Disabled!"));
            return;
        }
        const QString reply = modUtil::MyInputBox(question, QStringLiteral("Logon Hint Question"),
                                                  QString(), 0, 0, QString(), Window());
        // A tick may have shut the program down or unloaded the window while the box waited.
        if (reply.isEmpty() || !goUtil || ui() == nullptr) {
            return;
        }
        // Surrounding spaces and case are ignored: a stored " Rex " matches a typed "rex".
        if (answer.trimmed().compare(reply.trimmed(), Qt::CaseInsensitive) != 0) {
            platform::MsgBox(QStringLiteral("Invalid Answer!"), platform::MsgButtons::OK,
                             platform::MsgIcon::Exclamation, QStringLiteral("Invalid"));
            return;
        }
        // If either stored value is empty, the following cmdOK_Click refuses to hide and the
        // window stays up.
        ui()->txtUserName.setText(storedName);
        ui()->txtPass.setText(storedPass);
        answered = true;
    });
    if (answered) {
        cmdOK_Click();
    }
}
