/*
 * Implements LogOnFixture. Users and hints are written through SaveCryptSetting into the per-user
 * section name+"_SECURITY" of kApp, and each user is also put on the account list. The window is
 * shown modally, with a WindowDriver that acts from inside the modal loop. The readers turn the
 * recorded message boxes and the whole store into string lists that tests compare, and read the
 * program's error log.
 */
#include "LogOnTestSupport.h"

#include <QApplication>

#include "core/modUtil.h"

// Application name under which every setting of these tests is stored.
const QString LogOnFixture::kApp = QStringLiteral("arkelo");

LogOnFixture::LogOnFixture() = default;

// Runs before the members are destroyed, so the window is unloaded while the store and the fake
// Navigator still exist.
LogOnFixture::~LogOnFixture() {
    if (logOn->IsLoaded()) {
        logOn->Unload();
    }
    logOn.reset();
    // Lets the events posted by the unload run before the members go.
    QApplication::processEvents();
}

// The driver is made before Show(true) because that call does not return until the window hides.
// The act therefore runs during the show.
bool LogOnFixture::showAndAct(const WindowDriver::Act& act) {
    const WindowDriver driver(QStringLiteral("frmLogOn"), act, broughtToFront);
    logOn->Show(true);
    return driver.acted();
}

void LogOnFixture::addUser(const QString& name, const QString& password) {
    // The installation seed is made with the first enciphered value, before anyone is on record.
    const QString section = name + QStringLiteral("_SECURITY");
    modUtil::SaveCryptSetting(kApp, section, QStringLiteral("USER_NAME"), name);
    modUtil::SaveCryptSetting(kApp, section, QStringLiteral("PASSWORD"), password);
    // Also puts the user on the account list that utGetUserAccounts reads back.
    util.util().utAddUserAccount(name);
}

void LogOnFixture::setHint(const QString& name, const QString& question, const QString& answer,
                           const QString& enabled) {
    const QString section = name + QStringLiteral("_SECURITY");
    // Each empty text skips its key, so tests can store a hint without a question, an answer or an
    // enabled flag.
    if (!question.isEmpty()) {
        modUtil::SaveCryptSetting(kApp, section, QStringLiteral("LOGON_HINT_Q"), question);
    }
    if (!answer.isEmpty()) {
        modUtil::SaveCryptSetting(kApp, section, QStringLiteral("LOGON_HINT_A"), answer);
    }
    if (!enabled.isEmpty()) {
        modUtil::SaveCryptSetting(kApp, section, QStringLiteral("LOGON_HINT_ENABLED"), enabled);
    }
}

QStringList LogOnFixture::boxTexts() const {
    QStringList texts;
    for (const platform::MessageBoxRequest& box : util.boxes) {
        texts << box.title + QStringLiteral(": ") + box.prompt;
    }
    return texts;
}

QStringList LogOnFixture::storeSnapshot() {
    QStringList lines;
    for (const QString& section : util.store().GetAllSections(kApp)) {
        for (const platform::SettingPair& entry : util.store().GetAllSettings(kApp, section)) {
            // Section, key and value joined by '|'. Keys appear as stored, including their
            // enciphered names.
            lines << section + QLatin1Char('|') + entry.first + QLatin1Char('|') + entry.second;
        }
    }
    return lines;
}

QString LogOnFixture::errorLog() const {
    return errorLogText(goUtil->program().appPath);
}

// True once the window is pinned on top, the sign that its bring-to-front has run.
bool broughtToFront(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
