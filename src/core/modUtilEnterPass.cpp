#include "core/modUtilEnterPass.h"

#include <QLineEdit>
#include <QPointer>

#include <array>

#include "core/ErrorShapes.h"
#include "core/InputBox.h"
#include "core/UserSession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"

namespace modUtil {
namespace {

constexpr qsizetype kMaxPasswordLength = 50;
const QString kPasswordKey = QStringLiteral("PASSWORD");
const QString kUserNameKey = QStringLiteral("USER_NAME");
const QString kMask = QStringLiteral("*");
const std::array<QString, 3> kUserSuffixes = {
    QStringLiteral("_SECURITY"), QStringLiteral("_GENERAL"), QStringLiteral("_FORM_POSN")};

void useTickSeed(clsUtil& u) {
    u.setMySeed(TickSeed(u));
}

bool sameName(const QString& left, const QString& right) {
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// Where the boxes appear and whose icon they wear. Both are read at each box: the calling
// window may move, or unload while a box waits.
class BoxPlace {
public:
    BoxPlace(const platform::Form* form, const platform::Form* iconSource)
        : form_(form), iconSource_(iconSource) {}

    // An empty answer means the user gave up.
    [[nodiscard]] QString ask(const QString& prompt, const QString& title) const {
        const int left = form_ != nullptr ? form_->Left() : 0;
        const int top = form_ != nullptr ? form_->Top() : 0;
        const QObject* icon = iconSource_ != nullptr ? iconSource_->Window() : nullptr;
        return MyInputBox(prompt, title, QString(), left, top, kMask, icon);
    }

private:
    const platform::Form* form_;
    const platform::Form* iconSource_;
};

// Shows why `answer` is refused; none of the refusals changes anything.
bool isTheSame(const QString& answer, const QString& expected) {
    if (answer.size() > kMaxPasswordLength) {
        platform::MsgBox(QStringLiteral("The password you entered exceeds the maximum number of "
                                        "characters allowed(50)."),
                         platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                         QStringLiteral("INVALID PASSWORD"));
        return false;
    }
    if (answer != expected) {
        platform::MsgBox(QStringLiteral("The password you entered does not match."),
                         platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                         QStringLiteral("INCORRECT PASSWORD"));
        return false;
    }
    return true;
}

void askNewPassword(clsUtil& u, const QString& psSection, QLineEdit* pvPass,
                    const BoxPlace& place) {
    // The screen may close its password box while a box waits.
    const QPointer<QLineEdit> passBox(pvPass);
    useTickSeed(u);
    const QString oldPassword =
        GetCryptSetting(u.program().exeName, psSection, kPasswordKey, QString());
    if (!oldPassword.isEmpty()) {
        const QString typed =
            place.ask(QStringLiteral("Please enter old password."), QStringLiteral("OLD PASSWORD"));
        if (typed.isEmpty() || !isTheSame(typed, oldPassword)) {
            return;
        }
    }
    const QString newPassword = place.ask(QStringLiteral("Please enter a new password."),
                                          QStringLiteral("ENTER NEW PASSWORD"));
    if (newPassword.isEmpty()) {
        return;
    }
    const QString again = place.ask(QStringLiteral("Please enter the same password again."),
                                    QStringLiteral("ENTER PASSWORD AGAIN"));
    if (again.isEmpty() || !isTheSame(again, newPassword)) {
        return;
    }
    if (passBox) {
        passBox->setText(newPassword);
    }
}

// Every pair goes over under its stored name with its stored value: enciphered entries stay
// valid because all user sections share the installation seed.
void moveUserSections(platform::SettingsStore& store, const QString& app, const QString& oldName,
                      const QString& newName) {
    for (const QString& suffix : kUserSuffixes) {
        const QString from = oldName + suffix;
        const QString to = newName + suffix;
        for (const auto& [key, value] : store.GetAllSettings(app, from)) {
            store.SaveSetting(app, to, key, value);
            store.DeleteSetting(app, from, key);
        }
    }
}

// Section names ignore case, so a new spelling of the same name already owns the sections:
// moving the pairs onto themselves and then dropping the old name would wipe the user.
void respellListedName(clsUtil& u, const QString& oldName, const QString& newName) {
    QStringList users;
    qint32 position = -1;
    if (u.utDoesThisUserAccountExist(oldName, &users, &position)) {
        users[position] = newName;
        u.SaveUserAccounts(users);
    }
}

void saveUser(clsUtil& u, const QString& psSection, const QString& psUserName,
              const QString& psUpdateOldUserName, const QString& psSaveUserName,
              const QString& psSavePassword) {
    platform::SettingsStore& store = u.store();
    const QString& app = u.program().exeName;
    UserSession* const session = u.userSession();
    QString previousName;
    QString previousPassword;
    QString sessionPassword;
    {
        // A failure anywhere leaves the user as before: no pairs split between two names, no
        // list entry without its sections.
        platform::SettingsStore::Transaction tx(store);
        if (!psUpdateOldUserName.isEmpty()) {
            if (sameName(psUpdateOldUserName, psUserName)) {
                respellListedName(u, psUpdateOldUserName, psUserName);
            } else {
                moveUserSections(store, app, psUpdateOldUserName, psUserName);
                u.utRemoveUserAccount(psUpdateOldUserName);
            }
        }
        if (!psSavePassword.isEmpty()) {
            useTickSeed(u);
            SaveCryptSetting(app, psSection, kPasswordKey, psSavePassword);
        }
        if (!psSaveUserName.isEmpty()) {
            useTickSeed(u);
            SaveCryptSetting(app, psSection, kUserNameKey, psSaveUserName);
        }
        if (session != nullptr) {
            previousName = session->UserName();
            previousPassword = session->Password();
        }
        if (previousName.isEmpty() || !sameName(previousName, psUserName)) {
            u.utAddUserAccount(psUserName);
        }
        if (session != nullptr) {
            useTickSeed(u);
            QString plain = psSavePassword;
            sessionPassword = u.Encode(plain);
        }
        tx.commit();
    }
    if (session == nullptr) {
        return;
    }
    // Within a caller's transaction the store may still go back; the session goes with it.
    if (store.inTransaction()) {
        store.onRollback([session, previousName, previousPassword] {
            session->SetUserName(previousName);
            session->SetPassword(previousPassword);
        });
    }
    session->SetUserName(psSaveUserName);
    session->SetPassword(sessionPassword);
}

}  // namespace

void EnterPass(const QString& psSection, const QString& psUserName, QLineEdit* pvPass,
               const platform::Form* poForm, const QString& psUpdateOldUserName, bool pbDoSave,
               const QString& psSaveUserName, const QString& psSavePassword,
               const platform::Form* poUseMyIcon) {
    ErrorShapes::reraising(
        [&] {
            clsUtil& u = RequireUtil();
            if (pbDoSave) {
                saveUser(u, psSection, psUserName, psUpdateOldUserName, psSaveUserName,
                         psSavePassword);
            } else if (pvPass != nullptr) {
                askNewPassword(u, psSection, pvPass, BoxPlace(poForm, poUseMyIcon));
            }
        },
        [](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Public Sub EnterPass"));
        });
}

}  // namespace modUtil
