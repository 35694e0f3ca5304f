#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "accounts/PassAcct.h"
#include "accounts/frmPassAccounts.h"
#include "accounts/frmPassAccountsWindow.h"
#include "platform/ui/MessageBox.h"

inline const QString kApp = QStringLiteral("arkelo");
inline const QString kUser = QStringLiteral("ann");

// An account as the store holds it, its password in plain text; Key from `second`.
accounts::PassAcct storedAccount(const QString& name, int second, const QString& password = {});

// A goUtil over a fresh store, a Navigator logged on as ann that records what the screen asks
// of it, message boxes answered from a script (OK once it runs out), and the one screen.
class PassAccountsTest : public ::testing::Test {
protected:
    PassAccountsTest();
    ~PassAccountsTest() override;

    [[nodiscard]] QString section() const { return kUser + QStringLiteral("_SECURITY"); }
    // Stores the accounts as the writer does, other security entries left as they are.
    void storeAccounts(const std::vector<accounts::PassAcct>& accounts);
    // An entry of ann's security section, stored enciphered under `name` as it is given.
    void storeEntry(const QString& name, const QString& text);
    // Every stored account in listing order, its password in plain text.
    std::vector<accounts::PassAcct> storedAccounts();
    // The deciphered names and texts of every stored entry of ann's security section.
    QStringList storedEntries();

    // Opens the screen as the Navigator does.
    frmPassAccountsWindow& open();
    [[nodiscard]] frmPassAccountsWindow& window() const;
    [[nodiscard]] platform::ReportList& list() const { return window().lvwPassAccouts; }
    // The Keys of the list's rows in display order.
    [[nodiscard]] QStringList rowKeys() const;
    // The Names of the list's rows in display order.
    [[nodiscard]] QStringList rowNames() const;
    void toolbar(int index) const;
    void click(QPushButton& button) const { button.click(); }
    // Fills the editor's boxes.
    void fill(const QString& name, const QString& url, const QString& user, const QString& password,
              const QString& notes = QString()) const;
    // Adds an account through the toolbar's Add and the editor's Save.
    void addThroughTheEditor(const QString& name, const QString& password = QStringLiteral("pw"));
    // The prompts of the boxes shown so far with that title.
    [[nodiscard]] QStringList prompts(const QString& title) const;
    [[nodiscard]] QString loggedErrors() const;

    UtilFixture util;
    ScopedFakeTovrinTray tray;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<platform::MsgAnswer> answers;
    platform::ScopedMessageBoxResponder responder;
    frmPassAccounts screen;
};
