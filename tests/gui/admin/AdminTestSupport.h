#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "admin/frmAdmin.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Toolbar.h"

inline const QString kAdminApp = QStringLiteral("arkelo");

// What the screen asked the desktop to open.
class RecordingShell final : public platform::ShellLauncher {
public:
    explicit RecordingShell(QStringList& opened) : opened_(opened) {}
    platform::ShellAnswer open(qint64 /*ownerWindow*/, const QString& /*operation*/,
                               const QString& target, const QString& /*parameters*/,
                               const QString& /*workingDir*/, int /*showCmd*/) override {
        opened_.append(target);
        return platform::ShellAnswer::Done;
    }
    void openWith(qint64 /*ownerWindow*/, const QString& file,
                  const QString& /*workingDir*/) override {
        opened_.append(file);
    }

private:
    QStringList& opened_;
};

// A goUtil over a fresh store and program folder with a recording shell, a recording Navigator
// logged on as the administrator "ann", message boxes answered from a script (OK once it runs
// out) and the one "Administration Screen".
class AdminTest : public ::testing::Test {
protected:
    // An installed program writes its files into the user's data folder `dataHome`/arkelo.
    explicit AdminTest(bool pbInstalled = false);
    ~AdminTest() override;

    // A listed user with names, a password, a preference, an account and a placement.
    void createUser(const QString& name, const QString& password, bool admin = false);
    void saveSecure(const QString& user, const QString& key, const QString& value);
    QString secure(const QString& user, const QString& key);
    QString plain(const QString& section, const QString& key);
    void logOn(const QString& name, const QString& password);
    [[nodiscard]] QString navigatorPassword() const;
    // Every entry of the application: section, key and value.
    [[nodiscard]] QStringList snapshot() const;
    // The same without the windows' placements, which every closing saves.
    [[nodiscard]] QStringList storedData() const;
    // Every entry of the user's "_SECURITY" and "_GENERAL" sections.
    [[nodiscard]] QStringList userRecord(const QString& name) const;
    [[nodiscard]] QStringList users();

    QWidget& open();
    [[nodiscard]] QWidget& window() const;
    [[nodiscard]] platform::ReportList& list() const {
        return control<platform::ReportList>(window(), "lvwUsers");
    }
    [[nodiscard]] platform::Toolbar& toolbar() const {
        return control<platform::Toolbar>(window(), "tbarAdmin");
    }
    [[nodiscard]] QLineEdit& box(const char* name) const {
        return control<QLineEdit>(window(), name);
    }
    void click(const char* name) const { control<QPushButton>(window(), name).click(); }
    // Makes the user's row the current one, as a click on it does.
    void pickRow(const QString& name) const;
    // The rows as shown: name, first, last and the deciphered password.
    [[nodiscard]] QStringList rows() const;

    [[nodiscard]] QStringList prompts() const;
    [[nodiscard]] QStringList titles() const;
    void answer(std::initializer_list<platform::MsgAnswer> next) {
        answers.insert(answers.end(), next);
    }

    QStringList opened;
    TempStore temp;
    QTemporaryDir appDir;
    QTemporaryDir dataHome;
    std::unique_ptr<ScopedFakeTovrinTray> tray;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<platform::MsgAnswer> answers;
    platform::ScopedMessageBoxResponder responder;
    frmAdmin admin;
};
