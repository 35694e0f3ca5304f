/*
 * Builds the fixture for the administration screen's tests. It sets up a utility object over a
 * temporary store and program folder, a fake tray logged on as the administrator ann, and a
 * message-box responder. The responder records every box and pops queued answers, returning OK
 * once the queue is empty. Helpers write and read enciphered and plain settings, reseeding the
 * cipher before each enciphered call. Others turn store and list contents into string lists that
 * tests can compare. window(), pickRow() and rows() throw when the screen is not loaded or the row
 * is missing.
 */
#include "AdminTestSupport.h"

#include <QTest>

#include "UsersTestSupport.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

// The responder lambda captures this and touches boxes and answers, which the class declares
// before responder, so both exist before it can be called.
AdminTest::AdminTest(bool pbInstalled)
    : responder([this](const platform::MessageBoxRequest& request) {
          // The box is recorded before its answer is chosen, so prompts() and titles() also list
          // boxes answered from an empty script.
          boxes.push_back(request);
          if (answers.empty()) {
              return platform::MsgAnswer::OK;
          }
          const platform::MsgAnswer next = answers.front();
          answers.pop_front();
          return next;
      }) {
    ProgramInfo program;
    program.exeName = kAdminApp;
    program.appPath = appDir.path();
    // Only an installed program gets a files path, under dataHome, so its exports go to
    // dataHome/arkelo instead of the program folder.
    if (pbInstalled) {
        program.filesPath = dataHome.path() + QStringLiteral("/arkelo");
    }
    // Every target the screen asks the shell to open is appended to opened.
    goUtil = std::make_shared<clsUtil>(*temp.store, program, nullptr,
                                       std::make_unique<RecordingShell>(opened));
    goUtil->setGsAppEXEName(kAdminApp);
    goUtil->setGsMainAppEXEName(kAdminApp);
    tray = std::make_unique<ScopedFakeTovrinTray>();
    goUtil->Encode(QStringLiteral("warm up"));
    // Every test starts with the administrator ann created and logged on.
    createUser(QStringLiteral("ann"), QStringLiteral("pw-ann"), true);
    logOn(QStringLiteral("ann"), QStringLiteral("pw-ann"));
}

// Unloads the screen first, because its closing saves a placement into the store, then drops the
// tray and the utility before the remaining members go.
AdminTest::~AdminTest() {
    admin.Unload();
    tray.reset();
    goUtil.reset();
}

void AdminTest::saveSecure(const QString& user, const QString& key, const QString& value) {
    // Sets the seed from TickSeed before every enciphered call, as each helper here does.
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    // Enciphered entries go into the user's _SECURITY section; for user ann that is ann_SECURITY.
    modUtil::SaveCryptSetting(kAdminApp, user + QStringLiteral("_SECURITY"), key, value);
}

QString AdminTest::secure(const QString& user, const QString& key) {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    // A missing key returns the text <absent>, so tests can tell it from an empty value.
    return modUtil::GetCryptSetting(kAdminApp, user + QStringLiteral("_SECURITY"), key,
                                    QStringLiteral("<absent>"));
}

QString AdminTest::plain(const QString& section, const QString& key) {
    return temp.store->GetSetting(kAdminApp, section, key, QStringLiteral("<absent>"));
}

