/*
 * Builds a settings store with enciphered user accounts, starts the Navigator through its own
 * Load, and drives it from tests. NavigatorStart owns the store fixture and fills the global
 * goTovrinTray. ManualHeartbeat stops the message timer after log-on and calls its handler itself,
 * so idle time advances one tick at a time. Commands travel through the COMMAND key of the MSG
 * section.
 */
#include "NavigatorTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

std::unique_ptr<WindowDriver> answerLogOn(const QString& user, const QString& pass) {
    return std::make_unique<WindowDriver>(QStringLiteral("frmLogOn"), [user, pass](QWidget& w) {
        control<QLineEdit>(w, "txtUserName").setText(user);
        control<QLineEdit>(w, "txtPass").setText(pass);
        w.hide();
    });
}

// Drops the Navigator first, then handles queued events while the fixture f, destroyed only after
// this body, still exists.
NavigatorStart::~NavigatorStart() {
    goTovrinTray.reset();
    QApplication::processEvents();
}

void NavigatorStart::addUser(const QString& name, const QString& password) {
    const QString section = name + QStringLiteral("_SECURITY");
    modUtil::SaveCryptSetting(kApp, section, QStringLiteral("USER_NAME"), name);
    modUtil::SaveCryptSetting(kApp, section, QStringLiteral("PASSWORD"), password);
    // ASSERT_TRUE returns from this function on failure, so the notice setting below is then not
    // written.
    ASSERT_TRUE(f.util().utAddUserAccount(name));
    // The first-use notice has its own tests.
    f.store().SaveSetting(kApp, name + QStringLiteral("_GENERAL"),
                          QStringLiteral("IGNORE_MESS_arkelo System Tray Icon"),
                          QStringLiteral("True"));
}

frmTovrinTray& NavigatorStart::load() {
    auto navigator = std::make_unique<frmTovrinTray>();
    // The reference is taken before the move empties the unique_ptr, and goTovrinTray already
    // holds the form when Load runs.
    frmTovrinTray& navigatorForm = *navigator;
    goTovrinTray = std::move(navigator);
    navigatorForm.Load();
    return navigatorForm;
}

frmTovrinTray& NavigatorStart::tray() const {
    // Valid only while goTovrinTray holds the frmTovrinTray made by load().
    return static_cast<frmTovrinTray&>(*goTovrinTray);
}

int NavigatorStart::boxesTitled(const QString& title) const {
    return static_cast<int>(std::count_if(
        f.boxes.begin(), f.boxes.end(),
        [&title](const platform::MessageBoxRequest& box) { return box.title == title; }));
}

void NavigatorStart::send(const QString& word) {
    f.store().SaveSetting(kApp, kMsg, QStringLiteral("COMMAND"), word);
}

QString NavigatorStart::channel() {
    return f.store().GetSetting(kApp, kMsg, QStringLiteral("COMMAND"));
}

bool NavigatorStart::waitForTick() {
    const QString inert = QStringLiteral("NOTHING");
    send(inert);
    // The wait also ends when goUtil is null.
    return waitUntil([&] { return !goUtil || channel() != inert; });
}

bool NavigatorStart::waitUntil(const std::function<bool()>& done) {
    // Polls every 10 ms for at most about 5000 ms (500 waits). The final done() call decides the
    // result, so false means the condition still failed at the timeout.
    for (int waited = 0; waited < 5000 && !done(); waited += 10) {
        QTest::qWait(10);
    }
    return done();
}

void ManualHeartbeat::SetUp() {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    // As the first user of a real start is: the "Administration Screen" opens for her.
    modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("IS_ADMIN"),
                              QStringLiteral("True"));
    // Created before load() and kept until SetUp returns, so it covers the log-on window shown
    // during the start.
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    load();
    ASSERT_EQ(tray().UserName(), QStringLiteral("ann"));
    tray().TimerMsg().SetEnabled(false);
}

void ManualHeartbeat::tick(int times) {
    for (int i = 0; i < times; ++i) {
        tray().TimerMsg_Timer();
    }
}

void ManualHeartbeat::toMinuteBoundary() {
    tray().SetMinInactive(0);
    // At 500 ms a tick, 120 ticks make one minute, so a minute must complete within this bound or
    // the assertion fails.
    for (int ticks = 0; ticks < 120 && tray().MinInactive() == 0; ++ticks) {
        tick();
    }
    ASSERT_EQ(tray().MinInactive(), 1);
}

void ManualHeartbeat::lockByIdling(int limit) {
    toMinuteBoundary();
    // For limit 5: after the boundary, MinInactive becomes 4, and the 120 ticks finish the fifth
    // minute, which must lock.
    tray().SetMinInactive(limit - 1);
    tick(120);
    ASSERT_TRUE(tray().IsLocked());
}

int ManualHeartbeat::loaded(const QString& name) {
    const std::vector<platform::Form*> forms = platform::Form::LoadedForms();
    return static_cast<int>(std::count_if(
        forms.begin(), forms.end(), [&name](const auto* form) { return form->Name() == name; }));
}
