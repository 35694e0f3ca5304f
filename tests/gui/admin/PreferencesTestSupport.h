#pragma once

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "admin/frmPreferences.h"
#include "platform/ui/MessageBox.h"

inline const QString kApp = QStringLiteral("arkelo");
inline const QString kScreen = QStringLiteral("frmPreferences");
inline const QString kAbsent = QStringLiteral("<absent>");

// A goUtil over a fresh store, a recording Navigator, message boxes answered from a script (OK
// once it runs out) and the one "Preferences" screen.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest();
    ~PreferencesTest() override;

    // Stored values of a user's sections.
    void saveSecure(const QString& user, const QString& key, const QString& value);
    QString secure(const QString& user, const QString& key);
    void savePlain(const QString& section, const QString& key, const QString& value);
    QString plain(const QString& section, const QString& key);
    // A listed user with a password, names and a few settings and accounts of each kind.
    void createUser(const QString& name, const QString& password);
    // The Navigator is logged on as `name`.
    void logOn(const QString& name, const QString& password);
    QStringList snapshot() const;
    // Every entry of the user's three sections, by section suffix, key and value.
    QStringList userRecord(const QString& name) const;

    // Opens the screen as the Navigator does from its menus.
    QWidget& openModeless();
    // Opens it modally as the start does and runs `act` from inside its loop.
    void runModal(const std::function<void(QWidget&)>& act);
    QWidget& window() const;
    QLineEdit& box(const char* name) const { return control<QLineEdit>(window(), name); }
    QComboBox& list(const char* name) const { return control<QComboBox>(window(), name); }
    QPushButton& button(const char* name) const { return control<QPushButton>(window(), name); }
    void click(const char* name) const { button(name).click(); }
    // Fills the identity fields, the password as the dialogs would leave it.
    void fillIdentity(const QString& first, const QString& last, const QString& user,
                      const QString& password) const;

    // The prompts of the message boxes of one kind of buttons.
    QStringList prompts(platform::MsgButtons buttons) const;
    bool asked() const { return !prompts(platform::MsgButtons::YesNoCancel).empty(); }
    static bool waitPointerShown() { return QGuiApplication::overrideCursor() != nullptr; }

    UtilFixture util;
    ScopedFakeTovrinTray tray;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<platform::MsgAnswer> answers;
    platform::ScopedMessageBoxResponder responder;
    frmPreferences prefs;
};
