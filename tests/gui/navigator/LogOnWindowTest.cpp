/*
 * Tests the log-on window on its own: its layout, its limits and focus behaviour, what OK, Enter,
 * the close box and Escape do, the screen clearing of the unlock, and the checks and writes of
 * "&Add New User". Every test shows the window through showAndAct and acts from inside its modal
 * loop. The window leaves by hiding, so the owner reads txtUserName, txtPass and AddNewUser
 * afterwards. The recording Navigator's minInactiveCalls shows whether a hand-over reset the idle
 * count, and the fixture's boxes list shows any message.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

#include "LogOnTestSupport.h"
#include "platform/ui/Twips.h"

namespace {

// Tooltip shared by both labels and both boxes.
const QString kBoxTip = QStringLiteral(
    "Both User Name and Password are CaSe SeNsItIvE and may not be blank or have any leading or "
    "trailing spaces!");
// Section and key under which "&Add New User" leaves the typed name.
const QString kMsg = QStringLiteral("MSG");
const QString kAddNewUser = QStringLiteral("ADD_NEW_USER");

QLineEdit& userBox(const QWidget& w) {
    return control<QLineEdit>(w, "txtUserName");
}
QLineEdit& passBox(const QWidget& w) {
    return control<QLineEdit>(w, "txtPass");
}
void click(const QWidget& w, const char* button) {
    control<QPushButton>(w, button).click();
}

// The labels of the control array lblLogOn, by index.
std::vector<QLabel*> logOnLabels(const QWidget& w) {
    std::vector<QLabel*> labels(2, nullptr);
    for (QLabel* label : w.findChildren<QLabel*>(QStringLiteral("lblLogOn"))) {
        const int index = label->property("Index").toInt();
        if (index >= 0 && index < 2) {
            labels[static_cast<size_t>(index)] = label;
        }
    }
    return labels;
}

class LogOnWindow : public ::testing::Test, protected LogOnFixture {};

TEST_F(LogOnWindow, ShowsTheDesignedWindow) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Log On (Arkelo)"));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed border";
        // 5310 by 1935 twips, converted with the screen's own twips per pixel.
        EXPECT_EQ(w.size(), QSize(platform::TwipsToPixelsX(5310), platform::TwipsToPixelsY(1935)));
        EXPECT_EQ(w.font().family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 9.75);

        const auto& frame = control<QGroupBox>(w, "framLogOnInfo");
        EXPECT_EQ(frame.title(), QStringLiteral("Log On Information"));
        EXPECT_TRUE(frame.font().bold());
        // A font set on the group box would pass to its children, so the bold must stay with the
        // caption.
        EXPECT_FALSE(userBox(w).font().bold()) << "the frame's bold caption stays its own";

        const std::vector<QLabel*> labels = logOnLabels(w);
        ASSERT_NE(labels[0], nullptr);
        ASSERT_NE(labels[1], nullptr);
        // 41 and 42 dots bring both labels to 50 characters: 9+41 and 8+42.
        EXPECT_EQ(labels[0]->text(), QStringLiteral("User Name") + QString(41, QLatin1Char('.')));
        EXPECT_EQ(labels[1]->text(), QStringLiteral("Password") + QString(42, QLatin1Char('.')));
        // lblLogOn[0] must also be recognised by goUtil as a member of a control array.
        EXPECT_TRUE(goUtil->utIsControlArray(&w, labels[0]));
        for (const QWidget* tipped :
             {static_cast<const QWidget*>(labels[0]), static_cast<const QWidget*>(labels[1]),
              static_cast<const QWidget*>(&userBox(w)), static_cast<const QWidget*>(&passBox(w))}) {
            EXPECT_EQ(tipped->toolTip(), kBoxTip) << tipped->objectName().toStdString();
        }

        const auto& hint = control<QPushButton>(w, "cmdEnterPass");
        EXPECT_FALSE(hint.icon().isNull());
        EXPECT_EQ(hint.toolTip(), QStringLiteral("User Name and Password Hint Question?"));
        EXPECT_EQ(control<QPushButton>(w, "cmdAddNewUser").text(), QStringLiteral("&Add New User"));
        EXPECT_EQ(control<QPushButton>(w, "cmdOK").text(), QStringLiteral("&Ok"));
        EXPECT_TRUE(control<QPushButton>(w, "cmdOK").isDefault());
        // The user box takes the first focus.
        EXPECT_TRUE(userBox(w).hasFocus());
        w.close();
    }));
}

// Reads the window's position in twips while it is shown, and checks that its centre lies within
// 40 pixels of the screen's centre.
TEST_F(LogOnWindow, IsCentredOnTheScreen) {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(showAndAct([&](QWidget& w) {
        left = logOn->Left();
        top = logOn->Top();
        width = logOn->Width();
        height = logOn->Height();
        w.close();
    }));
    // The frame is not known before the window is first shown.
    const double slack = 40 * platform::TwipsPerPixelX();
    EXPECT_NEAR(left + width / 2.0, platform::ScreenWidthTwips() / 2.0, slack);
    EXPECT_NEAR(top + height / 2.0, platform::ScreenHeightTwips() / 2.0, slack);
}

TEST_F(LogOnWindow, BoxesStopAtTheirLimitsAndThePasswordIsMasked) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        // 25 characters are typed and 20 are kept: the user box stops at 20.
        QTest::keyClicks(&userBox(w), QString(25, QLatin1Char('u')));
        EXPECT_EQ(userBox(w).text(), QString(20, QLatin1Char('u')));
        // A 51-character password is cut at 50.
        QTest::keyClicks(&passBox(w), QString(51, QLatin1Char('p')));
        EXPECT_EQ(passBox(w).text(), QString(50, QLatin1Char('p')));
        // Masked with one '*' per character.
        EXPECT_EQ(passBox(w).displayText(), QString(50, QLatin1Char('*')));
        w.close();
    }));
}

// OK with both boxes filled hides the window without trimming either text, clears AddNewUser and
// resets the idle count once.
TEST_F(LogOnWindow, OkWithBothBoxesFilledHandsThemToTheOwner) {
    logOn->Load();
    logOn->SetAddNewUser(true);
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        QTest::keyClicks(&userBox(w), QStringLiteral(" ann "));
        QTest::keyClicks(&passBox(w), QStringLiteral("pw 1"));
        click(w, "cmdOK");
    }));
    EXPECT_TRUE(logOn->IsLoaded()) << "hidden, not unloaded";
    EXPECT_FALSE(logOn->Visible());
    EXPECT_EQ(logOn->txtUserName()->text(), QStringLiteral(" ann "));
    EXPECT_EQ(logOn->txtPass()->text(), QStringLiteral("pw 1"));
    EXPECT_FALSE(logOn->AddNewUser());
    // One call, with 0: the user's action resets the idle count.
    EXPECT_EQ(tray->minInactiveCalls, std::vector<int>{0});
}

TEST_F(LogOnWindow, EnterPressesOk) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        userBox(w).setText(QStringLiteral("ann"));
        passBox(w).setText(QStringLiteral("pw1"));
        // Return in the password box presses the default button, cmdOK.
        QTest::keyClick(&passBox(w), Qt::Key_Return);
    }));
    EXPECT_FALSE(logOn->Visible());
    EXPECT_EQ(tray->minInactiveCalls, std::vector<int>{0});
}

// In each case the window stays in its modal show, the focus goes to the user box, and neither the
// password nor the idle count is touched.
TEST_F(LogOnWindow, OkWithABoxEmptyOnlyMovesTheFocus) {
    struct Case {
        const char* what;
        const char* user;
        const char* pass;
    };
    for (const Case& c : {Case{"no password", "ann", ""}, Case{"no user name", "", "pw1"},
                          Case{"both empty", "", ""}}) {
        SCOPED_TRACE(c.what);
        tray->minInactiveCalls.clear();
        // A new window per case, so no text or state carries over.
        logOn = std::make_unique<frmLogOn>();
        bool stayed = false;
        ASSERT_TRUE(showAndAct([&](QWidget& w) {
            userBox(w).setText(QString::fromLatin1(c.user));
            passBox(w).setText(QString::fromLatin1(c.pass));
            passBox(w).setFocus();
            click(w, "cmdOK");
            QCoreApplication::processEvents();  // what the click or key posted
            // IsShownModally shows that the modal show was not ended by the click.
            stayed = logOn->IsShownModally() && w.isVisible();
            EXPECT_TRUE(userBox(w).hasFocus());
            EXPECT_EQ(passBox(w).text(), QString::fromLatin1(c.pass));
            w.close();
        }));
        EXPECT_TRUE(stayed) << "the owner is not woken";
        EXPECT_TRUE(tray->minInactiveCalls.empty());
    }
}

// With no user session there is no one to reset the idle count, yet OK still hides the window and
// nothing is logged.
TEST_F(LogOnWindow, WithoutASessionOkStillHandsOver) {
    // The session is otherwise the fake Navigator, as the read-only test sets it back.
    util.util().setUserSession(nullptr);
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        userBox(w).setText(QStringLiteral("ann"));
        passBox(w).setText(QStringLiteral("pw1"));
        click(w, "cmdOK");
    }));
    EXPECT_FALSE(logOn->Visible());
    EXPECT_TRUE(tray->minInactiveCalls.empty());
    EXPECT_TRUE(errorLog().isEmpty());
}

// The close box empties both boxes and clears AddNewUser, but keeps the window loaded. The owner's
// Unload then still succeeds.
TEST_F(LogOnWindow, CloseBoxEmptiesBothBoxesAndHides) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        QTest::keyClicks(&userBox(w), QStringLiteral("ann"));
        QTest::keyClicks(&passBox(w), QStringLiteral("pw1"));
        w.close();
    }));
    ASSERT_TRUE(logOn->IsLoaded()) << "the close box only hides";
    EXPECT_FALSE(logOn->Visible());
    EXPECT_TRUE(logOn->txtUserName()->text().isEmpty());
    EXPECT_TRUE(logOn->txtPass()->text().isEmpty());
    EXPECT_FALSE(logOn->AddNewUser());
    EXPECT_TRUE(tray->minInactiveCalls.empty());
    // The owner's unload goes ahead.
    EXPECT_TRUE(logOn->Unload());
    EXPECT_FALSE(logOn->IsLoaded());
}

TEST_F(LogOnWindow, EscapeDoesNothing) {
    bool stayed = false;
    ASSERT_TRUE(showAndAct([&](QWidget& w) {
        userBox(w).setText(QStringLiteral("ann"));
        // Escape neither hides the window nor empties the box.
        QTest::keyClick(&userBox(w), Qt::Key_Escape);
        QCoreApplication::processEvents();  // what the click or key posted
        stayed = w.isVisible() && userBox(w).text() == QStringLiteral("ann");
        w.close();
    }));
    EXPECT_TRUE(stayed);
}

TEST_F(LogOnWindow, ABoxSelectsItsWholeTextWhenItTakesTheFocus) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        userBox(w).setText(QStringLiteral("ann"));
        passBox(w).setText(QStringLiteral("pw1"));
        // A click does not select by itself; the window's own handler does.
        passBox(w).setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(passBox(w).hasSelectedText());
        // 3 is the length of "pw1", so the whole text is selected.
        EXPECT_EQ(passBox(w).selectionLength(), 3);
        userBox(w).setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(userBox(w).selectedText(), QStringLiteral("ann"));
        w.close();
    }));
}

// A hand-over through OK leaves the typed texts in place for the next show.
TEST_F(LogOnWindow, ShownAgainTheTypedTextIsStillThere) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        userBox(w).setText(QStringLiteral("ann"));
        passBox(w).setText(QStringLiteral("wrong"));
        click(w, "cmdOK");
    }));
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        EXPECT_EQ(userBox(w).text(), QStringLiteral("ann"));
        EXPECT_EQ(passBox(w).text(), QStringLiteral("wrong"));
        w.close();
    }));
}

// ---- the unlock: DoPostMessage ----

TEST_F(LogOnWindow, TheUnlockClearsTheScreenOfEveryOtherWindowOnce) {
    // doPost true is the unlock and false the start-up log-on. Only the unlock hides the other
    // shown windows before the act runs.
    for (const bool doPost : {true, false}) {
        SCOPED_TRACE(doPost ? "unlock" : "start");
        TestForm accounts(QStringLiteral("frmPassAccts"), QStringLiteral("Password Accounts"));
        TestForm prefs(QStringLiteral("frmPreferences"), QStringLiteral("Preferences"));
        TestForm hidden(QStringLiteral("frmAdmin"), QStringLiteral("Administration Screen"));
        accounts.Show();
        prefs.Show();
        tray->window.Show();
        // Loaded but never shown, so it must stay hidden in both cases.
        hidden.Load();

        logOn = std::make_unique<frmLogOn>();
        logOn->SetDoPostMessage(doPost);
        ASSERT_TRUE(showAndAct([&](QWidget& w) {
            userBox(w).setText(QStringLiteral("ann"));
            passBox(w).setText(QStringLiteral("pw1"));
            EXPECT_EQ(accounts.Visible(), !doPost);
            EXPECT_EQ(prefs.Visible(), !doPost);
            EXPECT_EQ(tray->window.Visible(), !doPost);
            EXPECT_FALSE(hidden.Visible());
            // The window hides every other window, but not itself.
            EXPECT_TRUE(w.isVisible()) << "the window keeps itself";
            EXPECT_TRUE(userBox(w).hasFocus());
            click(w, "cmdOK");
        }));

        // Shown again, the same window does not clear the screen a second time.
        accounts.Show();
        // Closing only hides, so this is the same window shown a second time.
        ASSERT_TRUE(showAndAct([](QWidget& w) { w.close(); }));
        EXPECT_TRUE(accounts.Visible());

        // Unloaded before the test forms go out of scope at the end of the pass.
        logOn->Unload();
        tray->window.Unload();
    }
}

// ---- "&Add New User" ----

TEST_F(LogOnWindow, AddNewUserWritesTheNameExactlyAsTyped) {
    // Blanks are kept and nothing is cleaned: the "Preferences" screen judges the name.
    const std::vector<QString> names = {QStringLiteral("  Bob  "), QStringLiteral("a/b\\c:d*e?f"),
                                        QStringLiteral("q\"u'o|te"), QStringLiteral("Zoë")};
    // ann is the only account, so none of the names is taken.
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        tray->minInactiveCalls.clear();
        logOn = std::make_unique<frmLogOn>();
        ASSERT_TRUE(showAndAct([&](QWidget& w) {
            userBox(w).insert(name);
            click(w, "cmdAddNewUser");
        }));
        EXPECT_FALSE(logOn->Visible());
        EXPECT_TRUE(logOn->AddNewUser());
        EXPECT_EQ(logOn->txtUserName()->text(), name);
        // The name reaches MSG/ADD_NEW_USER unchanged, blanks and special characters included.
        EXPECT_EQ(util.store().GetSetting(kApp, kMsg, kAddNewUser), name);
        EXPECT_EQ(tray->minInactiveCalls, std::vector<int>{0});
        logOn->Unload();
    }
    EXPECT_TRUE(boxTexts().isEmpty());
    // The account list still holds ann alone.
    EXPECT_EQ(util.util().utGetUserAccounts(), QStringList{QStringLiteral("ann")})
        << "the window adds nobody";
}

// A name already on the account list, in any case, is refused with one box. The window stays, the
// focus goes to the user box, and nothing is written.
TEST_F(LogOnWindow, AddNewUserRefusesAnExistingNameInAnyCase) {
    addUser(QStringLiteral("Alice"), QStringLiteral("pw1"));
    for (const char* typed : {"Alice", "aLICE", "ALICE"}) {
        SCOPED_TRACE(typed);
        util.boxes.clear();
        logOn = std::make_unique<frmLogOn>();
        bool stayed = false;
        ASSERT_TRUE(showAndAct([&](QWidget& w) {
            userBox(w).setText(QString::fromLatin1(typed));
            passBox(w).setFocus();
            click(w, "cmdAddNewUser");
            QCoreApplication::processEvents();  // what the click or key posted
            stayed = logOn->IsShownModally() && w.isVisible();
            EXPECT_TRUE(userBox(w).hasFocus());
            w.close();
        }));
        EXPECT_TRUE(stayed);
        ASSERT_EQ(util.boxes.size(), 1u);
        EXPECT_EQ(util.boxes[0].prompt, QStringLiteral("Sorry!\r\n\r\nThis user already exists!"));
        EXPECT_EQ(util.boxes[0].title, QStringLiteral("Oops!"));
        EXPECT_EQ(util.boxes[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(util.boxes[0].buttons, platform::MsgButtons::OK);
        EXPECT_FALSE(logOn->AddNewUser());
        EXPECT_EQ(util.store().GetSetting(kApp, kMsg, kAddNewUser, QStringLiteral("<none>")),
                  QStringLiteral("<none>"));
    }
}

// With an empty name the click only moves the focus: no box and no write.
TEST_F(LogOnWindow, AddNewUserWithoutANameOnlyMovesTheFocus) {
    bool stayed = false;
    ASSERT_TRUE(showAndAct([&](QWidget& w) {
        passBox(w).setText(QStringLiteral("pw1"));
        passBox(w).setFocus();
        click(w, "cmdAddNewUser");
        QCoreApplication::processEvents();  // what the click or key posted
        stayed = logOn->IsShownModally() && w.isVisible();
        EXPECT_TRUE(userBox(w).hasFocus());
        w.close();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_FALSE(logOn->AddNewUser());
    EXPECT_TRUE(tray->minInactiveCalls.empty());
    EXPECT_EQ(util.store().GetSetting(kApp, kMsg, kAddNewUser, QStringLiteral("<none>")),
              QStringLiteral("<none>"));
}

// No account exists, so the name check has nothing to refuse.
TEST_F(LogOnWindow, AddNewUserOnAnEmptyStoreTakesAnyName) {
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        userBox(w).setText(QStringLiteral("first"));
        click(w, "cmdAddNewUser");
    }));
    EXPECT_TRUE(logOn->AddNewUser());
    EXPECT_EQ(util.store().GetSetting(kApp, kMsg, kAddNewUser), QStringLiteral("first"));
}

TEST_F(LogOnWindow, AFailingWriteIsLoggedAndTheWindowStays) {
    // A store opened for reading only refuses every write.
    util.store().SaveSetting(kApp, QStringLiteral("USERS"), QStringLiteral("KeySet"), QString());
    // A second store over the same directory, opened read-only, backs a new goUtil with the same
    // program info, application name and session, so that only the writes differ.
    platform::SettingsStore readOnly(util.temp.path(), platform::SettingsStore::OpenMode::ReadOnly);
    ProgramInfo program = goUtil->program();
    goUtil = std::make_unique<clsUtil>(readOnly, program);
    goUtil->setGsAppEXEName(kApp);
    goUtil->setUserSession(&*tray);
    bool stayed = false;
    ASSERT_TRUE(showAndAct([&](QWidget& w) {
        userBox(w).setText(QStringLiteral("bob"));
        click(w, "cmdAddNewUser");
        stayed = logOn->IsShownModally() && w.isVisible();
        w.close();
    }));
    EXPECT_TRUE(stayed);
    // The failed write leaves AddNewUser false.
    EXPECT_FALSE(logOn->AddNewUser());
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ClassName: frmLogOn"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ProcName: Private Sub cmdAddNewUser_Click")));
    // The read-only store goes first.
    logOn->Unload();
    // goUtil was built on the local readOnly store, so it is dropped here while that store still
    // exists.
    goUtil.reset();
}

}  // namespace
