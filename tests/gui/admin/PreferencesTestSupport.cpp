/*
 * Supports the Preferences screen tests. A scripted responder records every message-box request
 * and answers from a queue. Helpers read and write a user's encrypted and plain settings in the
 * fixture's store, and createUser builds a full user record through them. logOn sets the fake
 * tray's name and encoded password, while snapshot and userRecord read the store back for
 * comparison. window() throws until the screen is loaded, so the control accessors work only after
 * openModeless or runModal has loaded it.
 */
#include "PreferencesTestSupport.h"

#include "UsersTestSupport.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

PreferencesTest::PreferencesTest()
    : responder([this](const platform::MessageBoxRequest& request) {
          boxes.push_back(request);
          // An empty script answers OK, so a test that scripts nothing still gets past every box.
          if (answers.empty()) {
              return platform::MsgAnswer::OK;
          }
          const platform::MsgAnswer answer = answers.front();
          answers.pop_front();
          return answer;
      }) {
    // The seed is in place before any snapshot.
    goUtil->Encode(QStringLiteral("warm up"));
}

// The screen is unloaded in the destructor body, which runs before any member is destroyed.
PreferencesTest::~PreferencesTest() {
    prefs.Unload();
}

void PreferencesTest::saveSecure(const QString& user, const QString& key, const QString& value) {
    // Both saveSecure and secure advance the seed with TickSeed before they touch the user's
    // _SECURITY section.
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    modUtil::SaveCryptSetting(kApp, user + QStringLiteral("_SECURITY"), key, value);
}

QString PreferencesTest::secure(const QString& user, const QString& key) {
    goUtil->setMySeed(modUtil::TickSeed(*goUtil));
    // A missing key reads back as kAbsent, so a test can tell an absent setting from an empty one.
    return modUtil::GetCryptSetting(kApp, user + QStringLiteral("_SECURITY"), key, kAbsent);
}

void PreferencesTest::savePlain(const QString& section, const QString& key, const QString& value) {
    util.store().SaveSetting(kApp, section, key, value);
}

QString PreferencesTest::plain(const QString& section, const QString& key) {
    return util.store().GetSetting(kApp, section, key, kAbsent);
}

void PreferencesTest::createUser(const QString& name, const QString& password) {
    // The account is listed first, then its encrypted values, then plain _GENERAL and _FORM_POSN
    // entries, so userRecord finds entries in all three sections.
    util.util().utAddUserAccount(name);
    saveSecure(name, QStringLiteral("USER_NAME"), name);
    saveSecure(name, QStringLiteral("PASSWORD"), password);
    saveSecure(name, QStringLiteral("LOCK_APP_MIN"), QStringLiteral("15"));
    saveSecure(name, QStringLiteral("CLEAR_CLIP_SEC"), QStringLiteral("20"));
    saveSecure(name, QStringLiteral("LOGON_HINT_ENABLED"), QStringLiteral("True"));
    saveSecure(name, QStringLiteral("LOGON_HINT_Q"), QStringLiteral("First pet?"));
    saveSecure(name, QStringLiteral("LOGON_HINT_A"), QStringLiteral("Rex"));
    saveSecure(name, QStringLiteral("Bank"), QStringLiteral("bank account record"));
    savePlain(name + QStringLiteral("_GENERAL"), QStringLiteral("User_FIRST_NAME"),
              name + QStringLiteral(" first"));
    savePlain(name + QStringLiteral("_GENERAL"), QStringLiteral("User_LAST_NAME"),
              name + QStringLiteral(" last"));
    savePlain(name + QStringLiteral("_GENERAL"), QStringLiteral("NAV_SCREEN_POS"),
              QStringLiteral("LEFT"));
    savePlain(name + QStringLiteral("_GENERAL"), QStringLiteral("IGNORE_MESS_Welcome"),
              QStringLiteral("True"));
    savePlain(name + QStringLiteral("_FORM_POSN"), QStringLiteral("frmAdminAdministration _Top"),
              QStringLiteral("300"));
}

void PreferencesTest::logOn(const QString& name, const QString& password) {
    tray->userName = name;
    // The tray holds the password as goUtil encodes it, not as the plain text passed in.
    tray->password = goUtil->Encode(QString(password));
}

QStringList PreferencesTest::snapshot() const {
    return storeSnapshot(*util.temp.store, kApp);
}

QStringList PreferencesTest::userRecord(const QString& name) const {
    QStringList lines;
    // Sections are read in this fixed order, so lines are grouped by section; each line is the
    // suffix, key and value separated by tabs.
    for (const char* suffix : {"_SECURITY", "_GENERAL", "_FORM_POSN"}) {
        for (const auto& [key, value] :
             util.temp.store->GetAllSettings(kApp, name + QString::fromLatin1(suffix))) {
            lines.append(QString::fromLatin1(suffix) + QLatin1Char('\t') + key + QLatin1Char('\t') +
                         value);
        }
    }
    return lines;
}

QWidget& PreferencesTest::openModeless() {
    prefs.Load();
    prefs.Show(false);
    return window();
}

void PreferencesTest::runModal(const std::function<void(QWidget&)>& act) {
    // Modality is set and the driver is created before Show(true), which runs the window's loop;
    // acted() then confirms that act ran from inside it.
    prefs.SetIAmModal(true);
    const WindowDriver driver(kScreen, act);
    prefs.Load();
    prefs.Show(true);
    EXPECT_TRUE(driver.acted());
}

QWidget& PreferencesTest::window() const {
    // The window is null until the screen is loaded, and a reference to it cannot be null, so this
    // throws instead.
    if (prefs.Window() == nullptr) {
        throw std::runtime_error("the screen is not loaded");
    }
    return *prefs.Window();
}

void PreferencesTest::fillIdentity(const QString& first, const QString& last, const QString& user,
                                   const QString& password) const {
    box("txtFName").setText(first);
    box("txtLName").setText(last);
    box("txtUserName").setText(user);
    box("txtPass").setText(password);
}

// Requests whose button set matches exactly are kept in the order they were recorded; asked() uses
// this for YesNoCancel.
QStringList PreferencesTest::prompts(platform::MsgButtons buttons) const {
    QStringList found;
    for (const auto& request : boxes) {
        if (request.buttons == buttons) {
            found.append(request.prompt);
        }
    }
    return found;
}