// Writes the account, enciphered name, password, optional IS_ADMIN True, LOCK_APP_MIN 15 and a
// Bank entry, then plain first and last names, the LEFT edge and one placement.
void AdminTest::createUser(const QString& name, const QString& password, bool isAdmin) {
    goUtil->utAddUserAccount(name);
    saveSecure(name, QStringLiteral("USER_NAME"), name);
    saveSecure(name, QStringLiteral("PASSWORD"), password);
    if (isAdmin) {
        saveSecure(name, QStringLiteral("IS_ADMIN"), QStringLiteral("True"));
    }
    saveSecure(name, QStringLiteral("LOCK_APP_MIN"), QStringLiteral("15"));
    saveSecure(name, QStringLiteral("Bank"), QStringLiteral("bank account record"));
    const QString general = name + QStringLiteral("_GENERAL");
    temp.store->SaveSetting(kAdminApp, general, QStringLiteral("User_FIRST_NAME"),
                            name + QStringLiteral(" first"));
    temp.store->SaveSetting(kAdminApp, general, QStringLiteral("User_LAST_NAME"),
                            name + QStringLiteral(" last"));
    temp.store->SaveSetting(kAdminApp, general, QStringLiteral("NAV_SCREEN_POS"),
                            QStringLiteral("LEFT"));
    temp.store->SaveSetting(kAdminApp, name + QStringLiteral("_FORM_POSN"),
                            QStringLiteral("frmPreferencesPreferences_Top"), QStringLiteral("300"));
}

// The fake tray holds the logged-on name and the encoded password; navigatorPassword() decodes it
// again with a fresh seed.
void AdminTest::logOn(const QString& name, const QString& password) {
    (*tray)->userName = name;
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    (*tray)->password = goUtil->Encode(QString(password));
}

QString AdminTest::navigatorPassword() const {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    return goUtil->Decode((*tray)->password);
}

QStringList AdminTest::snapshot() const {
    return storeSnapshot(*temp.store, kAdminApp);
}

// Drops every line whose section, the text before the first tab, ends in _FORM_POSN in any case.
QStringList AdminTest::storedData() const {
    QStringList data;
    for (const QString& line : snapshot()) {
        if (!line.section(QLatin1Char('\t'), 0, 0)
                 .endsWith(QStringLiteral("_FORM_POSN"), Qt::CaseInsensitive)) {
            data.append(line);
        }
    }
    return data;
}

QStringList AdminTest::userRecord(const QString& name) const {
    QStringList lines;
    // Each line is suffix, key and value joined by tabs, with all _SECURITY lines before _GENERAL
    // lines; values stay as stored.
    for (const char* suffix : {"_SECURITY", "_GENERAL"}) {
        for (const auto& [key, value] :
             temp.store->GetAllSettings(kAdminApp, name + QString::fromLatin1(suffix))) {
            lines.append(QString::fromLatin1(suffix) + QLatin1Char('\t') + key + QLatin1Char('\t') +
                         value);
        }
    }
    return lines;
}

QStringList AdminTest::users() {
    return goUtil->utGetUserAccounts();
}

QWidget& AdminTest::open() {
    admin.Load();
    admin.Show(false);
    return window();
}

QWidget& AdminTest::window() const {
    if (admin.Window() == nullptr) {
        throw std::runtime_error("the screen is not loaded");
    }
    return *admin.Window();
}

// Selects the row, then emits ItemClick, so the screen's click handling runs as for a real click.
void AdminTest::pickRow(const QString& name) const {
    const platform::ListItem row = list().FindRow(name);
    if (row.IsNull()) {
        throw std::runtime_error("no such row");
    }
    list().SetSelectedItem(row);
    Q_EMIT list().ItemClick(row);
}

// Column 3 holds the enciphered password, decoded with a fresh seed per row; an empty cell stays
// empty. For ann this gives ann|ann first|ann last|pw-ann.
QStringList AdminTest::rows() const {
    QStringList shown;
    for (const platform::ListItem& row : list().Rows()) {
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        const QString enciphered = row.SubItem(3);
        shown.append(row.Text() + QLatin1Char('|') + row.SubItem(1) + QLatin1Char('|') +
                     row.SubItem(2) + QLatin1Char('|') +
                     (enciphered.isEmpty() ? QString() : goUtil->Decode(enciphered)));
    }
    return shown;
}

// Prompts and titles keep the order in which the boxes were shown.
QStringList AdminTest::prompts() const {
    QStringList found;
    for (const auto& request : boxes) {
        found.append(request.prompt);
    }
    return found;
}

QStringList AdminTest::titles() const {
    QStringList found;
    for (const auto& request : boxes) {
        found.append(request.title);
    }
    return found;
}
