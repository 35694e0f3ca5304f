/*
 * Shared fixture for the Password Accounts tests: it builds sample accounts, answers message boxes
 * from a script, reads and writes ann's security section through the accounts code, and drives the
 * screen's window. Every box the screen shows is appended to boxes and answered from the front of
 * answers, with OK once answers is empty. open() must come before window(), list(), toolbar(),
 * fill() or addThroughTheEditor(), because window() throws while the screen is not loaded. The
 * destructor unloads the screen, so a test may end with it open.
 */
#include "PassAccountsTestSupport.h"

#include <QDateTime>

#include "accounts/AccountSectionReader.h"
#include "accounts/AccountSectionWriter.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "core/modUtil.h"

accounts::PassAcct storedAccount(const QString& name, int second, const QString& password) {
    const QDateTime when(QDate(2023, 3, 4), QTime(10, 20, second));
    const QString date = accounts::AccountDateText(when);
    return {accounts::AccountKeyAt(when),
            name,
            QStringLiteral("https://example.org/") + name,
            name.toLower() + QStringLiteral("@mail"),
            password.isNull() ? QStringLiteral("pw-") + name : password,
            QStringLiteral("notes of ") + name,
            date,
            date};
}

PassAccountsTest::PassAccountsTest()
    : responder([this](const platform::MessageBoxRequest& request) {
          boxes.push_back(request);
          if (answers.empty()) {
              return platform::MsgAnswer::OK;
          }
          const platform::MsgAnswer answer = answers.front();
          answers.pop_front();
          return answer;
      }) {
    goUtil->Encode(QStringLiteral("warm up"));
    tray->userName = kUser;
    goUtil->setGsMainAppEXEName(kApp);
    goUtil->setGsAppEXEName(kApp);
}

PassAccountsTest::~PassAccountsTest() {
    // Stops Timer_ClearClip before unloading, so the screen is closed at the end of every test,
    // whatever the test left open.
    screen.Timer_ClearClip().SetEnabled(false);
    screen.Unload();
}

void PassAccountsTest::storeAccounts(const std::vector<accounts::PassAcct>& accounts) {
    std::vector<accounts::AccountToSave> toSave;
    toSave.reserve(accounts.size());
    for (const accounts::PassAcct& account : accounts) {
        // Each account goes in under its own Key, with the text AccountText makes from it.
        toSave.push_back({account.Key, accounts::AccountText(account)});
    }
    accounts::ReplaceAllAccounts(*goUtil, section(), toSave);
}

void PassAccountsTest::storeEntry(const QString& name, const QString& text) {
    // goUtil is reseeded from TickSeed before each enciphered write.
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(kApp, section(), name, text);
}

std::vector<accounts::PassAcct> PassAccountsTest::storedAccounts() {
    std::vector<accounts::PassAcct> found;
    accounts::ReadAccountSection(
        *goUtil, section(), [&](const QString& text, const QString& keyName) {
            if (auto account =
                    accounts::ParseAccountText(text, keyName, [](const QString& p) { return p; })) {
                found.push_back(*account);
            }
        });
    return found;
}

QStringList PassAccountsTest::storedEntries() {
    QStringList entries;
    accounts::ReadAccountSection(*goUtil, section(),
                                 [&](const QString& text, const QString& keyName) {
                                     // Each entry becomes "name=text", so comparing two of these
                                     // lists catches a change to either the name or the text.
                                     entries << keyName + QLatin1Char('=') + text;
                                 });
    return entries;
}

frmPassAccountsWindow& PassAccountsTest::open() {
    screen.Load();
    screen.Show();
    return window();
}

frmPassAccountsWindow& PassAccountsTest::window() const {
    frmPassAccountsWindow* w = screen.ui();
    // Throwing, rather than handing back a null reference, makes any use of the window after
    // Cancel or OK has closed the screen fail at once.
    if (w == nullptr) {
        throw std::runtime_error("the screen is not loaded");
    }
    return *w;
}

QStringList PassAccountsTest::rowKeys() const {
    QStringList keys;
    for (const platform::ListItem& row : list().Rows()) {
        keys << row.Key();
    }
    return keys;
}

QStringList PassAccountsTest::rowNames() const {
    QStringList names;
    for (const platform::ListItem& row : list().Rows()) {
        names << row.SubItem(1);
    }
    return names;
}

void PassAccountsTest::toolbar(int index) const {
    Q_EMIT window().tbarPassAcc.ButtonClick(index);
}

void PassAccountsTest::fill(const QString& name, const QString& url, const QString& user,
                            const QString& password, const QString& notes) const {
    frmPassAccountsWindow& w = window();
    w.txtName.setText(name);
    w.txtURL.setText(url);
    w.txtUserName.setText(user);
    w.txtPassword.setText(password);
    w.SetNotesText(notes);
}

void PassAccountsTest::addThroughTheEditor(const QString& name, const QString& password) {
    // Button 5 opens the editor for a new account. The URL and user name are derived from `name`,
    // the notes are left empty, and Save puts the account in the list only, not in the store.
    toolbar(5);
    fill(name, QStringLiteral("https://") + name, name + QStringLiteral("-user"), password);
    window().cmdSaveAccount.click();
}

QStringList PassAccountsTest::prompts(const QString& title) const {
    QStringList found;
    for (const platform::MessageBoxRequest& box : boxes) {
        if (box.title == title) {
            found << box.prompt;
        }
    }
    return found;
}

QString PassAccountsTest::loggedErrors() const {
    return errorLogText(util.appDir.path());
}
