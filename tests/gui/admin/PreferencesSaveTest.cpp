/*
 * Tests the OK action and the password button of the Preferences screen. Covered are creating the
 * first user on a modal screen, refusing blank or missing fields, and cleaning bad characters from
 * a new user name. When the name changes, a Yes, No or Cancel question chooses between a new
 * account, a rename and putting the old name back. Other cases cover hint and list storage, the
 * clipboard timer, rollback after a failed write, a busy store and the password dialogs. Each test
 * drives the screen through the fixture's helpers. Message-box answers are queued in answers, and
 * input boxes are scripted with InputBoxScript. The store is compared through snapshot, secure and
 * plain reads taken before and after.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include <QCheckBox>
#include <QFile>
#include <QTest>

#include "PreferencesTestSupport.h"
#include "UsersTestSupport.h"
#include "core/CorruptData.h"
#include "core/clsUtil.h"

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// Password of the main test user, and the value expected in PASSWORD entries and in the Navigator
// after a rename or a new account.
const QString kPw = QStringLiteral("pw-ann");

// Builds the exact text of the new-account question, with CRLF breaks and each name in double
// quotes; for example, the question for "ann" and "bea" begins: You have changed the User Name
// from "ann" to "bea".
QString question(const QString& oldName, const QString& newName) {
    const QString q = QStringLiteral("\"");
    return QStringLiteral("You have changed the User Name from ") + q + oldName + q +
           QStringLiteral(" to ") + q + newName + q + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Do you want to create a New Account?\r\n\r\n") +
           QStringLiteral("Click \"Yes\" to create a brand new account under User Name: ") + q +
           newName + q + QStringLiteral("\r\n") +
           QStringLiteral("The original account under User Name: ") + q + oldName + q +
           QStringLiteral(" will remain exactly the same.\r\n\r\n") +
           QStringLiteral("Click \"No\" to ONLY change the current account User Name from ") + q +
           oldName + q + QStringLiteral(" to ") + q + newName + QStringLiteral("\"\r\n\r\n") +
           QStringLiteral("Click \"Cancel\" to abort this change!");
}

// Exact refusal text for a name that already belongs to an account; the name is echoed as typed,
// for example "Cat", not as stored.
QString alreadyExists(const QString& name) {
    return QStringLiteral("Sorry!\r\n\r\nThis User Account already exists! (") + name +
           QStringLiteral(")");
}

class PreferencesSaveTest : public PreferencesTest {
protected:
    QCheckBox& check(const char* name) const { return control<QCheckBox>(window(), name); }
    // Account names as the utility layer lists them; tests compare the whole ordered list, for
    // example {ann, bea}.
    QStringList users() { return util.util().utGetUserAccounts(); }
    // ann is logged on and the screen is open on her record.
    void openAsAnn() {
        createUser(QStringLiteral("ann"), kPw);
        logOn(QStringLiteral("ann"), kPw);
        openModeless();
    }
    // Decodes the password the tray holds, so it can be compared with plain text.
    [[nodiscard]] QString navigatorPassword() const { return goUtil->Decode(tray->password); }
    // Reads the error log under the application directory; used to check that the failing
    // handler's name was logged.
    [[nodiscard]] QString loggedErrors() const { return errorLogText(util.appDir.path()); }
};

// No user is logged on, so the screen runs modal and OK creates the first account with default
// list values.
TEST_F(PreferencesSaveTest, FirstUserIsCreatedOnTheModalScreen) {
    runModal([this](QWidget&) {
        box("txtFName").setText(QStringLiteral("Ada"));
        box("txtLName").setText(QStringLiteral("Lovelace"));
        box("txtUserName").setText(QStringLiteral("ada"));
        {
            // Scoped so the scripted answers apply only to this click; the password is typed twice
            // because the second dialog asks for it again.
            const InputBoxScript script(
                {typeAndOk(QStringLiteral("n3w pass")), typeAndOk(QStringLiteral("n3w pass"))});
            click("cmdEnterPass");
            EXPECT_EQ(script.titles(), (QStringList{QStringLiteral("ENTER NEW PASSWORD"),
                                                    QStringLiteral("ENTER PASSWORD AGAIN")}));
        }
        EXPECT_EQ(box("txtPass").text(), QStringLiteral("n3w pass"));
        click("cmdOK");
    });

    EXPECT_FALSE(prefs.IsLoaded());
    // An empty boxes list means OK showed no message at all.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(users(), QStringList{QStringLiteral("ada")});
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("USER_NAME")), QStringLiteral("ada"));
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("PASSWORD")),
              QStringLiteral("n3w pass"));
    EXPECT_EQ(plain(QStringLiteral("ada_GENERAL"), QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("Ada"));
    EXPECT_EQ(plain(QStringLiteral("ada_GENERAL"), QStringLiteral("User_LAST_NAME")),
              QStringLiteral("Lovelace"));
    // The new user's untouched lists.
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("LOCK_APP_MIN")), QStringLiteral("05"));
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("CLEAR_CLIP_SEC")),
              QStringLiteral("00"));
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("NOTIFY_PASS_WEEK")),
              QStringLiteral("00"));
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("PASS_SPCL_CHARS")),
              QStringLiteral("00"));
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("LOGON_HINT_ENABLED")),
              QStringLiteral("False"));
    // With the hint switched off, no hint question is written for a new user.
    EXPECT_EQ(secure(QStringLiteral("ada"), QStringLiteral("LOGON_HINT_Q")), kAbsent);
    // The Navigator is logged on as the new user, and clears the clipboard after a second.
    EXPECT_EQ(tray->userName, QStringLiteral("ada"));
    EXPECT_EQ(navigatorPassword(), QStringLiteral("n3w pass"));
    // The stored "00" seconds becomes a 1000 ms clear interval, as ClipboardTimeAppliesAtOnce
    // shows for other values too.
    EXPECT_EQ(tray->clearClip.Interval(), 1000);
    EXPECT_EQ(tray->loadTreeCalls, 0) << "a modal screen leaves the Navigator alone";
    EXPECT_TRUE(tray->showMeCalls.empty());
    EXPECT_FALSE(waitPointerShown());
    // The whole store is searched as text, so any plain copy of the password would be found.
    EXPECT_FALSE(snapshot().join(QLatin1Char('\n')).contains(QStringLiteral("n3w pass")))
        << "the password is never stored in the clear";
}

// The cases lack the user name, the password, or both; each gets the same prompt, and the screen
// stays open.
TEST_F(PreferencesSaveTest, OkWithoutUserNameOrPasswordAsksForThem) {
    struct Case {
        const char* user;
        const char* password;
    };
    openModeless();
    // Compared after the loop: no refused case may have written anything.
    const QStringList before = snapshot();
    for (const Case& c : {Case{"ada", ""}, Case{"", "pw"}, Case{"", ""}}) {
        SCOPED_TRACE(testing::Message() << c.user << "/" << c.password);
        // Cleared per case so the ASSERT counts only this case's message box.
        boxes.clear();
        fillIdentity(QStringLiteral("Ada"), QStringLiteral("Lovelace"), QString::fromLatin1(c.user),
                     QString::fromLatin1(c.password));
        click("cmdOK");
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("Please update the User Name and Password!"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Preferences"));
        EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(prefs.IsLoaded());
        EXPECT_FALSE(waitPointerShown());
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PreferencesSaveTest, BlankFieldsAreRefusedAfterTrimming) {
    struct Case {
        const char* what;
        const char* first;
        const char* last;
        const char* user;
        bool hint;
        const char* hintQuestion;
        const char* hintAnswer;
    };
    // Each case breaks one rule after trimming: a blank name part, a user name with nothing left
    // once "/:*" is removed, or a checked hint with a blank question or answer.
    const std::vector<Case> cases = {
        {"first name of blanks", "   ", "Lovelace", "ada", false, "", ""},
        {"no last name", "Ada", "", "ada", false, "", ""},
        {"user name of blanks", "Ada", "Lovelace", "   ", false, "", ""},
        {"user name of forbidden characters", "Ada", "Lovelace", "/:*", false, "", ""},
        {"hint without question", "Ada", "Lovelace", "ada", true, "  ", "Rex"},
        {"hint without answer", "Ada", "Lovelace", "ada", true, "Pet?", ""},
    };
    openModeless();
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        fillIdentity(QString::fromLatin1(c.first), QString::fromLatin1(c.last),
                     QString::fromLatin1(c.user), QStringLiteral("pw"));
        check("chkEnableLogonHint").setChecked(c.hint);
        box("txtLogonHintQuestion").setText(QString::fromLatin1(c.hintQuestion));
        box("txtLogonHintAnswer").setText(QString::fromLatin1(c.hintAnswer));
        click("cmdOK");
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("ALL fields must be filled out correctly!"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Preferences"));
        EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(prefs.IsLoaded());
        EXPECT_FALSE(waitPointerShown());
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(users().isEmpty());
}

TEST_F(PreferencesSaveTest, BadCharactersAreCleanedFromTheNewUserName) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    const std::vector<Case> cases = {
        {"a/b", "ab"},  {"c\\d", "cd"}, {"e:f", "ef"},  {"g*h", "gh"},    {"i?j", "ij"},
        {"k\"l", "kl"}, {"m|n", "mn"},  {"o<p>", "op"}, {"q\r\nr", "qr"}, {" s t ", "s t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Cleared on each pass so that OK creates a new user rather than renaming the previous
        // case's user.
        tray->userName.clear();
        openModeless();
        fillIdentity(QStringLiteral("First"), QStringLiteral("Last"), QString::fromLatin1(c.typed),
                     QStringLiteral("pw"));
        click("cmdOK");
        EXPECT_FALSE(prefs.IsLoaded());
        const QString saved = QString::fromLatin1(c.saved);
        EXPECT_TRUE(users().contains(saved)) << users().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(secure(saved, QStringLiteral("USER_NAME")), saved);
        EXPECT_EQ(tray->userName, saved);
    }
    // One account per case proves that no two cleaned names collided.
    EXPECT_EQ(users().size(), static_cast<qsizetype>(cases.size()));
}

// A change in letter case only asks nothing; the record stays under "ann", USER_NAME becomes
// "Ann", and the tree and messages are kept.
TEST_F(PreferencesSaveTest, NameInAnotherCaseKeepsTheSameUser) {
    openAsAnn();
    box("txtUserName").setText(QStringLiteral("Ann"));
    click("cmdOK");

    EXPECT_FALSE(asked());
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(users(), QStringList{QStringLiteral("ann")});
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("USER_NAME")), QStringLiteral("Ann"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("Bank")),
              QStringLiteral("bank account record"));
    EXPECT_EQ(plain(QStringLiteral("ann_GENERAL"), QStringLiteral("IGNORE_MESS_Welcome")),
              QStringLiteral("True"));
}

TEST_F(PreferencesSaveTest, RenameMovesEverythingToTheNewName) {
    openAsAnn();
    box("txtUserName").setText(QStringLiteral("bea"));
    // No in the question means rename only; Yes means a new account; Cancel means the old name is
    // put back.
    answers = {MsgAnswer::No};
    // Cleared so that front() is the first window activated during this OK.
    tray->activateFormCalls.clear();
    click("cmdOK");

    ASSERT_EQ(prompts(MsgButtons::YesNoCancel),
              QStringList{question(QStringLiteral("ann"), QStringLiteral("bea"))});
    EXPECT_EQ(boxes[0].title, QStringLiteral("Create A New Account?"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(tray->activateFormCalls.front(), QStringLiteral("Preferences"))
        << "the asking window stays in front";
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(users(), QStringList{QStringLiteral("bea")});
    // An empty record shows that nothing is left under the old name after the move.
    EXPECT_TRUE(userRecord(QStringLiteral("ann")).isEmpty());
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("Bank")),
              QStringLiteral("bank account record"));
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("USER_NAME")), QStringLiteral("bea"));
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("PASSWORD")), kPw);
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("LOGON_HINT_A")), QStringLiteral("Rex"));
    EXPECT_EQ(plain(QStringLiteral("bea_GENERAL"), QStringLiteral("IGNORE_MESS_Welcome")),
              QStringLiteral("True"));
    EXPECT_EQ(plain(QStringLiteral("bea_GENERAL"), QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("ann first"));
    // Form positions move with the rest of the general data; the key holds a space before _Top
    // exactly as stored.
    EXPECT_EQ(plain(QStringLiteral("bea_FORM_POSN"), QStringLiteral("frmAdminAdministration _Top")),
              QStringLiteral("300"));
    // The Navigator now shows bea's tree.
    EXPECT_EQ(tray->userName, QStringLiteral("bea"));
    EXPECT_EQ(navigatorPassword(), kPw);
    // A modeless rename reloads the Navigator's tree once and makes one showMe call, here with
    // (false, true).
    EXPECT_EQ(tray->loadTreeCalls, 1);
    EXPECT_EQ(tray->showMeCalls, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST_F(PreferencesSaveTest, NewAccountLeavesTheOldUserUntouched) {
    openAsAnn();
    const QStringList annBefore = userRecord(QStringLiteral("ann"));
    box("txtUserName").setText(QStringLiteral("bea"));
    box("txtFName").setText(QStringLiteral("Bea"));
    // Yes creates a second account with the same password but an empty tree, while the first
    // user's record stays byte for byte as before.
    answers = {MsgAnswer::Yes};
    click("cmdOK");

    EXPECT_EQ(prompts(MsgButtons::YesNoCancel).size(), 1);
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(users(), (QStringList{QStringLiteral("ann"), QStringLiteral("bea")}));
    EXPECT_EQ(userRecord(QStringLiteral("ann")), annBefore);
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("USER_NAME")), QStringLiteral("bea"));
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("PASSWORD")), kPw);
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("LOCK_APP_MIN")), QStringLiteral("15"));
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("Bank")), kAbsent) << "an empty tree";
    EXPECT_EQ(plain(QStringLiteral("bea_GENERAL"), QStringLiteral("User_FIRST_NAME")),
              QStringLiteral("Bea"));
    EXPECT_EQ(tray->userName, QStringLiteral("bea"));
    EXPECT_EQ(tray->loadTreeCalls, 1);
}

TEST_F(PreferencesSaveTest, YesOrNoForAnExistingNameIsRefusedAndTheOldNameComesBack) {
    createUser(QStringLiteral("cat"), QStringLiteral("pw-cat"));
    createUser(QStringLiteral("ann"), kPw);
    logOn(QStringLiteral("ann"), kPw);
    // Both answers are refused once the name matches another account, here "Cat" against "cat":
    // the question and the refusal make two boxes.
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Reopened on each pass because the second OK of the previous pass closed the screen.
        openModeless();
        const QStringList before = snapshot();
        boxes.clear();
        box("txtUserName").setText(QStringLiteral("Cat"));
        answers = {answer};
        click("cmdOK");

        ASSERT_EQ(boxes.size(), 2U);
        EXPECT_EQ(boxes[1].prompt, alreadyExists(QStringLiteral("Cat")));
        EXPECT_EQ(boxes[1].title, QStringLiteral("Oops!"));
        EXPECT_EQ(boxes[1].icon, MsgIcon::Exclamation);
        EXPECT_EQ(box("txtUserName").text(), QStringLiteral("ann"));
        EXPECT_TRUE(prefs.IsLoaded()) << "the OK action stops";
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(waitPointerShown());

        // A second OK saves under the old name.
        click("cmdOK");
        // Still two boxes: the restored name equals the logged-on user, so the second OK asks
        // nothing.
        EXPECT_EQ(boxes.size(), 2U);
        EXPECT_FALSE(prefs.IsLoaded());
        EXPECT_EQ(users(), (QStringList{QStringLiteral("ann"), QStringLiteral("cat")}));
        EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("Bank")),
                  QStringLiteral("bank account record"));
        EXPECT_EQ(secure(QStringLiteral("cat"), QStringLiteral("PASSWORD")),
                  QStringLiteral("pw-cat"));
        EXPECT_EQ(tray->userName, QStringLiteral("ann"));
    }
}

// Cancel shows only the question, restores the old name and writes nothing; the screen stays open.
TEST_F(PreferencesSaveTest, CancelledQuestionPutsTheNameBack) {
    openAsAnn();
    const QStringList before = snapshot();
    box("txtUserName").setText(QStringLiteral("bea"));
    answers = {MsgAnswer::Cancel};
    click("cmdOK");

    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_EQ(box("txtUserName").text(), QStringLiteral("ann"));
    EXPECT_TRUE(prefs.IsLoaded());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PreferencesSaveTest, RenameChosenThenTakenBackSavesWithoutRenaming) {
    openAsAnn();
    box("txtUserName").setText(QStringLiteral("bea"));
    // This No is used up by the password button, which settles the changed name first and so
    // leaves a rename pending.
    answers = {MsgAnswer::No};
    {
        // bea has no password yet: the dialogs ask straight for a new one; the user gives up.
        const InputBoxScript script({cancelBox()});
        click("cmdEnterPass");
        EXPECT_EQ(script.titles(), QStringList{QStringLiteral("ENTER NEW PASSWORD")});
    }
    // Putting the old name back means the pending rename no longer applies, so OK saves under
    // "ann" without asking again.
    box("txtUserName").setText(QStringLiteral("ann"));
    click("cmdOK");

    EXPECT_EQ(prompts(MsgButtons::YesNoCancel).size(), 1);
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(users(), QStringList{QStringLiteral("ann")});
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("Bank")),
              QStringLiteral("bank account record"));
    EXPECT_TRUE(userRecord(QStringLiteral("bea")).isEmpty());
    EXPECT_EQ(tray->userName, QStringLiteral("ann"));
}

TEST_F(PreferencesSaveTest, NewUserOverAnExistingNameIsRefusedAndNothingIsStored) {
    createUser(QStringLiteral("ann"), kPw);
    // The value stored in the MSG section prefills the user name box of the modal new-user screen.
    savePlain(QStringLiteral("MSG"), QStringLiteral("ADD_NEW_USER"), QStringLiteral("zed"));
    runModal([this](QWidget&) {
        EXPECT_EQ(box("txtUserName").text(), QStringLiteral("zed"));
        const QStringList before = snapshot();
        // "ANN" differs from the existing "ann" only in case and is still refused; there is no old
        // name to restore, so the typed one stays.
        fillIdentity(QStringLiteral("Ann"), QStringLiteral("Other"), QStringLiteral("ANN"),
                     QStringLiteral("guess"));
        click("cmdOK");
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].prompt, alreadyExists(QStringLiteral("ANN")));
        EXPECT_EQ(box("txtUserName").text(), QStringLiteral("ANN")) << "no old name to put back";
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(tray->userName.isEmpty());
        click("cmdCancel");
    });
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("PASSWORD")), kPw);
    EXPECT_EQ(plain(QStringLiteral("ann_GENERAL"), QStringLiteral("User_LAST_NAME")),
              QStringLiteral("ann last"));
}

// With the hint off, only the switch becomes False; the stored question and answer are kept, and
// the typed "ignored" is not saved.
TEST_F(PreferencesSaveTest, UncheckedHintStoresOnlyTheSwitch) {
    openAsAnn();
    check("chkEnableLogonHint").setChecked(false);
    box("txtLogonHintQuestion").setText(QStringLiteral("ignored"));
    click("cmdOK");
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_ENABLED")),
              QStringLiteral("False"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_Q")),
              QStringLiteral("First pet?"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_A")), QStringLiteral("Rex"));

    // A later check shows the old question and answer again.
    openModeless();
    EXPECT_FALSE(check("chkEnableLogonHint").isChecked());
    // The question box is disabled while the hint is off; checking the box enables it and shows
    // the kept values.
    EXPECT_FALSE(box("txtLogonHintQuestion").isEnabled());
    check("chkEnableLogonHint").click();
    EXPECT_TRUE(box("txtLogonHintQuestion").isEnabled());
    EXPECT_EQ(box("txtLogonHintQuestion").text(), QStringLiteral("First pet?"));
    EXPECT_EQ(box("txtLogonHintAnswer").text(), QStringLiteral("Rex"));
}

TEST_F(PreferencesSaveTest, CheckedHintAndListsAreStoredEnciphered) {
    openAsAnn();
    // The blanks around the question are trimmed before storing, as the LOGON_HINT_Q check below
    // expects.
    box("txtLogonHintQuestion").setText(QStringLiteral("  Town of birth?  "));
    box("txtLogonHintAnswer").setText(QStringLiteral("Zebrastadt"));
    list("cboLockApp").setCurrentText(QStringLiteral("45"));
    list("cboWeeksNotifyPwd").setCurrentText(QStringLiteral("12"));
    list("cboSpecialChars").setCurrentText(QStringLiteral("04"));
    click("cmdOK");

    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_ENABLED")),
              QStringLiteral("True"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_Q")),
              QStringLiteral("Town of birth?"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOGON_HINT_A")),
              QStringLiteral("Zebrastadt"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("LOCK_APP_MIN")), QStringLiteral("45"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("NOTIFY_PASS_WEEK")),
              QStringLiteral("12"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("PASS_SPCL_CHARS")),
              QStringLiteral("04"));
    const QString everything = snapshot().join(QLatin1Char('\n'));
    // Key names such as LOGON_HINT and LOCK_APP_MIN must not appear in the raw store either, so
    // keys are hidden as well as values.
    for (const QString& secret :
         {QStringLiteral("Zebrastadt"), QStringLiteral("Town of birth"),
          QStringLiteral("LOGON_HINT"), QStringLiteral("LOCK_APP_MIN"), kPw}) {
        EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
    }
    // The Navigator frame's values are not the OK action's to write.
    EXPECT_EQ(plain(QStringLiteral("ann_GENERAL"), QStringLiteral("TovrinTray_ALWAYS_ON_TOP")),
              kAbsent);
    EXPECT_EQ(plain(QStringLiteral("ann_GENERAL"), QStringLiteral("NAV_SCREEN_POS")),
              QStringLiteral("LEFT"));
}

TEST_F(PreferencesSaveTest, ClipboardTimeAppliesAtOnce) {
    struct Case {
        const char* seconds;
        int interval;
    };
    createUser(QStringLiteral("ann"), kPw);
    logOn(QStringLiteral("ann"), kPw);
    // The seconds become milliseconds, with "00" raised to one second: "00" gives 1000, "02" gives
    // 2000, "30" gives 30000; the stored text keeps the two digits.
    for (const Case& c : {Case{"00", 1000}, Case{"02", 2000}, Case{"30", 30000}}) {
        SCOPED_TRACE(c.seconds);
        openModeless();
        list("cboClearClipboard").setCurrentText(QString::fromLatin1(c.seconds));
        click("cmdOK");
        EXPECT_EQ(tray->clearClip.Interval(), c.interval);
        EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("CLEAR_CLIP_SEC")),
                  QString::fromLatin1(c.seconds));
    }
}

TEST_F(PreferencesSaveTest, FailedSaveLeavesTheUserAsBefore) {
    struct Case {
        const char* what;
        MsgAnswer answer;
        // Written only after the user's own save, which moves no last name here.
        const char* failingKey;
    };
    const std::vector<Case> cases = {
        {"rename", MsgAnswer::No, "user_last_name"},
        {"new account", MsgAnswer::Yes, "user_first_name"},
    };
    createUser(QStringLiteral("ann"), kPw);
    util.store().DeleteSetting(kApp, QStringLiteral("ann_GENERAL"),
                               QStringLiteral("User_LAST_NAME"));
    logOn(QStringLiteral("ann"), kPw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes every write of this key under bea's general section fail, so the save breaks
        // partway, after some of bea's data would already be written.
        failWritesOf(util.temp.path(), QStringLiteral("bea_general"),
                     QString::fromLatin1(c.failingKey));
        openModeless();
        const QStringList before = snapshot();
        const QString passwordBefore = tray->password;
        box("txtUserName").setText(QStringLiteral("bea"));
        box("txtLName").setText(QStringLiteral("Smith"));
        boxes.clear();
        answers = {c.answer};
        click("cmdOK");

        EXPECT_TRUE(prefs.IsLoaded()) << "the screen stays open";
        EXPECT_FALSE(waitPointerShown());
        EXPECT_TRUE(loggedErrors().contains(QStringLiteral("Private Sub cmdOK_Click")));
        const QStringList told = prompts(MsgButtons::OK);
        ASSERT_EQ(told.size(), 1) << "the failure is told";
        EXPECT_TRUE(told.front().startsWith(QStringLiteral("The changes could not be saved!")));
        EXPECT_TRUE(told.front().contains(QStringLiteral("the disk gave up")));
        // Equal snapshots show that everything written before the failure was undone.
        EXPECT_EQ(snapshot(), before) << "no half-saved user";
        EXPECT_EQ(users(), QStringList{QStringLiteral("ann")});
        EXPECT_EQ(tray->userName, QStringLiteral("ann"));
        EXPECT_EQ(tray->password, passwordBefore);

        // A pending rename survives the failure, so a second OK does not ask again; a new
        // account cannot be told from no decision and is asked for again.
        click("cmdOK");
        // After a rename, no second question is asked (1 in all); after a new account the question
        // comes again (2 in all).
        EXPECT_EQ(prompts(MsgButtons::YesNoCancel).size(), c.answer == MsgAnswer::No ? 1 : 2);
        EXPECT_EQ(snapshot(), before);
        // Closed so that the next case opens a fresh screen.
        prefs.Unload();
    }
}

TEST_F(PreferencesSaveTest, ASaveWhileAnotherProgramHoldsTheStoreIsToldAsBusyAndCanBeRepeated) {
    openAsAnn();
    box("txtLName").setText(QStringLiteral("Lee"));
    const QStringList before = snapshot();
    // Another process in the middle of a save for longer than a write waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(util.temp.path()).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on the same file; the DELETE with WHERE 0 removes no
    // rows and only keeps the transaction open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM entries WHERE 0", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    boxes.clear();
    click("cmdOK");
    // Released right after the click, before any ASSERT can end the test early, so the second OK
    // and later tests find the store free.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front().title, QStringLiteral("Settings Store Busy"));
    EXPECT_EQ(boxes.front().prompt,
              CorruptData::BusyText(QStringLiteral("The preferences were not saved.")));
    EXPECT_TRUE(prefs.IsLoaded()) << "the screen stays open";
    // A busy store leaves the tray running, and the screen stays open for a retry.
    EXPECT_FALSE(tray->shutDown);
    EXPECT_EQ(snapshot(), before);

    // With the lock gone, the same OK succeeds and saves the last name that was typed before.
    click("cmdOK");
    EXPECT_FALSE(prefs.IsLoaded());
    EXPECT_EQ(util.store().GetSetting(kApp, QStringLiteral("ann_GENERAL"),
                                      QStringLiteral("User_LAST_NAME")),
              QStringLiteral("Lee"));
}

// With the user name box empty, the password button refuses before opening any dialog.
TEST_F(PreferencesSaveTest, PasswordButtonNeedsAUserName) {
    openModeless();
    click("cmdEnterPass");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("Username Can not be BLANK!"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Oops!"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
}

TEST_F(PreferencesSaveTest, NewPasswordAfterTheOldOneIsSavedByOk) {
    openAsAnn();
    QApplication::setActiveWindow(&window());
    {
        // A user with a stored password is asked for the old one first, then for the new one
        // twice.
        const InputBoxScript script(
            {typeAndOk(kPw), typeAndOk(QStringLiteral("n3w")), typeAndOk(QStringLiteral("n3w"))});
        click("cmdEnterPass");
        EXPECT_EQ(script.titles(),
                  (QStringList{QStringLiteral("OLD PASSWORD"), QStringLiteral("ENTER NEW PASSWORD"),
                               QStringLiteral("ENTER PASSWORD AGAIN")}));
    }
    EXPECT_EQ(box("txtPass").text(), QStringLiteral("n3w"));
    // After the dialogs, focus moves on to the hint question, and nothing is written to the store
    // until OK.
    EXPECT_EQ(window().focusWidget(), &box("txtLogonHintQuestion")) << "on to the hint";
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("PASSWORD")), kPw) << "not yet stored";
    EXPECT_FALSE(asked()) << "the same name asks nothing";

    click("cmdOK");
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("PASSWORD")), QStringLiteral("n3w"));
    EXPECT_EQ(navigatorPassword(), QStringLiteral("n3w"));
}

TEST_F(PreferencesSaveTest, PasswordButtonDecidesAboutAChangedNameFirst) {
    openAsAnn();
    QApplication::setActiveWindow(&window());
    control<QCheckBox>(window(), "chkEnableLogonHint").setChecked(false);
    box("txtUserName").setText(QStringLiteral("bea"));
    // The first Yes is used by the password button's question about the changed name; the second
    // is used by OK, which asks again.
    answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    {
        // The new account has no password yet: nobody is asked for an old one.
        const InputBoxScript script(
            {typeAndOk(QStringLiteral("b3a")), typeAndOk(QStringLiteral("b3a"))});
        click("cmdEnterPass");
        EXPECT_EQ(script.titles(), (QStringList{QStringLiteral("ENTER NEW PASSWORD"),
                                                QStringLiteral("ENTER PASSWORD AGAIN")}));
    }
    EXPECT_EQ(prompts(MsgButtons::YesNoCancel).size(), 1);
    EXPECT_EQ(box("txtPass").text(), QStringLiteral("b3a"));
    // With the hint fields disabled, focus lands on the hint check box instead of the question.
    EXPECT_EQ(window().focusWidget(), &control<QCheckBox>(window(), "chkEnableLogonHint"))
        << "the hint fields are off";

    // A new account cannot be told from no decision: OK asks once more.
    click("cmdOK");
    EXPECT_EQ(prompts(MsgButtons::YesNoCancel).size(), 2);
    EXPECT_EQ(secure(QStringLiteral("bea"), QStringLiteral("PASSWORD")), QStringLiteral("b3a"));
    EXPECT_EQ(secure(QStringLiteral("ann"), QStringLiteral("PASSWORD")), kPw);
    EXPECT_EQ(users(), (QStringList{QStringLiteral("ann"), QStringLiteral("bea")}));
}

// Neither a click nor a letter can type into the password box; both open the dialogs, which the
// script cancels, while Tab only moves focus.
TEST_F(PreferencesSaveTest, PasswordBoxTakesNoTypingButOpensTheDialogs) {
    struct Case {
        const char* what;
        std::function<void(QLineEdit&)> act;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"click", [](QLineEdit& pass) { QTest::mouseClick(&pass, Qt::LeftButton); }, true},
        {"a key", [](QLineEdit& pass) { QTest::keyClick(&pass, Qt::Key_A); }, true},
        {"Tab moves on", [](QLineEdit& pass) { QTest::keyClick(&pass, Qt::Key_Tab); }, false},
    };
    openAsAnn();
    QApplication::setActiveWindow(&window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InputBoxScript script({cancelBox()});
        box("txtPass").setFocus();
        c.act(box("txtPass"));
        // Lets the events caused by the action be handled before the dialogs are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(script.titles().size(), c.opens ? 1 : 0);
        EXPECT_EQ(box("txtPass").text(), kPw) << "unchanged";
    }
}

}  // namespace
