/*
 * Tests how the Preferences screen loads, what its controls offer and how it closes, through the
 * PreferencesTest fixture's fake tray, recorded message boxes and store helpers. Each test may
 * create and log on a user, opens the screen modeless or modal, and checks the controls, the
 * tray's calls and whether the store changed. Stored list values outside a list's items show a
 * default. A damaged enciphered value shuts the program down without deleting anything, while a
 * busy store is reported without a shutdown. Cancel, the close box and Esc each unload the screen
 * and save its placement.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "PreferencesTestSupport.h"
#include "core/CorruptData.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreBusy.h"
#include "platform/ui/Twips.h"

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// Adds lookups for check boxes, for the lblGlobalPref labels by their Index property, and for the
// four lists' current texts.
class PreferencesLoadTest : public PreferencesTest {
protected:
    QCheckBox& check(const char* name) const { return control<QCheckBox>(window(), name); }
    // All these labels share one object name and differ only in the Index property; an index no
    // label has throws.
    [[nodiscard]] QLabel& label(int index) const {
        const QList<QLabel*> group =
            window().findChildren<QLabel*>(QStringLiteral("lblGlobalPref"));
        const auto found = std::find_if(group.begin(), group.end(), [index](const QLabel* l) {
            return l->property("Index").toInt() == index;
        });
        if (found == group.end()) {
            throw std::runtime_error("no such label");
        }
        QLabel* const element = *found;
        return *element;
    }
    [[nodiscard]] QStringList shownLists() const {
        return {list("cboLockApp").currentText(), list("cboClearClipboard").currentText(),
                list("cboWeeksNotifyPwd").currentText(), list("cboSpecialChars").currentText()};
    }
    // Expects the answer box and labels 8 and 17 to share the question box's enabled state, then
    // returns that state.
    [[nodiscard]] bool hintFieldsEnabled() const {
        const bool enabled = box("txtLogonHintQuestion").isEnabled();
        EXPECT_EQ(box("txtLogonHintAnswer").isEnabled(), enabled);
        EXPECT_EQ(label(8).isEnabled(), enabled);
        EXPECT_EQ(label(17).isEnabled(), enabled);
        return enabled;
    }
    // Unloads and opens again, so the load runs anew against the current store and tray.
    void reopen() {
        prefs.Unload();
        openModeless();
    }
};

// A fixed dialog has no maximise button and equal minimum and maximum sizes. With no placement
// stored, its frame centre lies within 20 pixels of the primary screen's centre.
TEST_F(PreferencesLoadTest, WindowIsTheDesignedFixedDialog) {
    QWidget& screen = openModeless();
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_FALSE(screen.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(screen.minimumSize(), screen.maximumSize()) << "a fixed border";
    EXPECT_EQ(control<QGroupBox>(screen, "framUser").title(), QStringLiteral("User Settings"));
    EXPECT_EQ(control<QGroupBox>(screen, "framWebControlID").title(), QStringLiteral("Security"));
    EXPECT_EQ(control<QGroupBox>(screen, "framNavigator").title(), QStringLiteral("Navigator"));
    EXPECT_EQ(button("cmdOK").text(), QStringLiteral("&Ok"));
    EXPECT_TRUE(button("cmdOK").isDefault());
    EXPECT_EQ(button("cmdCancel").text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(button("optAlignLeft").text(), QStringLiteral("LEFT"));
    EXPECT_EQ(button("optAlignRight").text(), QStringLiteral("RIGHT"));
    EXPECT_EQ(check("chkEnableLogonHint").text(), QStringLiteral("Enable Logon Hint"));
    EXPECT_EQ(check("chkAlwaysOnTop").text(), QStringLiteral("Always On Top"));

    // Centred on the screen while no placement is stored.
    const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(screen.frameGeometry().center().x(), screenArea.center().x(), 20);
    EXPECT_NEAR(screen.frameGeometry().center().y(), screenArea.center().y(), 20);
}

// Each box is enabled, because some start disabled, and then given 51 characters; the text is cut
// to its limit, 50, or 20 for the user name. Masked boxes show one asterisk per kept character.
TEST_F(PreferencesLoadTest, TextBoxesKeepTheirLimitsMasksAndTips) {
    struct Case {
        const char* name;
        int maxLength;
        bool masked;
        const char* tip;
    };
    const std::vector<Case> cases = {
        {"txtFName", 50, false,
         "First Name may not be blank or have any leading or trailing spaces!"},
        {"txtLName", 50, false,
         "Last Name may not be blank or have any leading or trailing spaces!"},
        {"txtUserName", 20, false,
         "User Name is CaSe SeNsItIvE and may not be blank or have any leading or trailing "
         "spaces!"},
        {"txtPass", 50, true,
         "Password is CaSe SeNsItIvE and may not be blank or have any leading or trailing "
         "spaces!"},
        {"txtLogonHintQuestion", 50, false,
         "Logon Hint Question may not be blank or have any leading or trailing spaces!"},
        {"txtLogonHintAnswer", 50, true,
         "Logon Hint Answer may not be blank or have any leading or trailing spaces!"},
    };
    openModeless();
    const QString tooLong = QStringLiteral("x").repeated(51);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit& field = box(c.name);
        EXPECT_EQ(field.toolTip(), QString::fromLatin1(c.tip));
        field.setEnabled(true);
        field.setText(tooLong);
        EXPECT_EQ(field.text().size(), c.maxLength) << "a longer entry cannot get in";
        EXPECT_EQ(field.echoMode() == QLineEdit::Password, c.masked);
        if (c.masked) {
            EXPECT_EQ(field.displayText(), QStringLiteral("*").repeated(c.maxLength));
        }
    }
    // Typing goes no further either.
    box("txtFName").clear();
    box("txtFName").setFocus();
    QTest::keyClicks(&box("txtFName"), tooLong);
    EXPECT_EQ(box("txtFName").text().size(), 50);
}

// No list takes typing. Each has a fixed count, known first, second and last items and a tip, and
// starts at index 0 when no user is logged on.
TEST_F(PreferencesLoadTest, ListsOfferOnlyTheirItemsAndStartOnTheFirst) {
    struct Case {
        const char* name;
        int count;
        const char* first;
        const char* second;
        const char* last;
        const char* tip;
    };
    const std::vector<Case> cases = {
        {"cboLockApp", 12, "05", "10", "60",
         "Select how long, after no activity, to wait before application is locked."},
        {"cboClearClipboard", 16, "00", "02", "30",
         "Select how long to wait before sensitive Password data is cleared from the Clipboard."},
        {"cboWeeksNotifyPwd", 27, "00", "02", "52",
         "Select how many weeks old a password can be before the password account folder will "
         "turn RED."},
        {"cboSpecialChars", 6, "00", "01", "05",
         "Force the random password generator to include any number of the following special "
         "characters:  !@#$%^&*()_-+=<,>.?/:;{[}]"},
    };
    openModeless();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox& items = list(c.name);
        EXPECT_FALSE(items.isEditable()) << "no typing";
        ASSERT_EQ(items.count(), c.count);
        EXPECT_EQ(items.itemText(0), QString::fromLatin1(c.first));
        EXPECT_EQ(items.itemText(1), QString::fromLatin1(c.second));
        EXPECT_EQ(items.itemText(c.count - 1), QString::fromLatin1(c.last));
        EXPECT_EQ(items.currentIndex(), 0);
        EXPECT_EQ(items.toolTip(), QString::fromLatin1(c.tip));
    }
}

// The ten labels share a name, and utIsControlArray treats them as one group. Without a user they
// show their captions as they are. With a logged-on user each is padded with dots to 60
// characters, so Password, at 8 characters, gets 52 dots.
TEST_F(PreferencesLoadTest, LabelsAreOneGroupPaddedWithDotsForALoggedOnUser) {
    struct Case {
        int index;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {0, "First Name"},
        {1, "Last Name"},
        {2, "Lock application after this many minutes of inactivity"},
        {3, "Notify when a Password is older than this many weeks"},
        {4, "Clear Clipboard Password data after this many seconds "},
        {5, "Passwords need to have this many special characters"},
        {6, "Password"},
        {7, "User Name"},
        {8, "Logon Hint Question ?"},
        {17, "Logon Hint Answer"},
    };
    openModeless();
    EXPECT_EQ(window().findChildren<QLabel*>(QStringLiteral("lblGlobalPref")).size(), 10);
    EXPECT_TRUE(goUtil->utIsControlArray(&window(), &label(0)));
    for (const Case& c : cases) {
        EXPECT_EQ(label(c.index).text(), QString::fromLatin1(c.caption)) << "no user: unpadded";
    }

    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    reopen();
    for (const Case& c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        EXPECT_EQ(label(c.index).text(), caption + QString(60 - caption.size(), QLatin1Char('.')));
    }
}

// The stored USER_NAME Ann replaces the lowercase account name in the box. Lists show two digits,
// so 8 weeks reads 08; values not saved here come from the fixture's createUser.
TEST_F(PreferencesLoadTest, LoggedOnUserSeesTheStoredRecord) {
    createUser(QStringLiteral("ann"), QStringLiteral("s3cret"));
    saveSecure(QStringLiteral("ann"), QStringLiteral("USER_NAME"), QStringLiteral("Ann"));
    saveSecure(QStringLiteral("ann"), QStringLiteral("NOTIFY_PASS_WEEK"), QStringLiteral("8"));
    saveSecure(QStringLiteral("ann"), QStringLiteral("PASS_SPCL_CHARS"), QStringLiteral("3"));
    logOn(QStringLiteral("ann"), QStringLiteral("s3cret"));
    const QStringList before = snapshot();

    openModeless();
    EXPECT_EQ(box("txtFName").text(), QStringLiteral("ann first"));
    EXPECT_EQ(box("txtLName").text(), QStringLiteral("ann last"));
    EXPECT_EQ(box("txtUserName").text(), QStringLiteral("Ann")) << "the spelling it was saved with";
    EXPECT_EQ(box("txtPass").text(), QStringLiteral("s3cret"));
    EXPECT_EQ(shownLists(), (QStringList{"15", "20", "08", "03"}));
    EXPECT_TRUE(check("chkEnableLogonHint").isChecked());
    EXPECT_TRUE(hintFieldsEnabled());
    EXPECT_EQ(box("txtLogonHintQuestion").text(), QStringLiteral("First pet?"));
    EXPECT_EQ(box("txtLogonHintAnswer").text(), QStringLiteral("Rex"));
    EXPECT_TRUE(button("optAlignLeft").isChecked());
    EXPECT_FALSE(button("optAlignRight").isChecked());

    // The tray is asked to activate the form by its caption and gets minInactive(0) once. It
    // raises no error and receives no placement call.
    EXPECT_EQ(tray->activateForm, QStringLiteral("Preferences"));
    EXPECT_EQ(tray->minInactiveCalls, std::vector<int>{0});
    EXPECT_TRUE(tray->raised.empty());
    EXPECT_TRUE(tray->posCalls.empty()) << "the load's own changes dock nothing";
    // Loading writes nothing.
    EXPECT_EQ(snapshot(), before);
}

// Defaults are 05, 10, 06 and 00. A value that is not a number, or lies below the first item or
// above the last, shows the default. A value between two items shows the item below, so 7 gives 05
// and 11 gives 10, while 29.6 gives 30.
TEST_F(PreferencesLoadTest, StoredListValuesOutsideTheirRangeShowTheDefault) {
    struct Case {
        const char* key;
        const char* stored;
        const char* list;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"LOCK_APP_MIN", "3", "cboLockApp", "05"},
        {"LOCK_APP_MIN", "75", "cboLockApp", "05"},
        {"LOCK_APP_MIN", "soon", "cboLockApp", "05"},
        {"LOCK_APP_MIN", "60", "cboLockApp", "60"},
        {"LOCK_APP_MIN", "5", "cboLockApp", "05"},
        // Inside the range between two items: the item below.
        {"LOCK_APP_MIN", "7", "cboLockApp", "05"},
        {"LOCK_APP_MIN", "29.6", "cboLockApp", "30"},
        {"CLEAR_CLIP_SEC", "40", "cboClearClipboard", "10"},
        {"CLEAR_CLIP_SEC", "0", "cboClearClipboard", "00"},
        {"CLEAR_CLIP_SEC", "30", "cboClearClipboard", "30"},
        {"CLEAR_CLIP_SEC", "-1", "cboClearClipboard", "10"},
        {"CLEAR_CLIP_SEC", "1e300", "cboClearClipboard", "10"},
        {"CLEAR_CLIP_SEC", "11", "cboClearClipboard", "10"},
        {"NOTIFY_PASS_WEEK", "-2", "cboWeeksNotifyPwd", "06"},
        {"NOTIFY_PASS_WEEK", "53", "cboWeeksNotifyPwd", "06"},
        {"NOTIFY_PASS_WEEK", "52", "cboWeeksNotifyPwd", "52"},
        {"NOTIFY_PASS_WEEK", "0", "cboWeeksNotifyPwd", "00"},
        {"PASS_SPCL_CHARS", "9", "cboSpecialChars", "00"},
        {"PASS_SPCL_CHARS", "x", "cboSpecialChars", "00"},
        {"PASS_SPCL_CHARS", "5", "cboSpecialChars", "05"},
    };
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        saveSecure(QStringLiteral("ann"), QString::fromLatin1(c.key),
                   QString::fromLatin1(c.stored));
        // Each case unloads and reopens so the stored value goes through a fresh load; no case
        // raises an error on the tray.
        prefs.Unload();
        openModeless();
        EXPECT_EQ(list(c.list).currentText(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(tray->raised.empty());
    }
}

// bob has only an account and a password. The lists show 05, 10, 06 and 00, the hint is on with
// the default question and an empty answer, the edge is RIGHT and always-on-top is off.
TEST_F(PreferencesLoadTest, UserWithoutPreferencesSeesTheDefaults) {
    util.util().utAddUserAccount(QStringLiteral("bob"));
    saveSecure(QStringLiteral("bob"), QStringLiteral("PASSWORD"), QStringLiteral("pw"));
    logOn(QStringLiteral("bob"), QStringLiteral("pw"));

    openModeless();
    EXPECT_EQ(shownLists(), (QStringList{"05", "10", "06", "00"}));
    EXPECT_TRUE(check("chkEnableLogonHint").isChecked());
    EXPECT_TRUE(hintFieldsEnabled());
    EXPECT_EQ(box("txtLogonHintQuestion").text(), QStringLiteral("Mother's Maiden Name?"));
    EXPECT_EQ(box("txtLogonHintAnswer").text(), QString());
    EXPECT_EQ(box("txtUserName").text(), QString()) << "no name stored";
    EXPECT_TRUE(button("optAlignRight").isChecked()) << "the default edge";
    EXPECT_FALSE(check("chkAlwaysOnTop").isChecked());
    EXPECT_TRUE(tray->raised.empty());
}

// With nobody logged on, lists start at their first items, every box is empty, neither edge is
// chosen and the password box is read-only. The hint check box turns its four fields on and off.
TEST_F(PreferencesLoadTest, NewUserStartsFromTheInitialState) {
    openModeless();
    EXPECT_EQ(shownLists(), (QStringList{"05", "00", "00", "00"}));
    EXPECT_FALSE(check("chkEnableLogonHint").isChecked());
    EXPECT_FALSE(hintFieldsEnabled());
    EXPECT_EQ(box("txtLogonHintQuestion").text(), QString());
    for (const char* name : {"txtFName", "txtLName", "txtUserName", "txtPass"}) {
        EXPECT_EQ(box(name).text(), QString()) << name;
    }
    EXPECT_FALSE(button("optAlignLeft").isChecked());
    EXPECT_FALSE(button("optAlignRight").isChecked());
    EXPECT_FALSE(check("chkAlwaysOnTop").isChecked());
    EXPECT_TRUE(box("txtPass").isReadOnly());

    // The hint box switches its fields.
    check("chkEnableLogonHint").click();
    EXPECT_TRUE(hintFieldsEnabled());
    check("chkEnableLogonHint").click();
    EXPECT_FALSE(hintFieldsEnabled());
}

// A name left under MSG ADD_NEW_USER fills the user name box and is deleted by that load, so the
// next opening shows an empty box.
TEST_F(PreferencesLoadTest, NameFromTheLogOnWindowIsUsedOnce) {
    savePlain(QStringLiteral("MSG"), QStringLiteral("ADD_NEW_USER"), QStringLiteral("carol"));
    openModeless();
    EXPECT_EQ(box("txtUserName").text(), QStringLiteral("carol"));
    EXPECT_EQ(plain(QStringLiteral("MSG"), QStringLiteral("ADD_NEW_USER")), kAbsent);

    reopen();
    EXPECT_EQ(box("txtUserName").text(), QString());
}

// LEFT and RIGHT match in any case but otherwise exactly, so a leading blank, another word or an
// empty value checks neither button. The stored word is never rewritten, and the tray gets no
// placement call.
TEST_F(PreferencesLoadTest, NavigatorEdgeFollowsTheStoredWordInAnyCase) {
    struct Case {
        const char* stored;
        bool left;
        bool right;
    };
    const std::vector<Case> cases = {
        {"left", true, false}, {"LEFT", true, false}, {"Right", false, true},
        {"top", false, false}, {"", false, false},    {" LEFT", false, false},
    };
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        savePlain(QStringLiteral("ann_GENERAL"), QStringLiteral("NAV_SCREEN_POS"),
                  QString::fromLatin1(c.stored));
        prefs.Unload();
        openModeless();
        EXPECT_EQ(button("optAlignLeft").isChecked(), c.left);
        EXPECT_EQ(button("optAlignRight").isChecked(), c.right);
        // The load's own changes store nothing.
        EXPECT_EQ(plain(QStringLiteral("ann_GENERAL"), QStringLiteral("NAV_SCREEN_POS")),
                  QString::fromLatin1(c.stored));
    }
    EXPECT_TRUE(tray->posCalls.empty());
}

// Only TRUE, in any case, checks the hint box and enables its fields; yes, False and 1 do not. The
// question is filled either way.
TEST_F(PreferencesLoadTest, HintBoxIsCheckedOnlyByTrueInAnyCase) {
    struct Case {
        const char* stored;
        bool checked;
    };
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    for (const Case& c : {Case{"TRUE", true}, Case{"true", true}, Case{"yes", false},
                          Case{"False", false}, Case{"1", false}}) {
        SCOPED_TRACE(c.stored);
        saveSecure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_ENABLED"),
                   QString::fromLatin1(c.stored));
        prefs.Unload();
        openModeless();
        EXPECT_EQ(check("chkEnableLogonHint").isChecked(), c.checked);
        EXPECT_EQ(hintFieldsEnabled(), c.checked);
        // The question and answer are there either way.
        EXPECT_EQ(box("txtLogonHintQuestion").text(), QStringLiteral("First pet?"));
    }
}

// True, false, -1 and 0 read as booleans, with -1 checking the box. maybe does not read as one, so
// an error naming LoadNavPref is logged and both edge buttons stay unchecked. Readable values
// leave LEFT checked.
TEST_F(PreferencesLoadTest, AlwaysOnTopReadsAsABooleanOrIsLogged) {
    struct Case {
        const char* stored;
        bool checked;
        bool logged;
    };
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    for (const Case& c :
         {Case{"True", true, false}, Case{"false", false, false}, Case{"-1", true, false},
          Case{"0", false, false}, Case{"maybe", false, true}}) {
        SCOPED_TRACE(c.stored);
        savePlain(QStringLiteral("ann_GENERAL"), QStringLiteral("TovrinTray_ALWAYS_ON_TOP"),
                  QString::fromLatin1(c.stored));
        prefs.Unload();
        openModeless();
        EXPECT_EQ(check("chkAlwaysOnTop").isChecked(), c.checked);
        EXPECT_EQ(
            errorLogText(util.appDir.path()).contains(QStringLiteral("Public Sub LoadNavPref")),
            c.logged);
        if (c.logged) {
            EXPECT_FALSE(button("optAlignLeft").isChecked())
                << "the edge buttons stay as they were";
            EXPECT_FALSE(button("optAlignRight").isChecked());
        } else {
            EXPECT_TRUE(button("optAlignLeft").isChecked());
        }
    }
}

// Changing the stored clipboard value's check digit makes it fail the integrity test during the
// load.
TEST_F(PreferencesLoadTest, TamperedValueStopsTheProgramAndDeletesNothing) {
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    // The clipboard time fails the integrity test.
    const QString section = QStringLiteral("ann_SECURITY");
    // The value sits under the key GetCryptKey gives for CLEAR_CLIP_SEC, and it is read and
    // rewritten raw with plain() and savePlain().
    const QString stored = modUtil::GetCryptKey(section, QStringLiteral("CLEAR_CLIP_SEC"));
    savePlain(section, stored, withChangedCheckDigit(plain(section, stored)));
    const QStringList before = snapshot();

    openModeless();
    // Exactly one Critical OK box carries the corruption alert, and the tray is shut down. One
    // error is raised whose description starts with the alert and a blank line and names
    // GetCryptSetting. The store is unchanged.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Critical Security Alert!"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
    EXPECT_EQ(boxes[0].prompt, CorruptData::AlertText(kApp));
    EXPECT_TRUE(tray->shutDown);
    ASSERT_EQ(tray->raised.size(), 1U);
    const QString description = tray->raised[0].description;
    EXPECT_TRUE(description.startsWith(CorruptData::AlertText(kApp) + QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(description.contains(QStringLiteral("Public Function GetCryptSetting")));
    EXPECT_EQ(snapshot(), before) << "nothing deleted or changed";

    // Partly filled: what came before the damaged value is there, what comes after is not.
    EXPECT_EQ(box("txtUserName").text(), QStringLiteral("ann"));
    EXPECT_EQ(list("cboLockApp").currentText(), QStringLiteral("15"));
    EXPECT_EQ(list("cboClearClipboard").currentText(), QStringLiteral("00"));
    EXPECT_EQ(box("txtLogonHintQuestion").text(), QString());
    // Still loaded normally: the shutdown unloads it.
    EXPECT_EQ(tray->activateForm, QStringLiteral("Preferences"));
}

TEST_F(PreferencesLoadTest, LoadsWhileAnotherConnectionHoldsTheStoresWriteLock) {
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    saveSecure(QStringLiteral("ann"), QStringLiteral("LOCK_APP_MIN"), QStringLiteral("15"));
    // Another process in the middle of a save.
    sqlite3* other = nullptr;
    // A second connection opens the same store file and starts an immediate transaction. DELETE …
    // WHERE 0 changes no row but keeps the write lock held while the load runs; the lock is
    // released only after the load returns.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(util.temp.path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM entries WHERE 0", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    openModeless();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The load must show no box, keep the program running and still show the stored values.
    EXPECT_TRUE(boxes.empty()) << boxes.front().prompt.toStdString();
    EXPECT_FALSE(tray->shutDown);
    EXPECT_EQ(box("txtUserName").text(), QStringLiteral("ann"));
    EXPECT_EQ(list("cboLockApp").currentText(), QStringLiteral("15"));
}

TEST_F(PreferencesLoadTest, ABusyStoreIsToldAsBusyAndTheProgramGoesOn) {
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QStringList before = snapshot();
    // As a read that could not get the lock the seed's first write needs leaves GetCryptSetting.
    const AppError busy(ErrNum::StoreBusy, QStringLiteral("SettingsStore"),
                        QStringLiteral("Public Function GetCryptSetting\r\nSettings store: %1")
                            .arg(platform::StoreBusyText()));
    // Calls ReportLoadError directly with a StoreBusy error shaped as GetCryptSetting raises it.
    CorruptData::ReportLoadError(*tray, kApp, busy,
                                 QStringLiteral("The preferences were not loaded."));

    // One box, not the security alert, whose prompt is the busy text, a blank line, the given
    // sentence and a retry note. The tray stays up and raises the same description, and nothing
    // stored changes.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].title, QStringLiteral("Critical Security Alert!"));
    EXPECT_EQ(boxes[0].prompt,
              platform::StoreBusyText() +
                  QStringLiteral("\r\n\r\nThe preferences were not loaded. Nothing stored was "
                                 "changed; please try again in a moment."));
    EXPECT_FALSE(boxes[0].prompt.contains(QStringLiteral("tampered")));
    EXPECT_FALSE(tray->shutDown) << "the program goes on";
    ASSERT_EQ(tray->raised.size(), 1U) << "and the error log knows";
    EXPECT_EQ(tray->raised[0].description, busy.description());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PreferencesLoadTest, TextBoxesSelectOnFocusAndTrimWhenLeft) {
    openModeless();
    // Makes the window active so the setFocus calls below deliver focus changes to the boxes.
    QApplication::setActiveWindow(&window());
    box("txtLName").setFocus();
    box("txtFName").setText(QStringLiteral("  Ann  "));
    // Entering a box selects all of it and keeps the blanks; leaving it trims them, so "  Ann  "
    // becomes "Ann".
    box("txtFName").setFocus();
    EXPECT_EQ(box("txtFName").text(), QStringLiteral("  Ann  ")) << "kept while in the box";
    EXPECT_EQ(box("txtFName").selectedText(), QStringLiteral("  Ann  "));
    box("txtLName").setFocus();
    EXPECT_EQ(box("txtFName").text(), QStringLiteral("Ann"));
}

// Leaving the user name box removes slashes, backslashes, colon, asterisk, question mark, double
// quote, bar, angle brackets, CR, LF and outer blanks, so " d|o<g> " becomes "dog".
TEST_F(PreferencesLoadTest, UserNameLosesTheCharactersNotAllowedInFileNames) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {"a/n\\n", "ann"},   {"b:e*a", "bea"},   {"c?a\"t", "cat"},
        {" d|o<g> ", "dog"}, {"e\r\nve", "eve"},
    };
    openModeless();
    QApplication::setActiveWindow(&window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        box("txtUserName").setFocus();
        box("txtUserName").setText(QString::fromLatin1(c.typed));
        box("txtFName").setFocus();
        EXPECT_EQ(box("txtUserName").text(), QString::fromLatin1(c.kept));
    }
}

// Cancel unloads without saving the changed first name and calls minInactive(0) again. It reloads
// the tree once and shows the Navigator with false and true. The placement is saved under
// ann_FORM_POSN.
TEST_F(PreferencesLoadTest, CancelStoresNothingAndShowsTheNavigatorAgain) {
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    openModeless();
    box("txtFName").setText(QStringLiteral("changed"));
    tray->minInactiveCalls.clear();
    click("cmdCancel");

    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(plain(QStringLiteral("ann_GENERAL"), QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("ann first"));
    EXPECT_EQ(tray->minInactiveCalls, std::vector<int>{0});
    EXPECT_EQ(tray->loadTreeCalls, 1);
    EXPECT_EQ(tray->showMeCalls, (std::vector<std::pair<bool, bool>>{{false, true}}));
    // Its placement is kept for the next opening, under the user's name and its caption.
    EXPECT_NE(
        plain(QStringLiteral("ann_FORM_POSN"), QStringLiteral("frmPreferencesPreferences _Top")),
        kAbsent);
}

// Left and Top are in twips, and after the round trip they may differ by up to two pixels' worth.
TEST_F(PreferencesLoadTest, PlacementComesBackAtTheNextOpening) {
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    openModeless();
    prefs.Move(1200, 900);
    prefs.Unload();
    openModeless();
    EXPECT_NEAR(prefs.Left(), 1200, 2 * platform::TwipsPerPixelX());
    EXPECT_NEAR(prefs.Top(), 900, 2 * platform::TwipsPerPixelY());
}

// Closed from inside its modal run, the screen unloads without reloading the tree or showing the
// Navigator, unlike the modeless Cancel.
TEST_F(PreferencesLoadTest, ModalScreenLeavesTheNavigatorAloneWhenClosed) {
    runModal([this](QWidget& screen) {
        EXPECT_TRUE(screen.isVisible());
        click("cmdCancel");
    });
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(tray->loadTreeCalls, 0);
    EXPECT_TRUE(tray->showMeCalls.empty());
}

TEST_F(PreferencesLoadTest, MinimisingTheModalScreenKeepsItsShowRunning) {
    // The timer is tied to steps, so its callback is dropped if steps goes out of scope first.
    const QObject steps;
    bool modalWhileMinimised = false;
    runModal([&](QWidget& screen) {
        screen.showMinimized();
        // 50 ms after minimising, the screen must still be shown modally and minimised; restoring
        // it and pressing Cancel then ends the modal run.
        QTimer::singleShot(50, &steps, [&] {
            modalWhileMinimised =
                prefs.IsShownModally() && prefs.State() == platform::WindowState::Minimized;
            prefs.SetState(platform::WindowState::Normal);
            click("cmdCancel");
        });
    });
    EXPECT_TRUE(modalWhileMinimised);
    EXPECT_FALSE(prefs.IsLoaded());
}

// A stored minimised state under the nameless _FORM_POSN section must not make the modal screen
// open minimised; it shows Normal.
TEST_F(PreferencesLoadTest, StoredMinimisedStateDoesNotOpenTheModalScreenIconic) {
    // Left by a set-up that was minimised when the program unloaded it.
    savePlain(QStringLiteral("_FORM_POSN"),
              QStringLiteral("frmPreferencesPreferences _WindowState"), QStringLiteral("1"));
    platform::WindowState shownAs = platform::WindowState::Minimized;
    runModal([&](QWidget& screen) {
        shownAs = prefs.State();
        EXPECT_TRUE(screen.isVisible());
        click("cmdCancel");
    });
    EXPECT_EQ(shownAs, platform::WindowState::Normal);
}

// With shutDown set on the tray, unloading saves the placement but neither reloads the tree, shows
// the Navigator nor calls minInactive.
TEST_F(PreferencesLoadTest, AScreenUnloadedByTheShutdownOnlySavesItsPlacement) {
    createUser(QStringLiteral("ann"), QStringLiteral("pw"));
    logOn(QStringLiteral("ann"), QStringLiteral("pw"));
    openModeless();
    tray->minInactiveCalls.clear();
    tray->shutDown = true;
    prefs.Unload();

    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(tray->loadTreeCalls, 0);
    EXPECT_TRUE(tray->showMeCalls.empty()) << "the Navigator is not coming back";
    EXPECT_TRUE(tray->minInactiveCalls.empty());
    EXPECT_NE(
        plain(QStringLiteral("ann_FORM_POSN"), QStringLiteral("frmPreferencesPreferences _Top")),
        kAbsent);
}

// The close box and Esc each unload the screen and show the Navigator exactly once, as Cancel
// does.
TEST_F(PreferencesLoadTest, CloseBoxAndEscUnloadLikeCancel) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> close;
    };
    const std::vector<Case> cases = {
        {"close box", [](QWidget& screen) { screen.close(); }},
        {"Esc", [](QWidget& screen) { QTest::keyClick(&screen, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tray->showMeCalls.clear();
        c.close(openModeless());
        EXPECT_FALSE(prefs.IsLoaded());
        EXPECT_EQ(tray->showMeCalls.size(), 1U);
    }
}

}  // namespace
