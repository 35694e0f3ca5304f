/*
 * These tests cover frmShowMess, a notice with a "don't show again" box. runNotice follows the
 * caller's order: set the name, text and picture, ask IgnoreThisMess without loading the form,
 * then, only if the notice is not ignored, load it and show it modally while a WindowDriver acts,
 * and finally unload. The flag is read from the settings store under IGNORE_MESS_ followed by the
 * notice name, in a section formed from the user name plus _GENERAL. The cases cover what OK, the
 * tick and the close box store, the spellings accepted as "True", one section per user, the shown
 * controls, and failures that are logged while the notice still works.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "core/MessageWindow.h"

namespace {

const QString kWindow = QStringLiteral("frmShowMess");
const QString kNotice = QStringLiteral("arkelo System Tray Icon");
// The prefix followed by kNotice, the key the window reads and writes.
const QString kKey = QStringLiteral("IGNORE_MESS_arkelo System Tray Icon");
const QString kText = QStringLiteral("The Navigator now lives in the notification area.");
// Default for GetSetting, so that a value never stored differs from any value that was.
const QString kAbsent = QStringLiteral("<absent>");

void clickOk(const QWidget& window) {
    control<QPushButton>(window, "cmdOK").click();
}

void tick(const QWidget& window) {
    // Sets the state directly, without a click.
    control<QCheckBox>(window, "chkDontShowAgain").setChecked(true);
}

void tickAndOk(const QWidget& window) {
    tick(window);
    clickOk(window);
}

QPixmap picture() {
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::blue);
    return pixmap;
}

class MessageWindowTest : public ::testing::Test {
protected:
    MessageWindowTest() { util.util().setUserSession(&session); }
    ~MessageWindowTest() override { util.util().setUserSession(nullptr); }

    // What the Navigator does at the end of its start; answers whether the notice was shown.
    bool runNotice(const WindowDriver::Act& act) {
        frmShowMess mess;
        mess.SetMyMessName(kNotice);
        mess.SetMytxtMess(kText);
        mess.SetMyimgMessPic(picture());
        // Asked before Load, as a caller does, so that an ignored notice never creates its window.
        const bool ignored = mess.IgnoreThisMess();
        EXPECT_FALSE(mess.IsLoaded()) << "asking must not load the window";
        if (!ignored) {
            WindowDriver driver(kWindow, act);
            mess.Load();
            // A modal show: it returns only after the driver's action closes the window.
            mess.Show(true);
            EXPECT_TRUE(driver.acted());
            EXPECT_FALSE(mess.Visible());
        }
        // Runs in both branches, so the window is unloaded whether it was shown or not.
        mess.Unload();
        return !ignored;
    }

    QString flag(const QString& section = QStringLiteral("alice_GENERAL")) {
        // By default the section of the fixture's user.
        return util.store().GetSetting(QStringLiteral("arkelo"), section, kKey, kAbsent);
    }

    UtilFixture util;
    RecordingSession session{QStringLiteral("alice")};
};

TEST_F(MessageWindowTest, OkWithTheBoxUntickedStoresFalseAndTheNoticeComesAgain) {
    EXPECT_TRUE(runNotice(clickOk));
    // OK with the box unticked writes "False", so the next start shows the notice again.
    EXPECT_EQ(flag(), QStringLiteral("False"));
    EXPECT_TRUE(runNotice(clickOk));
}

TEST_F(MessageWindowTest, TickedAndOkStoresTrueAndTheNextStartShowsNothing) {
    EXPECT_TRUE(runNotice(tickAndOk));
    EXPECT_EQ(flag(), QStringLiteral("True"));
    // When the notice is ignored no driver is created, so this action runs only if the notice
    // appears.
    EXPECT_FALSE(runNotice([](QWidget&) { ADD_FAILURE() << "the notice must not be shown"; }));
}

TEST_F(MessageWindowTest, TickedAndClosedFromTheCloseBoxStoresNothing) {
    EXPECT_TRUE(runNotice([](QWidget& window) {
        tick(window);
        window.close();
    }));
    // Closing from the title bar writes nothing, not even "False".
    EXPECT_EQ(flag(), kAbsent);
    EXPECT_TRUE(runNotice(clickOk));
}

TEST_F(MessageWindowTest, OnlyTheWordTrueInAnyCaseCounts) {
    struct Case {
        const char* stored;
        bool ignored;
    };
    // Only "True" in any letter case counts; a leading space, "1", "yes" or an empty value do not.
    for (const Case& c :
         {Case{"True", true}, Case{"TRUE", true}, Case{"tRuE", true}, Case{"False", false},
          Case{"1", false}, Case{"yes", false}, Case{" True", false}, Case{"", false}}) {
        SCOPED_TRACE(c.stored);
        util.store().SaveSetting(QStringLiteral("arkelo"), QStringLiteral("alice_GENERAL"), kKey,
                                 QString::fromLatin1(c.stored));
        frmShowMess mess;
        mess.SetMyMessName(kNotice);
        EXPECT_EQ(mess.IgnoreThisMess(), c.ignored);
    }
}

TEST_F(MessageWindowTest, EachUserHasAFlagOfItsOwn) {
    runNotice(tickAndOk);
    // Changing the name changes the section, so the first user's "True" does not apply.
    session.name = QStringLiteral("bob");
    EXPECT_TRUE(runNotice(clickOk)) << "another user still sees the notice";
    EXPECT_EQ(flag(QStringLiteral("bob_GENERAL")), QStringLiteral("False"));

    util.util().setUserSession(nullptr);
    EXPECT_TRUE(runNotice(tickAndOk));
    // With no session the user name is empty and the section is just "_GENERAL"; the first user's
    // flag stays "True".
    EXPECT_EQ(flag(QStringLiteral("_GENERAL")), QStringLiteral("True"));
    EXPECT_EQ(flag(), QStringLiteral("True"));
}

TEST_F(MessageWindowTest, ShowsNameTextAndPictureWithTheTextSelected) {
    frmShowMess mess;
    mess.SetMyMessName(kNotice);
    mess.SetMytxtMess(kText);
    mess.SetMyimgMessPic(picture());
    WindowDriver driver(
        kWindow,
        [&](QWidget& window) {
            EXPECT_EQ(window.windowTitle(), kNotice);
            auto& text = control<QPlainTextEdit>(window, "txtMess");
            EXPECT_EQ(text.toPlainText(), kText);
            EXPECT_TRUE(text.isReadOnly());
            EXPECT_TRUE(text.hasFocus());
            EXPECT_EQ(text.textCursor().selectedText(), kText);
            EXPECT_EQ(control<QLabel>(window, "imgMess").pixmap().size(), QSize(40, 20));
            EXPECT_EQ(mess.MyimgMessPic().size(), QSize(40, 20));
            EXPECT_EQ(mess.MytxtMess(), kText);
            auto& box = control<QCheckBox>(window, "chkDontShowAgain");
            EXPECT_FALSE(box.isChecked());
            EXPECT_EQ(box.text(), QStringLiteral("Don't show me this message again!"));
            // Without a cancel button Esc leaves the notice open.
            QTest::keyClick(&text, Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible());
            QTest::keyClick(&text, Qt::Key_Return);
        },
        [](const QWidget& window) { return window.isActiveWindow(); });
    mess.Load();
    mess.Show(true);
    EXPECT_TRUE(driver.acted());
    // "False" being stored shows that Enter ran the OK path.
    EXPECT_EQ(flag(), QStringLiteral("False")) << "Enter pressed OK";
    mess.Unload();
    // Unloading also clears the picture held by the form.
    EXPECT_TRUE(mess.MyimgMessPic().isNull()) << "the picture goes with the window";
}

TEST_F(MessageWindowTest, FailuresAreLoggedTheNoticeIsShownAndStillCloses) {
    // UserName now throws, so both IgnoreThisMess and SaveMessSetting fail and log; the notice is
    // still shown and closed.
    session.failing = true;
    EXPECT_TRUE(runNotice(tickAndOk));
    const QString log = errorLogText(util.util().program().appPath);
    EXPECT_TRUE(log.contains(QStringLiteral("ClassName: frmShowMess")));
    EXPECT_TRUE(log.contains(QStringLiteral("ProcName: Public Function IgnoreThisMess")));
    EXPECT_TRUE(log.contains(QStringLiteral("ProcName: Private Sub SaveMessSetting")));
    EXPECT_TRUE(log.contains(QStringLiteral("the session cannot be read")));
    // Errors go only to the log; no message box is opened.
    EXPECT_TRUE(util.boxes.empty()) << "nothing is shown to the user";
}

}  // namespace
