#pragma once

#include <QString>
#include <QtGlobal>

// What the Navigator's tree pop-up asks of the "Password Accounts" screen once it is open: to
// start a new account, or to open the editor on one account, optionally with a new password.
class PassAccountsScreen {
public:
    PassAccountsScreen() = default;
    virtual ~PassAccountsScreen() = default;
    PassAccountsScreen(const PassAccountsScreen&) = delete;
    PassAccountsScreen& operator=(const PassAccountsScreen&) = delete;

    virtual void UnSelectAll() = 0;
    // `psKey`: the account's Key.
    virtual void SelectThisAccount(const QString& psKey) = 0;
    virtual void AddPassAcct() = 0;
    virtual void EditPassAcct() = 0;
    virtual void ChangePassword(qint32 plMaxLen) = 0;
};
