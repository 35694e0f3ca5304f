/*
 * Tests the hint button of the log-on window. askHint loads a window when needed, types a user
 * name, clicks cmdEnterPass and lets answerHint's driver answer the question in the input box. A
 * right answer fills in the stored name and password and hides the window the way OK does, which
 * ends the modal show. Every refusal shows at most one OK box (none for a cancelled reply, and
 * none for tampered data, which is logged instead) and leaves the window up with an empty
 * password. The fixture's recording Navigator keeps the calls that set the idle count, so a test
 * can see whether a hand-over reset it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "LogOnTestSupport.h"
#include "core/modUtil.h"

namespace {

// Object name of the input box that the hint question opens.
const QString kInputBox = QStringLiteral("frmInputBox");

// Same lookup as the log-on window tests: the user name box, by object name.
QLineEdit& userBox(const QWidget& w) {
    return control<QLineEdit>(w, "txtUserName");
}

// What the hint's input box showed.
struct AskedBox {
    QString title;
    QString prompt;
    QString text;
    bool masked = true;
    qint64 iconKey = 0;
};

// Answers the hint question with `reply`; an empty reply cancels the box.
std::unique_ptr<WindowDriver> answerHint(const QString& reply, AskedBox& asked) {
    // The driver records what the box showed before answering. Its third argument, the same test
    // showAndAct uses, holds the act back until the box has pinned itself on top.
    return std::make_unique<WindowDriver>(
        kInputBox,
        [reply, &asked](QWidget& box) {
            auto& input = control<QLineEdit>(box, "txtInput");
            asked.title = box.windowTitle();
            asked.prompt = control<QLabel>(box, "lblPrompt").text();
            asked.text = input.text();
            // Any echo mode other than Normal counts as masked, so the default true survives only
            // if the box is never reached.
            asked.masked = input.echoMode() != QLineEdit::Normal;
            // Compared by cache key against the log-on window's own icon, which the test reads
            // before the show.
            asked.iconKey = box.windowIcon().cacheKey();
            if (reply.isEmpty()) {
                control<QPushButton>(box, "cmdCancel").click();
                return;
            }
            // Typed key by key rather than set, so the box receives ordinary keyboard input.
            QTest::keyClicks(&input, reply);
            control<QPushButton>(box, "cmdOK").click();
        },
        [](const QWidget& box) { return box.windowFlags().testFlag(Qt::WindowStaysOnTopHint); });
}

// Fixture whose askHint runs one whole hint attempt and returns what it saw.
class LogOnHint : public ::testing::Test, protected LogOnFixture {
protected:
    struct Outcome {
        bool handedOver = false;  // the modal show returned by itself
        bool asked = false;       // the hint question was put
        AskedBox box;
        QString user;
        QString pass;
        QString shownPass;
    };

    // Types `typed` as the user name, asks for the hint and answers `reply`.
    Outcome askHint(const QString& typed, const QString& reply) {
        // Filled in step by step: the box fields by the input box driver, the rest by the act and
        // the reads after the show.
        Outcome out;
        // A previous askHint unloads its window, so a fresh one is made in its place. A window
        // that the test loaded and set up beforehand is kept with its settings.
        if (!logOn->IsLoaded()) {
            logOn = std::make_unique<frmLogOn>();
        }
        // Made before the show, so the driver is already waiting when the input box opens from
        // inside the window's modal loop.
        const auto hintDriver = answerHint(reply, out.box);
        EXPECT_TRUE(showAndAct([&](QWidget& w) {
            userBox(w).setText(typed);
            control<QPushButton>(w, "cmdEnterPass").click();
            // A right answer hides the window and so ends its modal show. In every other case the
            // window is still up and is closed here to end the show.
            out.handedOver = !w.isVisible();
            if (!out.handedOver) {
                w.close();
            }
        }));
        // acted() tells whether the input box was ever reached, that is, whether the question was
        // put at all.
        out.asked = hintDriver->acted();
        out.user = logOn->txtUserName()->text();
        out.pass = logOn->txtPass()->text();
        // displayText is what the password box shows on screen, not the password itself.
        out.shownPass = logOn->txtPass()->displayText();
        // Unloaded so that the next call starts from a new window.
        logOn->Unload();
        return out;
    }
};

// A right answer is compared without regard to case or surrounding blanks. A user name typed in
// another case still brings back the name as it is stored.
TEST_F(LogOnHint, ARightAnswerFillsInTheStoredUserAndLeavesLikeOk) {
    addUser(QStringLiteral("ann"), QStringLiteral("s3cret pw"));
    setHint(QStringLiteral("ann"), QStringLiteral("First pet?"), QStringLiteral("Rex"));
    struct Case {
        const char* what;
        const char* typed;
        const char* reply;
    };
    for (const Case& c :
         {Case{"same answer", "ann", "Rex"}, Case{"answer in another case", "ann", "rEX"},
          Case{"answer with blanks around it", "ann", "  rex "},
          Case{"user name typed in another case", "ANN", "Rex"}}) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that each case's expectation sees only its own two calls.
        tray->minInactiveCalls.clear();
        logOn = std::make_unique<frmLogOn>();
        logOn->Load();
        logOn->SetAddNewUser(true);
        const Outcome out = askHint(QString::fromLatin1(c.typed), QString::fromLatin1(c.reply));
        EXPECT_TRUE(out.asked);
        EXPECT_TRUE(out.handedOver);
        EXPECT_EQ(out.user, QStringLiteral("ann")) << "the stored name, as the owner checks it";
        EXPECT_EQ(out.pass, QStringLiteral("s3cret pw"));
        // Nine stars, one for each of the nine characters of "s3cret pw".
        EXPECT_EQ(out.shownPass, QString(9, QLatin1Char('*'))) << "the password is not shown";
        // The input box's OK and then the window's own each tell of the user's action.
        EXPECT_EQ(tray->minInactiveCalls, (std::vector<int>{0, 0}));
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
    }
}

// The question goes into the input box unmasked, with no default text and with the log-on window's
// icon. The empty reply cancels, so the box's contents are only recorded.
TEST_F(LogOnHint, TheQuestionIsAskedPlainlyInTheWindowsOwnInputBox) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    setHint(QStringLiteral("ann"), QStringLiteral("Mother's Maiden Name?"), QStringLiteral("Doe"));
    logOn->Load();
    const qint64 windowIcon = logOn->Icon().cacheKey();
    const Outcome out = askHint(QStringLiteral("ann"), QString());
    ASSERT_TRUE(out.asked);
    EXPECT_EQ(out.box.title, QStringLiteral("Logon Hint Question"));
    EXPECT_EQ(out.box.prompt, QStringLiteral("Mother's Maiden Name?"));
    EXPECT_TRUE(out.box.text.isEmpty()) << "no default answer";
    EXPECT_FALSE(out.box.masked);
    EXPECT_EQ(out.box.iconKey, windowIcon);
}

// Each row types a name and a reply. Only rows that get past the user checks put the question, and
// at most one OK box is shown, with the expected icon.
TEST_F(LogOnHint, RefusalsAndNonAnswersKeepTheWindow) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    setHint(QStringLiteral("ann"), QStringLiteral("Pet?"), QStringLiteral("Rex"));
    addUser(QStringLiteral("offlower"), QStringLiteral("pw2"));
    // An enabled flag of "false", "FALSE" or "yes" switches the hint off. A user with no flag at
    // all counts as on, as ann shows.
    setHint(QStringLiteral("offlower"), QStringLiteral("Pet?"), QStringLiteral("Rex"),
            QStringLiteral("false"));
    addUser(QStringLiteral("offupper"), QStringLiteral("pw3"));
    setHint(QStringLiteral("offupper"), QStringLiteral("Pet?"), QStringLiteral("Rex"),
            QStringLiteral("FALSE"));
    addUser(QStringLiteral("offyes"), QStringLiteral("pw4"));
    setHint(QStringLiteral("offyes"), QStringLiteral("Pet?"), QStringLiteral("Rex"),
            QStringLiteral("yes"));
    addUser(QStringLiteral("on"), QStringLiteral("pw5"));
    setHint(QStringLiteral("on"), QStringLiteral("Pet?"), QStringLiteral("Rex"),
            QStringLiteral("tRUE"));
    addUser(QStringLiteral("nohint"), QStringLiteral("pw6"));
    addUser(QStringLiteral("noquestion"), QStringLiteral("pw7"));
    // An empty question or answer leaves that key out, so these two users' hints are incomplete.
    setHint(QStringLiteral("noquestion"), QString(), QStringLiteral("Rex"));
    addUser(QStringLiteral("noanswer"), QStringLiteral("pw8"));
    setHint(QStringLiteral("noanswer"), QStringLiteral("Pet?"), QString());

    const QString disabled =
        QStringLiteral("Hint Question Disabled!: Hint information is disabled for this user!");
    const QString notFound = QStringLiteral("Error: Hint information not found!");
    struct Case {
        const char* what;
        const char* typed;
        const char* reply;
        bool asked;
        QString box;
        platform::MsgIcon icon;
    };
    // A reply of blanks is trimmed to nothing, yet it is still judged as an answer and refused. An
    // empty reply cancels the box and shows nothing.
    const std::vector<Case> cases = {
        {"blank user name", "", "Rex", false,
         QStringLiteral("Invalid: User Name can not be blank!"), platform::MsgIcon::Exclamation},
        {"wrong answer", "ann", "Max", true, QStringLiteral("Invalid: Invalid Answer!"),
         platform::MsgIcon::Exclamation},
        {"empty reply", "ann", "", true, QString(), platform::MsgIcon::None},
        {"reply of blanks only", "ann", "   ", true, QStringLiteral("Invalid: Invalid Answer!"),
         platform::MsgIcon::Exclamation},
        {"hint switched off", "offlower", "Rex", false, disabled, platform::MsgIcon::Exclamation},
        {"switched off in capitals", "offupper", "Rex", false, disabled,
         platform::MsgIcon::Exclamation},
        {"neither True nor False", "offyes", "Rex", false, disabled,
         platform::MsgIcon::Exclamation},
        {"no hint stored", "nohint", "Rex", false, notFound, platform::MsgIcon::Critical},
        {"no question stored", "noquestion", "Rex", false, notFound, platform::MsgIcon::Critical},
        {"no answer stored", "noanswer", "Rex", false, notFound, platform::MsgIcon::Critical},
        {"nobody of that name", "zed", "Rex", false, notFound, platform::MsgIcon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes and idle-count calls are cleared per row, so each row is judged only on its own
        // attempt.
        util.boxes.clear();
        tray->minInactiveCalls.clear();
        const Outcome out = askHint(QString::fromLatin1(c.typed), QString::fromLatin1(c.reply));
        EXPECT_EQ(out.asked, c.asked);
        EXPECT_FALSE(out.handedOver);
        EXPECT_TRUE(out.pass.isEmpty()) << "nothing filled in";
        // An empty expected text means that no box may appear at all.
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty());
        } else {
            EXPECT_EQ(boxTexts(), QStringList{c.box});
            ASSERT_EQ(util.boxes.size(), 1u);
            EXPECT_EQ(util.boxes[0].icon, c.icon);
            EXPECT_EQ(util.boxes[0].buttons, platform::MsgButtons::OK);
        }
    }
    // A "True" in any case counts as switched on.
    const Outcome on = askHint(QStringLiteral("on"), QStringLiteral("rex"));
    // A flag of "tRUE" with the reply "rex" hands over the password pw5.
    EXPECT_TRUE(on.handedOver);
    EXPECT_EQ(on.pass, QStringLiteral("pw5"));
}

TEST_F(LogOnHint, AUserWithoutAStoredPasswordIsNotHandedOver) {
    // The name is stored and the account is listed, but no PASSWORD key is ever written.
    modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("USER_NAME"),
                              QStringLiteral("ann"));
    setHint(QStringLiteral("ann"), QStringLiteral("Pet?"), QStringLiteral("Rex"));
    util.util().utAddUserAccount(QStringLiteral("ann"));
    const Outcome out = askHint(QStringLiteral("ann"), QStringLiteral("Rex"));
    EXPECT_TRUE(out.asked);
    EXPECT_FALSE(out.handedOver) << "OK's rule: both boxes must hold text";
}

// A stored answer that fails deciphering stops the hint before the question is asked. The failure
// is logged from cmdEnterPass_Click and GetCryptSetting without a box, and the store is left
// exactly as it was.
TEST_F(LogOnHint, TamperedHintDataIsLoggedAndTheWindowStays) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    setHint(QStringLiteral("ann"), QStringLiteral("Pet?"), QStringLiteral("Rex"));
    // Damage the stored answer.
    const QString section = QStringLiteral("ann_SECURITY");
    // GetCryptKey gives the enciphered key name under which the answer is stored, so its raw value
    // can be read back and damaged.
    const QString storedName = modUtil::GetCryptKey(section, QStringLiteral("LOGON_HINT_A"));
    ASSERT_FALSE(storedName.isEmpty());
    const QString stored = util.store().GetSetting(kApp, section, storedName);
    util.store().SaveSetting(kApp, section, storedName, withChangedCheckDigit(stored));
    // Taken after the damage, so the later comparison shows that the failed read removes or
    // rewrites nothing.
    const QStringList before = storeSnapshot();

    const Outcome out = askHint(QStringLiteral("ann"), QStringLiteral("Rex"));
    EXPECT_FALSE(out.asked);
    EXPECT_FALSE(out.handedOver);
    EXPECT_TRUE(out.pass.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty()) << "logged without display";
    EXPECT_FALSE(tray->shutDown) << "the log-on window is not one of the loads that stop";
    EXPECT_EQ(storeSnapshot(), before) << "nothing deleted or changed";
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ClassName: frmLogOn"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ProcName: Private Sub cmdEnterPass_Click")));
    EXPECT_TRUE(log.contains(QStringLiteral("Public Function GetCryptSetting")));
}

// In the unlock window, shown with DoPostMessage set, a right answer also hands over. The
// Navigator that was shown beforehand is hidden by the unlock.
TEST_F(LogOnHint, TheHintWorksInTheUnlockWindowToo) {
    addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
    setHint(QStringLiteral("ann"), QStringLiteral("Pet?"), QStringLiteral("Rex"));
    tray->window.Show();
    AskedBox asked;
    const auto hintDriver = answerHint(QStringLiteral("rex"), asked);
    logOn->SetDoPostMessage(true);
    logOn->Load();
    logOn->cmdAddNewUser()->hide();
    ASSERT_TRUE(showAndAct([](QWidget& w) {
        userBox(w).setText(QStringLiteral("ann"));
        control<QPushButton>(w, "cmdEnterPass").click();
    }));
    EXPECT_TRUE(hintDriver->acted());
    EXPECT_FALSE(tray->window.Visible());
    EXPECT_FALSE(logOn->Visible());
    EXPECT_EQ(logOn->txtUserName()->text(), QStringLiteral("ann"));
    EXPECT_EQ(logOn->txtPass()->text(), QStringLiteral("pw1"));
    // The Navigator was shown by this test, so the test unloads it.
    tray->window.Unload();
}

}  // namespace
