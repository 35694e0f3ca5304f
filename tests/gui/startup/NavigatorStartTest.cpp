/*
 * Runs the Navigator's start from a fixture that stores users (addUser), answers the log-on window
 * whenever it shows (answerLogOn or a WindowDriver), and starts the Navigator with load(). The
 * message boxes the start raises are kept in f.boxes and counted by title with boxesTitled. Each
 * test then checks the store, the error log and the Navigator's members. The cases cover: a right
 * log-on; refused answers; tampered, busy or lost data; settings read at the log-on; and the words
 * the heartbeat reads from the channel before and after the log-on.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

#include "NavigatorTestSupport.h"
#include "UsersTestSupport.h"
#include "admin/frmPreferences.h"
#include "core/CorruptData.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

namespace {

// A right pair leaves the name as typed and the password only in encoded form, which Decode turns
// back into "pw1". The admin menu stays off without IS_ADMIN. With no folder on record, the
// program's own path is stored both as the install folder and as the error log folder.
TEST_F(NavigatorStart, TheRightNameAndPasswordLogOn) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    frmTovrinTray& navigator = load();

    EXPECT_EQ(navigator.UserName(), QStringLiteral("ann"));
    EXPECT_NE(navigator.Password(), QStringLiteral("pw1")) << "held enciphered";
    EXPECT_EQ(f.util().Decode(navigator.Password()), QStringLiteral("pw1"));
    EXPECT_FALSE(navigator.FlagShutDownApplication());
    EXPECT_EQ(navigator.Caption(), QStringLiteral("arkelo Navigator"));
    EXPECT_EQ(platform::ApplicationTitle(), QStringLiteral("arkelo Navigator"));
    EXPECT_FALSE(static_cast<TovrinTrayWindow*>(navigator.Window())->mnuAdmin.isEnabled());
    EXPECT_EQ(f.store().GetSetting(kApp, QStringLiteral("Dir"), QStringLiteral("INSTALL_DIR")),
              f.util().program().appPath);
    EXPECT_EQ(f.store().GetSetting(kApp, QStringLiteral("Dir"), QStringLiteral("ERRORLOG_DIR")),
              f.util().program().appPath);
    EXPECT_EQ(f.util().gsInstallDir(), f.util().program().appPath);
    EXPECT_EQ(boxesTitled(QStringLiteral("Invalid")), 0);
    EXPECT_EQ(boxesTitled(QStringLiteral("Admin User!")), 0);
}

TEST_F(NavigatorStart, WithoutANotificationAreaTheNavigatorShowsAfterTheLogOn) {
    // The offscreen platform has no notification area.
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    const frmTovrinTray& navigator = load();
    EXPECT_TRUE(navigator.Visible());
}

// Each wrong pair raises one "Invalid" box and brings the window back; there is no count after
// which the start gives up.
TEST_F(NavigatorStart, WrongAnswersAskAgainWithoutLimit) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    struct Try {
        QString user;
        QString pass;
    };
    // Each wrong pair is followed by the next; the last one is right.
    const std::vector<Try> tries = {
        {QStringLiteral("ann"), QStringLiteral("PW1")},   // password in another case
        {QStringLiteral("Ann"), QStringLiteral("pw1")},   // name in another case
        {QStringLiteral("ann "), QStringLiteral("pw1")},  // a trailing blank
        {QStringLiteral("bob"), QStringLiteral("pw1")},   // nobody of that name
        {QString(), QStringLiteral("pw1")},               // one box empty
        {QStringLiteral("ann"), QStringLiteral("pw1")},
    };
    // Each showing takes the next pair. A new driver is queued with singleShot(0) only while pairs
    // remain, so it is set up after the current showing has ended. Six tries give five "Invalid"
    // boxes.
    size_t next = 0;
    std::unique_ptr<WindowDriver> driver;
    // The lambda reaches itself through the std::function it is stored in, so answerNext, tries
    // and next must stay alive until load() returns.
    std::function<void()> answerNext = [&] {
        driver = std::make_unique<WindowDriver>(QStringLiteral("frmLogOn"), [&](QWidget& w) {
            const Try& attempt = tries.at(next++);
            control<QLineEdit>(w, "txtUserName").setText(attempt.user);
            control<QLineEdit>(w, "txtPass").setText(attempt.pass);
            if (next < tries.size()) {
                QTimer::singleShot(0, [&] { answerNext(); });
            }
            w.hide();
        });
    };
    answerNext();
    const frmTovrinTray& navigator = load();

    EXPECT_EQ(next, tries.size());
    EXPECT_EQ(navigator.UserName(), QStringLiteral("ann"));
    EXPECT_EQ(boxesTitled(QStringLiteral("Invalid")), static_cast<int>(tries.size()) - 1);
    const auto invalid = std::find_if(f.boxes.begin(), f.boxes.end(), [](const auto& box) {
        return box.title == QStringLiteral("Invalid");
    });
    ASSERT_NE(invalid, f.boxes.end());
    EXPECT_EQ(invalid->prompt,
              QStringLiteral("Invalid User Name or Password! \r\n\r\n Try Again."));
    EXPECT_EQ(invalid->icon, platform::MsgIcon::Exclamation);
}

// The user is listed and has a name, but no password is stored. The first showing offers an empty
// password, which is refused. The second showing leaves both boxes empty, which ends the start:
// the window showed twice and nobody is logged on.
TEST_F(NavigatorStart, AUserWithoutAStoredPasswordCanNeverLogOn) {
    modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("USER_NAME"),
                              QStringLiteral("ann"));
    ASSERT_TRUE(f.util().utAddUserAccount(QStringLiteral("ann")));
    int shown = 0;
    std::unique_ptr<WindowDriver> driver;
    std::function<void()> answer = [&] {
        driver = std::make_unique<WindowDriver>(QStringLiteral("frmLogOn"), [&](QWidget& w) {
            // The empty password is refused, then the window is closed.
            const bool first = shown++ == 0;
            control<QLineEdit>(w, "txtUserName").setText(first ? QStringLiteral("ann") : QString());
            control<QLineEdit>(w, "txtPass").setText(QString());
            if (first) {
                QTimer::singleShot(0, [&] { answer(); });
            }
            w.hide();
        });
    };
    answer();
    const frmTovrinTray& navigator = load();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(navigator.UserName().isEmpty());
    EXPECT_TRUE(navigator.FlagShutDownApplication());
}

// Two empty boxes count as closing the window. The start stops before the install folder is read,
// and the next heartbeat tick shuts the program down: goUtil goes, the Navigator unloads, and
// COMMAND in the kMsg section becomes SHUT_DOWN_COMPLETE.
TEST_F(NavigatorStart, ClosingTheLogOnWindowEndsTheProgramOnTheNextTick) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    auto driver = answerLogOn(QString(), QString());
    const frmTovrinTray& navigator = load();

    EXPECT_TRUE(navigator.FlagShutDownApplication());
    EXPECT_TRUE(navigator.UserName().isEmpty());
    EXPECT_FALSE(navigator.Visible());
    EXPECT_TRUE(f.util().gsInstallDir().isEmpty()) << "the start ended at the log-on";
    // The store is taken before the shutdown and is read after goUtil is gone.
    platform::SettingsStore& store = f.store();
    ASSERT_TRUE(waitUntil([] { return !goUtil; }));
    EXPECT_TRUE(navigator.Ended());
    EXPECT_TRUE(navigator.EndTovrinTray());
    EXPECT_FALSE(navigator.IsLoaded());
    EXPECT_EQ(store.GetSetting(kApp, kMsg, QStringLiteral("COMMAND")),
              QStringLiteral("SHUT_DOWN_COMPLETE"));
    // addUser wrote two entries to ann_SECURITY, and both are still there.
    EXPECT_EQ(store.GetAllSettings(kApp, QStringLiteral("ann_SECURITY")).size(), 2U)
        << "nothing of the user is touched";
}

// withChangedCheckDigit alters every value in ann's security section. The start then stops with
// one corrupt-data alert, logs the alert text through RaiseError, and deletes nothing; ann is
// still listed as a user.
TEST_F(NavigatorStart, TamperedSecurityValuesStopTheStartAndKeepTheData) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    const QString section = QStringLiteral("ann_SECURITY");
    for (const auto& [name, value] : f.store().GetAllSettings(kApp, section)) {
        f.store().SaveSetting(kApp, section, name, withChangedCheckDigit(value));
    }
    const auto before = f.store().GetAllSettings(kApp, section);
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    const frmTovrinTray& navigator = load();

    EXPECT_TRUE(navigator.FlagShutDownApplication());
    EXPECT_TRUE(navigator.UserName().isEmpty());
    ASSERT_EQ(boxesTitled(CorruptData::AlertTitle()), 1);
    const QString log = errorLogText(f.util().program().appPath);
    EXPECT_TRUE(log.contains(CorruptData::AlertText(kApp))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Private Sub RaiseError")));
    EXPECT_EQ(f.store().GetAllSettings(kApp, section), before) << "nothing deleted";
    EXPECT_EQ(f.util().utGetUserAccounts(), QStringList{QStringLiteral("ann")});
}

TEST_F(NavigatorStart, AStoreThatStaysBusyEndsTheStartSayingSoAndKeepsTheData) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    const auto before = f.store().GetAllSettings(kApp, QStringLiteral("ann_SECURITY"));
    // Another process in the middle of a save for longer than a write waits.
    sqlite3* other = nullptr;
    // Opens the same database file as a second connection. BEGIN IMMEDIATE takes the write lock,
    // and "DELETE FROM entries WHERE 0" removes no row. The lock is held for the whole load() and
    // is released by the ROLLBACK after it.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(f.temp.path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM entries WHERE 0", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    const frmTovrinTray& navigator = load();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(navigator.FlagShutDownApplication());
    // The start reports a store it cannot write as busy, with the "Settings Store Busy" box, not
    // as tampered data.
    EXPECT_EQ(boxesTitled(CorruptData::AlertTitle()), 0) << "a busy store is not tampering";
    ASSERT_EQ(boxesTitled(QStringLiteral("Settings Store Busy")), 1);
    const auto busy = std::find_if(f.boxes.begin(), f.boxes.end(), [](const auto& box) {
        return box.title == QStringLiteral("Settings Store Busy");
    });
    EXPECT_EQ(busy->prompt,
              CorruptData::BusyText(QStringLiteral("arkelo could not start and will now exit.")));
    EXPECT_EQ(f.store().GetAllSettings(kApp, QStringLiteral("ann_SECURITY")), before);
}

// With the shutdown flag set before Load, Load ends the Navigator at once and raises no box.
TEST_F(NavigatorStart, AShutdownRequestedBeforeTheLoadEndsTheProgramAtOnce) {
    auto navigator = std::make_unique<frmTovrinTray>();
    frmTovrinTray& tray = *navigator;
    goTovrinTray = std::move(navigator);
    tray.SetFlagShutDownApplication(true);
    tray.Load();
    EXPECT_TRUE(tray.Ended());
    EXPECT_TRUE(f.boxes.empty()) << "no log-on, no set-up";
}

// KeySet "|bob" has an empty first entry and counts as no users, so the Preferences screen opens
// as the first-run set-up instead of the log-on window. Hiding it counts as a cancel, which sets
// the shutdown flag. bob has no data of his own; compare the "|ann" case of UsersListLost, where
// ann's data turns the same list into tampering.
TEST_F(NavigatorStart, AnEmptyFirstEntryCountsAsNoUsersAndACancelledSetUpEnds) {
    f.store().SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"),
                          QStringLiteral("|bob"));
    WindowDriver cancel(QStringLiteral("frmPreferences"), [](QWidget& w) { w.hide(); });
    const frmTovrinTray& navigator = load();

    EXPECT_TRUE(cancel.acted()) << "no log-on window: the Preferences screen opens";
    ASSERT_EQ(boxesTitled(QStringLiteral("arkelo Preferences Set up")), 1);
    const auto setUp = std::find_if(f.boxes.begin(), f.boxes.end(), [](const auto& box) {
        return box.title == QStringLiteral("arkelo Preferences Set up");
    });
    EXPECT_EQ(setUp->prompt,
              QStringLiteral("arkelo\r\n\r\nPlease complete the Preferences screen!"));
    EXPECT_EQ(setUp->icon, platform::MsgIcon::Exclamation);
    EXPECT_TRUE(navigator.FlagShutDownApplication());
    EXPECT_TRUE(navigator.Preferences().IAmModal());
}

// The users' own data still stored while the users list holds nobody: the list was lost.
struct LostListCase {
    const char* what;
    const char* keySet;  // nullptr: no list stored at all
};

class UsersListLost : public NavigatorStart, public ::testing::WithParamInterface<LostListCase> {};

// Three ways of losing the list are tried: an empty KeySet, no USERS section at all, and an empty
// first entry. In each, ann's own sections still exist, so the start raises one Critical alert
// without the set-up notice and logs it. After the shutdown, every entry of the snapshot taken
// before is still stored; entries added later, such as the shutdown status, are allowed.
TEST_P(UsersListLost, StopsTheStartAsTamperedDataAndKeepsTheData) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    if (GetParam().keySet == nullptr) {
        f.store().DeleteSection(kApp, QStringLiteral("USERS"));
    } else {
        f.store().SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"),
                              QString::fromLatin1(GetParam().keySet));
    }
    const QStringList before = storeSnapshot(f.store(), kApp);
    const WindowDriver setUp(QStringLiteral("frmPreferences"), [](QWidget& w) { w.hide(); });
    const frmTovrinTray& navigator = load();

    EXPECT_FALSE(setUp.acted()) << "a first-run set-up over the stored users' data";
    EXPECT_TRUE(navigator.FlagShutDownApplication());
    EXPECT_TRUE(navigator.UserName().isEmpty());
    ASSERT_EQ(f.boxes.size(), 1U) << "the alert only, not the set-up notice";
    EXPECT_EQ(f.boxes.front().title, CorruptData::AlertTitle());
    EXPECT_EQ(f.boxes.front().prompt, CorruptData::AlertText(kApp));
    EXPECT_EQ(f.boxes.front().icon, platform::MsgIcon::Critical);
    const QString log = errorLogText(f.util().program().appPath);
    EXPECT_TRUE(log.contains(CorruptData::AlertText(kApp))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Private Sub RaiseError")));
    platform::SettingsStore& store = f.store();
    ASSERT_TRUE(waitUntil([] { return !goUtil; }));
    EXPECT_TRUE(navigator.Ended());
    const QStringList after = storeSnapshot(store, kApp);
    for (const QString& entry : before) {
        EXPECT_TRUE(after.contains(entry)) << "deleted: " << entry.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, UsersListLost,
                         ::testing::Values(LostListCase{"an emptied list", ""},
                                           LostListCase{"no list at all", nullptr},
                                           LostListCase{"an empty first entry", "|ann"}));

// An entry ending in "_SECURITY" under another application name, and this program's bare
// "SECURITY" section, are not read as a user's data. The first-run set-up therefore runs, and no
// alert is raised.
TEST_F(NavigatorStart, SectionsOfOtherProgramsOrTheSeedDoNotCountAsUsersData) {
    // Sections of that ending under another application name are not this program's users.
    f.store().SaveSetting(QStringLiteral("other"), QStringLiteral("zed_SECURITY"),
                          QStringLiteral("k"), QStringLiteral("v"));
    f.store().SaveSetting(kApp, QStringLiteral("SECURITY"), QStringLiteral("k"),
                          QStringLiteral("v"));
    const WindowDriver setUp(QStringLiteral("frmPreferences"), [](QWidget& w) { w.hide(); });
    load();
    EXPECT_TRUE(setUp.acted()) << "the first-run set-up";
    EXPECT_EQ(boxesTitled(CorruptData::AlertTitle()), 0);
}

// intervalMs is the expected interval in milliseconds: a stored number of seconds times 1000.
// Values below 1 give 1000: "00" and "-4" both give 1000. No value, or a value that is not a
// number such as "abc", gives 10000.
struct ClearClipCase {
    const char* stored;  // nullptr: nothing stored
    int intervalMs;
};

class ClearClipSetting : public NavigatorStart,
                         public ::testing::WithParamInterface<ClearClipCase> {};

// CLEAR_CLIP_SEC is written enciphered, as the start reads it, and checked on Timer_ClearClip
// after the log-on.
TEST_P(ClearClipSetting, SetsTheClipboardClearingInterval) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    if (GetParam().stored != nullptr) {
        modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"),
                                  QStringLiteral("CLEAR_CLIP_SEC"),
                                  QString::fromLatin1(GetParam().stored));
    }
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    frmTovrinTray& navigator = load();
    EXPECT_EQ(navigator.Timer_ClearClip().Interval(), GetParam().intervalMs);
}

INSTANTIATE_TEST_SUITE_P(Values, ClearClipSetting,
                         ::testing::Values(ClearClipCase{nullptr, 10000}, ClearClipCase{"00", 1000},
                                           ClearClipCase{"-4", 1000}, ClearClipCase{"30", 30000},
                                           ClearClipCase{"45", 45000},
                                           ClearClipCase{"abc", 10000}));

// The flag is stored as "TRUE" in capitals and still enables the menu.
TEST_F(NavigatorStart, TheAdministratorFlagEnablesTheAdminMenu) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("IS_ADMIN"),
                              QStringLiteral("TRUE"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    frmTovrinTray& navigator = load();
    EXPECT_TRUE(static_cast<TovrinTrayWindow*>(navigator.Window())->mnuAdmin.isEnabled());
}

// Before each rebuild a node with the key of an account is added by hand. LoadTree must drop it:
// the tree is left with three nodes and the key is not found. EXPECT_NO_THROW on the second pass
// shows that the key was free again after the first rebuild.
TEST_F(NavigatorStart, RebuildingTheTreeLeavesNoStaleNode) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    frmTovrinTray& navigator = load();
    platform::TreeView& tree = static_cast<TovrinTrayWindow*>(navigator.Window())->CommandTree;
    const QString key = QStringLiteral("arkelo|PA_Name|Bank");
    for (int rebuild = 1; rebuild <= 2; ++rebuild) {
        SCOPED_TRACE(rebuild);
        EXPECT_NO_THROW(tree.AddNode({}, key, QStringLiteral("Bank")));
        navigator.LoadTree();
        // A user without accounts: the root, "Preferences" and "Password Accounts" only.
        EXPECT_EQ(tree.NodeCount(), 3);
        EXPECT_EQ(tree.Nodes().size(), 3U);
        EXPECT_TRUE(tree.FindNode(key).IsNull());
    }
}

// A folder already on record is neither replaced by the program's path nor left out of the error
// log folder, which follows it.
TEST_F(NavigatorStart, AnInstallFolderOnRecordIsKept) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    f.store().SaveSetting(kApp, QStringLiteral("Dir"), QStringLiteral("INSTALL_DIR"),
                          QStringLiteral("/opt/arkelo"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    load();
    EXPECT_EQ(f.util().gsInstallDir(), QStringLiteral("/opt/arkelo"));
    EXPECT_EQ(f.store().GetSetting(kApp, QStringLiteral("Dir"), QStringLiteral("ERRORLOG_DIR")),
              QStringLiteral("/opt/arkelo"));
}

// failWritesOf makes the write of the install folder fail. The start then logs through RaiseError,
// raises no corrupt-data alert, and sets the shutdown flag instead of staying hidden and
// unreachable.
TEST_F(NavigatorStart, AFailedStartIsLoggedAndEndsTheProgram) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    failWritesOf(f.temp.path(), QStringLiteral("dir"), QStringLiteral("install_dir"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    const frmTovrinTray& navigator = load();

    EXPECT_TRUE(navigator.FlagShutDownApplication()) << "a hidden program nobody can reach";
    EXPECT_EQ(boxesTitled(CorruptData::AlertTitle()), 0) << "not corrupt data";
    EXPECT_TRUE(errorLogText(f.util().program().appPath)
                    .contains(QStringLiteral("Private Sub RaiseError")));
    ASSERT_TRUE(waitUntil([] { return !goUtil; }));
    EXPECT_TRUE(navigator.Ended());
}

// The width is stored in twips. The window's size is whole pixels, so the width read back may be
// off by up to one pixel's worth of twips.
TEST_F(NavigatorStart, TheSavedWidthComesBackWithTheLogOn) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    f.store().SaveSetting(kApp, QStringLiteral("ann_FORM_POSN"),
                          QStringLiteral("frmTovrinTrayarkelo Navigator _Width"),
                          QStringLiteral("5000"));
    auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
    const frmTovrinTray& navigator = load();
    ASSERT_EQ(navigator.UserName(), QStringLiteral("ann"));
    // Docking sets the height and the left edge, never the width.
    EXPECT_NEAR(navigator.Width(), 5000, platform::TwipsPerPixelX());
}

// A word that shows the Navigator, read while the start still waits for somebody to log on.
struct EarlyWordCase {
    const char* word;
    const char* stage;
};

// The heartbeat consumes the word while the start is still waiting somewhere, so a show must not
// happen before somebody is logged on.
class ShowWordBeforeTheLogOn : public NavigatorStart,
                               public ::testing::WithParamInterface<EarlyWordCase> {
protected:
    // Sends the word and waits for the heartbeat to consume it; answers whether the Navigator
    // was shown by then.
    bool sendAndWait() {
        // An empty channel shows that the word was read; tray().Visible() is checked only after
        // that.
        send(QString::fromLatin1(GetParam().word));
        EXPECT_TRUE(waitUntil([&] { return channel().isEmpty(); })) << "not consumed";
        return tray().Visible();
    }
};

// The word is sent from inside the log-on window, from inside the "Invalid" box after a wrong
// password, or from inside the first-run Preferences screen. shown starts true, so a stage whose
// window never came fails.
TEST_P(ShowWordBeforeTheLogOn, DoesNothing) {
    const std::string stage = GetParam().stage;
    bool shown = true;
    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<platform::ScopedMessageBoxResponder> responder;
    if (stage == "first-run set-up") {
        driver = std::make_unique<WindowDriver>(QStringLiteral("frmPreferences"), [&](QWidget& w) {
            shown = sendAndWait();
            w.hide();
        });
    } else {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        if (stage == "log-on window") {
            driver = std::make_unique<WindowDriver>(QStringLiteral("frmLogOn"), [&](QWidget& w) {
                shown = sendAndWait();
                control<QLineEdit>(w, "txtUserName").setText(QStringLiteral("ann"));
                control<QLineEdit>(w, "txtPass").setText(QStringLiteral("pw1"));
                w.hide();
            });
        } else {
            // The wrong password brings the "Invalid" box. Its responder sends the word and then
            // replaces the driver, so the log-on can still succeed and load() returns.
            driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("wrong"));
            responder = std::make_unique<platform::ScopedMessageBoxResponder>(
                [&](const platform::MessageBoxRequest& request) {
                    f.boxes.push_back(request);
                    if (request.title == QStringLiteral("Invalid")) {
                        shown = sendAndWait();
                        // The next showing of the log-on window gets the right answer.
                        driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
                    }
                    return platform::MsgAnswer::OK;
                });
        }
    }
    load();
    EXPECT_FALSE(shown) << "the Navigator showed with nobody logged on";
}

INSTANTIATE_TEST_SUITE_P(Stages, ShowWordBeforeTheLogOn,
                         ::testing::Values(EarlyWordCase{"SHOW", "log-on window"},
                                           EarlyWordCase{"SHOW_ALL", "log-on window"},
                                           EarlyWordCase{"SHOW", "Invalid box"},
                                           EarlyWordCase{"SHOW_ALL", "Invalid box"},
                                           EarlyWordCase{"SHOW", "first-run set-up"},
                                           EarlyWordCase{"SHOW_ALL", "first-run set-up"}));

// The heartbeat after a complete log-on.
class Heartbeat : public NavigatorStart {
protected:
    // Every Heartbeat test starts logged on with the Navigator hidden, so a word that shows it can
    // be seen.
    void SetUp() override {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        load();
        tray().HideMe();
        ASSERT_FALSE(tray().Visible());
    }
};

TEST_F(Heartbeat, ShowAllShowsTheHiddenNavigatorAndClearsTheChannel) {
    send(QStringLiteral("SHOW_ALL"));
    ASSERT_TRUE(waitUntil([&] { return tray().Visible(); }));
    // The channel may be left holding "SET_FOCUS" after the show.
    EXPECT_TRUE(waitUntil([&] { return channel().isEmpty() || channel() == "SET_FOCUS"; }));
}

// "show_all" in lower case is read and removed but not obeyed.
TEST_F(Heartbeat, WordsAreComparedExactly) {
    send(QStringLiteral("show_all"));
    ASSERT_TRUE(waitUntil([&] { return channel().isEmpty(); })) << "consumed";
    // The tick that read it has ended once the next one has run.
    ASSERT_TRUE(waitForTick());
    EXPECT_FALSE(tray().Visible());
}

// A locked Navigator reads SHOW_ALL and stays hidden.
TEST_F(Heartbeat, ShowAllHasNoEffectWhileLocked) {
    tray().SetIsLocked(true);
    send(QStringLiteral("SHOW_ALL"));
    ASSERT_TRUE(waitUntil([&] { return channel().isEmpty(); }));
    ASSERT_TRUE(waitForTick());
    EXPECT_FALSE(tray().Visible());
}

// The word shuts the program down as the flag does, leaves SHUT_DOWN_COMPLETE in the channel's
// section, and keeps the user's data.
TEST_F(Heartbeat, ShutDownEndsTheProgramAndLeavesItsStatus) {
    platform::SettingsStore& store = f.store();
    send(QStringLiteral("SHUT_DOWN_Application"));
    ASSERT_TRUE(waitUntil([] { return !goUtil; }));
    EXPECT_TRUE(tray().Ended());
    EXPECT_EQ(store.GetSetting(kApp, kMsg, QStringLiteral("COMMAND")),
              QStringLiteral("SHUT_DOWN_COMPLETE"));
    EXPECT_FALSE(store.GetAllSettings(kApp, QStringLiteral("ann_SECURITY")).empty());
}

// With DeleteAllSettings set before the shutdown, no section of the application is left, the
// user's own data included.
TEST_F(Heartbeat, DeleteAllSettingsLeavesNothingOfTheApplication) {
    platform::SettingsStore& store = f.store();
    tray().SetDeleteAllSettings(true);
    tray().SetFlagShutDownApplication(true);
    ASSERT_TRUE(waitUntil([] { return !goUtil; }));
    EXPECT_TRUE(store.GetAllSections(kApp).isEmpty());
}

}  // namespace
