// What a click on an account's action node types and puts on the clipboard, in order; what stops
// a sequence; the clear timer; the pop-up's entries; the files that show a text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include <limits>
#include <memory>
#include <vector>

#include "ControlTestSupport.h"
#include "FormsTestSupport.h"
#include "TreeTestSupport.h"
#include "accounts/frmPassAccounts.h"
#include "accounts/frmPassAccountsWindow.h"
#include "core/clsUtil.h"
#include "platform/PreviousWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"

namespace {

using Log = std::shared_ptr<QStringList>;

// A clipboard that notes every change and the start of every paste; it can refuse, and the
// target can leave a paste untaken.
class NotingClipboard final : public platform::Clipboard {
public:
    // The log is shared with NotingKeys and the fixture, so clipboard and key events land in a
    // single list in the order they happened.
    explicit NotingClipboard(Log log) : log_(std::move(log)) {}
    // The clear is logged even when refusing, and own_ is emptied so that HasTextWePut turns
    // false.
    bool Clear() override {
        *log_ << QStringLiteral("clear");
        own_.clear();
        return !refuse;
    }
    // A refused set logs nothing, so tests see no "plain" or "secret" entry for it.
    bool SetText(const QString& text, bool secret) override {
        if (refuse) {
            return false;
        }
        *log_ << (secret ? QStringLiteral("secret ") : QStringLiteral("plain ")) + text;
        own_ = text;
        return true;
    }
    // True while our last text is still there; tests set `replaced` to act as if another program
    // had overwritten it.
    [[nodiscard]] bool HasTextWePut() const override { return !own_.isEmpty() && !replaced; }
    void Forget() override {
        *log_ << QStringLiteral("forget");
        own_.clear();
    }
    void BeginPasteWatch() override {
        *log_ << QStringLiteral("watch");
        ++pastes_;
    }
    // Paste number pastes_ counts as taken while it is at or below lastTaken_. For example,
    // TakeOnly(1) with pastes_ at 0 sets lastTaken_ to 1, so the first paste is taken and the
    // second, at pastes_ 2, is not.
    [[nodiscard]] bool PasteTaken() override { return pastes_ <= lastTaken_; }
    // The target takes the text of this many pastes from now on, and of none after them.
    void TakeOnly(int pastes) { lastTaken_ = pastes_ + pastes; }
    void TakeAll() { lastTaken_ = std::numeric_limits<int>::max(); }

    // When set, SetText fails and Clear reports failure.
    bool refuse = false;
    bool replaced = false;

private:
    Log log_;
    QString own_;
    int pastes_ = 0;
    // Starts at the int maximum, so every paste is taken until TakeOnly is called.
    int lastTaken_ = std::numeric_limits<int>::max();
};

// Where the keyboard focus is: on one of our windows until a window manager takes it elsewhere.
struct Focus {
    bool onOurWindow = true;
    // Whether Alt+Tab moves it, as a window manager does.
    bool altTabMovesIt = true;
};

class NotingKeys final : public KeyStrokes {
public:
    NotingKeys(Log log, std::shared_ptr<Focus> focus)
        : log_(std::move(log)), focus_(std::move(focus)) {}
    // Logged as "down", "up" or "key" followed by the number; hold wins if both flags are set.
    void PressKeyVK(qint32 key, bool hold, bool release, bool /*compatible*/) override {
        *log_ << (hold      ? QStringLiteral("down ")
                  : release ? QStringLiteral("up ")
                            : QStringLiteral("key ")) +
                     QString::number(key);
        constexpr qint32 kAlt = 18;
        // Releasing the Alt key ends an Alt+Tab, so focus leaves our window here unless the test
        // has turned that off; the code under test then sees the focus it checks before pasting.
        if (key == kAlt && release && focus_->altTabMovesIt) {
            focus_->onOurWindow = false;
        }
    }
    void PressKey(const QString& key, bool /*hold*/, bool /*release*/) override {
        *log_ << QStringLiteral("key ") + key;
    }
    void PressString(const QString& text, bool /*doEvents*/) override {
        *log_ << QStringLiteral("type ") + text;
    }

private:
    Log log_;
    std::shared_ptr<Focus> focus_;
};

// A desktop that raises the previous window itself (a Wayland compositor), or cannot.
class NotingPreviousWindow final : public platform::PreviousWindow {
public:
    NotingPreviousWindow(Log log, std::shared_ptr<Focus> focus, Outcome outcome)
        : log_(std::move(log)), focus_(std::move(focus)), outcome_(outcome) {}
    // Only Activated moves the focus away. NoneKnown and NoWay leave it on our window and are
    // handed back for the code under test to act on.
    Outcome Activate() override {
        *log_ << QStringLiteral("raise previous");
        if (outcome_ == Outcome::Activated) {
            focus_->onOurWindow = false;
        }
        return outcome_;
    }

private:
    Log log_;
    std::shared_ptr<Focus> focus_;
    Outcome outcome_;
};

class NodeActions : public AccountTreeTest {
protected:
    void SetUp() override {
        AccountTreeTest::SetUp();
        // Files the tray writes for viewing land in the fixture's own temporary directory, where
        // the tests look for them; TearDown unsets the variable.
        qputenv("TMPDIR", tmp.path().toUtf8());
        store(accountNamed(QStringLiteral("Bank"), 1));
        store(accountNamed(QStringLiteral("Mail"), 2));
        logOn();
        auto clip = std::make_unique<NotingClipboard>(log);
        // A raw pointer is kept to the object whose ownership passes to the tray, so tests can
        // steer it afterwards.
        clipboard = clip.get();
        tray().SetClipboard(std::move(clip));
        // Every keystroke object the factory makes shares the same log and focus, however many the
        // tray asks for.
        tray().SetKeyStrokesFactory(
            [log = log, focus = focus] { return std::make_unique<NotingKeys>(log, focus); });
        // The tray asks this whether focus is still on its own window, which is what decides
        // whether a sequence goes on.
        tray().SetOwnWindowFocused([focus = focus] { return focus->onOurWindow; });
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    void run(const QString& action) {
        // Focus is put back first, because the Alt release of an earlier sequence may have moved
        // it away.
        focus->onOurWindow = true;
        click(accountNode(QStringLiteral("Bank"), action));
    }
    [[nodiscard]] int stoppedBoxes() const { return boxesTitled(QStringLiteral("Paste Stopped")); }

    QTemporaryDir tmp;
    Log log = std::make_shared<QStringList>();
    std::shared_ptr<Focus> focus = std::make_shared<Focus>();
    NotingClipboard* clipboard = nullptr;
};

TEST_F(NodeActions, EachActionTypesItsSequence) {
    const QString user = QStringLiteral("user1");
    const QString password = QStringLiteral("Pw!1secret");
    const QStringList altTab = {QStringLiteral("down 18"), QStringLiteral("key 9"),
                                QStringLiteral("up 18")};
    // The watch entry comes before v, so NotingClipboard counts the paste before PasteTaken is
    // asked about it.
    const QStringList paste = {QStringLiteral("down 17"), QStringLiteral("watch"),
                               QStringLiteral("key v"), QStringLiteral("up 17"),
                               QStringLiteral("key 9")};
    struct Case {
        QString action;
        QStringList expected;
    };
    // Only the first text placed precedes the window switch. The password is always preceded by a
    // clear and goes on as secret, and LOG ON 123 chains user name, password and a final key 13.
    const std::vector<Case> cases = {
        {QStringLiteral("LOG ON 123"),
         QStringList{QStringLiteral("plain ") + user} + altTab + paste +
             QStringList{QStringLiteral("clear"), QStringLiteral("secret ") + password} + paste +
             QStringList{QStringLiteral("key 13")}},
        {QStringLiteral("1. User Name"),
         QStringList{QStringLiteral("plain ") + user} + altTab + paste},
        {QStringLiteral("2. Password"),
         QStringList{QStringLiteral("clear"), QStringLiteral("secret ") + password} + altTab +
             paste},
        {QStringLiteral("3. LOG ON"), altTab + QStringList{QStringLiteral("key 13")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        // The log is emptied per case, so each case compares only its own sequence.
        log->clear();
        run(c.action);
        EXPECT_EQ(*log, c.expected);
    }
    EXPECT_EQ(stoppedBoxes(), 0);
}

TEST_F(NodeActions, NothingIsPastedOrEnteredWhileTheFocusStaysOnOurWindow) {
    // Alt+Tab no longer moves focus, so every sequence reaches the switch and then stops before
    // its first paste or final key.
    focus->altTabMovesIt = false;
    const QStringList altTab = {QStringLiteral("down 18"), QStringLiteral("key 9"),
                                QStringLiteral("up 18")};
    struct Case {
        QString action;
        QStringList expected;
        const char* told;
    };
    // LOG ON 123 stops after placing the user name; the password is never placed.
    const std::vector<Case> cases = {
        {QStringLiteral("3. LOG ON"), altTab, "Enter was not pressed"},
        {QStringLiteral("1. User Name"), QStringList{QStringLiteral("plain user1")} + altTab,
         "nothing was pasted"},
        {QStringLiteral("2. Password"),
         QStringList{QStringLiteral("clear"), QStringLiteral("secret Pw!1secret")} + altTab,
         "nothing was pasted"},
        {QStringLiteral("LOG ON 123"), QStringList{QStringLiteral("plain user1")} + altTab,
         "nothing was pasted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        log->clear();
        std::vector<platform::MessageBoxRequest> shown;
        // Records each box and answers OK in its place, so the stop box can be inspected.
        const platform::ScopedMessageBoxResponder responder(
            [&](const platform::MessageBoxRequest& box) {
                shown.push_back(box);
                return platform::MsgAnswer::OK;
            });
        run(c.action);
        // Ctrl+V would paste into our own focused box, Enter press our window's default button.
        EXPECT_EQ(*log, c.expected);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Paste Stopped"));
        EXPECT_EQ(shown[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_TRUE(shown[0].prompt.contains(QLatin1String(c.told)))
            << shown[0].prompt.toStdString();
    }
}

TEST_F(NodeActions, WhereAltTabIsNoneTheDesktopRaisesThePreviousWindowInstead) {
    focus->altTabMovesIt = false;
    // Here the desktop raises the previous window itself and so moves focus.
    tray().SetPreviousWindow(std::make_unique<NotingPreviousWindow>(
        log, focus, platform::PreviousWindow::Outcome::Activated));
    const QString raise = QStringLiteral("raise previous");
    const QStringList paste = {QStringLiteral("down 17"), QStringLiteral("watch"),
                               QStringLiteral("key v"), QStringLiteral("up 17"),
                               QStringLiteral("key 9")};
    struct Case {
        QString action;
        QStringList expected;
    };
    // "raise previous" stands where the Alt+Tab keys were; no Alt key is pressed at all.
    const std::vector<Case> cases = {
        {QStringLiteral("LOG ON 123"),
         QStringList{QStringLiteral("plain user1"), raise} + paste +
             QStringList{QStringLiteral("clear"), QStringLiteral("secret Pw!1secret")} + paste +
             QStringList{QStringLiteral("key 13")}},
        {QStringLiteral("2. Password"),
         QStringList{QStringLiteral("clear"), QStringLiteral("secret Pw!1secret"), raise} + paste},
        {QStringLiteral("3. LOG ON"), QStringList{raise, QStringLiteral("key 13")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        log->clear();
        run(c.action);
        EXPECT_EQ(*log, c.expected);
    }
    EXPECT_EQ(stoppedBoxes(), 0);
}

TEST_F(NodeActions, NothingIsTypedWhenTheDesktopCannotTellThePreviousWindow) {
    struct Case {
        platform::PreviousWindow::Outcome outcome;
        const char* told;
    };
    for (const Case& c :
         {Case{platform::PreviousWindow::Outcome::NoneKnown,
               "does not know which window you came from"},
          Case{platform::PreviousWindow::Outcome::NoWay, "neither which window you came from"}}) {
        // The replacement takes effect on the next click.
        tray().SetPreviousWindow(std::make_unique<NotingPreviousWindow>(log, focus, c.outcome));
        for (const QString& action : {QStringLiteral("LOG ON 123"), QStringLiteral("3. LOG ON")}) {
            SCOPED_TRACE(action.toStdString() + " " + c.told);
            log->clear();
            std::vector<platform::MessageBoxRequest> shown;
            const platform::ScopedMessageBoxResponder responder(
                [&](const platform::MessageBoxRequest& box) {
                    shown.push_back(box);
                    return platform::MsgAnswer::OK;
                });
            run(action);
            // Raising is tried, but since focus never moves, no key may follow, and the password
            // is never placed.
            EXPECT_TRUE(log->contains(QStringLiteral("raise previous")));
            for (const QString& entry : *log) {
                EXPECT_FALSE(entry.startsWith(QLatin1String("key")) ||
                             entry.startsWith(QLatin1String("down")))
                    << "typed into an unknown window: " << entry.toStdString();
            }
            EXPECT_FALSE(log->contains(QStringLiteral("secret Pw!1secret")));
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, QStringLiteral("Paste Stopped"));
            EXPECT_TRUE(shown[0].prompt.contains(QLatin1String(c.told)))
                << shown[0].prompt.toStdString();
        }
    }
}

TEST_F(NodeActions, NoTimerTicksBetweenTheKeysOfASequence) {
    // A 5 ms timer that is first seen ticking, so its absence during the sequence shows the ticks
    // were held back rather than never due.
    platform::Timer ticker([log = log] { *log << QStringLiteral("tick"); });
    ticker.SetInterval(5);
    ticker.SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->contains(QStringLiteral("tick")); }));
    log->clear();
    run(QStringLiteral("LOG ON 123"));
    ASSERT_FALSE(log->isEmpty());
    EXPECT_FALSE(log->contains(QStringLiteral("tick")))
        << log->join(QLatin1Char(',')).toStdString();
    // The held-back tick comes once the sequence is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log->contains(QStringLiteral("tick")); }));
}

TEST_F(NodeActions, AClipboardThatRefusesStopsTheSequenceAndTellsTheUser) {
    // Every SetText fails. Going on would paste whatever was on the clipboard before, so the
    // sequence must stop before even switching windows.
    clipboard->refuse = true;
    for (const QString& action : {QStringLiteral("LOG ON 123"), QStringLiteral("1. User Name"),
                                  QStringLiteral("2. Password")}) {
        SCOPED_TRACE(action.toStdString());
        log->clear();
        const int before = stoppedBoxes();
        run(action);
        EXPECT_FALSE(log->contains(QStringLiteral("key v"))) << "stale text pasted";
        EXPECT_FALSE(log->contains(QStringLiteral("key 13"))) << "stale text submitted";
        EXPECT_FALSE(log->contains(QStringLiteral("down 18")));
        EXPECT_EQ(stoppedBoxes(), before + 1);
    }
}

TEST_F(NodeActions, AnUntakenTextStopsTheSequenceBeforeAnythingMoreGoesOut) {
    struct Case {
        QString action;
        // The value passed to TakeOnly: how many pastes from now the target takes.
        int pastesTaken;
        // The last text placed on the clipboard.
        QString lastPlaced;
        // How many "key v" entries are expected before the stop.
        int pastes;
        const char* told;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("LOG ON 123"), 0, QStringLiteral("plain user1"), 1, "the user name"},
        {QStringLiteral("LOG ON 123"), 1, QStringLiteral("secret Pw!1secret"), 2, "the password"},
        {QStringLiteral("1. User Name"), 0, QStringLiteral("plain user1"), 1, "the user name"},
        {QStringLiteral("2. Password"), 0, QStringLiteral("secret Pw!1secret"), 1, "the password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString() + " " + c.told);
        log->clear();
        clipboard->TakeOnly(c.pastesTaken);
        std::vector<platform::MessageBoxRequest> shown;
        const platform::ScopedMessageBoxResponder responder(
            [&](const platform::MessageBoxRequest& box) {
                shown.push_back(box);
                return platform::MsgAnswer::OK;
            });
        run(c.action);
        // Every paste counts as taken again, so nothing after this case is judged untaken.
        clipboard->TakeAll();
        // The text stays for the target to take; nothing follows the paste's Tab.
        EXPECT_EQ(log->count(QStringLiteral("key v")), c.pastes);
        EXPECT_FALSE(log->contains(QStringLiteral("key 13")));
        EXPECT_EQ(log->filter(QRegularExpression(QStringLiteral("^(plain|secret) "))).last(),
                  c.lastPlaced);
        // The stop comes right after the untaken paste's own trailing key 9.
        EXPECT_EQ(log->last(), QStringLiteral("key 9"));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Paste Stopped"));
        EXPECT_TRUE(shown[0].prompt.contains(QLatin1String(c.told)) &&
                    shown[0].prompt.contains(QLatin1String("a terminal")))
            << shown[0].prompt.toStdString();
    }
}

TEST_F(NodeActions, TheClearTimerEmptiesOnlyOurOwnPassword) {
    // A one-second clear delay, so waitUntil sees the timer run out.
    tray().Timer_ClearClip().SetInterval(1000);
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        run(QStringLiteral("2. Password"));
        ASSERT_TRUE(tray().Timer_ClearClip().Enabled());
        // This is set after run, so the password was ours when placed and only seems overwritten
        // by the time the timer fires.
        clipboard->replaced = replaced;
        log->clear();
        EXPECT_TRUE(waitUntil([&] { return !tray().Timer_ClearClip().Enabled(); }));
        // Our own password is cleared; a replaced one is left alone and only forgotten.
        EXPECT_EQ(log->contains(QStringLiteral("clear")), !replaced);
        // The note of a password no longer on the clipboard is not kept until the next copy.
        EXPECT_EQ(log->contains(QStringLiteral("forget")), replaced);
        EXPECT_FALSE(tray().Timer_SpinMe().Enabled());
        // Reset, so the next round's password counts as ours.
        clipboard->replaced = false;
    }
}

TEST_F(NodeActions, LockingClearsAPasswordLeftOnTheClipboard) {
    run(QStringLiteral("2. Password"));
    log->clear();
    tray().SetIsLocked(true);
    // Locking clears exactly once and stops the pending clear timer.
    EXPECT_EQ(*log, QStringList{QStringLiteral("clear")});
    EXPECT_FALSE(tray().Timer_ClearClip().Enabled());
    tray().SetIsLocked(false);
}

TEST_F(NodeActions, EditAndChangePasswordActOnTheAccountRightClicked) {
    const QString password = QStringLiteral("Pw!2secret");
    // Both pop-up entries must act on the account the menu was opened over, not on the selected
    // one.
    for (const char* entry : {"mnuEditPAAccount", "mnuChangePassPAAccount"}) {
        SCOPED_TRACE(entry);
        const bool change = QLatin1String(entry) == QLatin1String("mnuChangePassPAAccount");
        // Bank is selected; the menu is opened on Mail.
        click(accountNode(QStringLiteral("Bank")));
        // Looks up the entry by object name and closes the menu before triggering it; if the entry
        // is absent, the menu is just closed.
        WindowDriver driver(QStringLiteral("mnuPOPPA"), [&](QWidget& w) {
            for (QAction* action : static_cast<QMenu&>(w).actions()) {
                if (action->objectName() == QLatin1String(entry)) {
                    w.close();
                    action->trigger();
                    return;
                }
            }
            w.close();
        });
        // The right click lands on Mail's action node, not on Mail itself.
        click(accountNode(QStringLiteral("Mail"), QStringLiteral("1. User Name")), Qt::RightButton);
        QCoreApplication::processEvents();  // what the menu's entry posted
        frmPassAccounts& screen = tray().PassAccounts();
        ASSERT_TRUE(screen.IsLoaded());
        ASSERT_NE(screen.ui(), nullptr);
        EXPECT_EQ(screen.ui()->txtName.text(), QStringLiteral("Mail")) << "the editor is on Mail";
        const QString typed = screen.ui()->txtPassword.text();
        if (change) {
            // Five is the default password length that cboPassLen shows.
            EXPECT_EQ(typed.size(), 5) << "a new password of the chosen length";
            EXPECT_NE(typed, password);
        } else {
            EXPECT_EQ(typed, password);
        }
        screen.Unload();
    }
}

TEST_F(NodeActions, TheAddressOpensWithTheDesktopAndTheNotesShowThroughAFile) {
    accounts::PassAcct noted = accountNamed(QStringLiteral("Noted"), 3);
    noted.Notes = QStringLiteral("first line\r\nsecond | line");
    store(noted);
    // Noted was stored after log-on, so the tree has to be reloaded to show it.
    tray().LoadTree();

    // Bank's URL comes from accountNamed with n 1.
    run(QStringLiteral("URL or File"));
    ASSERT_EQ(f.shell->calls.size(), 1u);
    EXPECT_EQ(f.shell->calls[0].operation, QStringLiteral("OPEN"));
    EXPECT_EQ(f.shell->calls[0].target, QStringLiteral("https://example.org/1"));

    click(accountNode(QStringLiteral("Noted"), QStringLiteral("Notes")));
    ASSERT_EQ(f.shell->calls.size(), 2u);
    // Notes are not opened directly; the shell is given a file under the fixture's temporary
    // directory.
    const QString shown = f.shell->calls[1].target;
    EXPECT_TRUE(shown.startsWith(tmp.path() + QStringLiteral("/arkelo-view-")))
        << shown.toStdString();
    QFile viewer(shown);
    ASSERT_TRUE(viewer.open(QIODevice::ReadOnly));
    // The file holds the notes unchanged, including the \r\n and the |.
    EXPECT_EQ(QString::fromUtf8(viewer.readAll()), noted.Notes);
    EXPECT_TRUE(log->isEmpty()) << "neither touches the clipboard nor types";
}

TEST_F(NodeActions, AShownTextLivesInAPrivateFileThatGoesAfterTheViewerReadIt) {
    tray().ShowTxtDataInTempFile(QStringLiteral("Pw!1secret"));
    // The view folder's name ends in the user's uid, under TMPDIR.
    const QDir folder(tmp.path() + QStringLiteral("/arkelo-view-") + QString::number(::getuid()));
    struct stat info {};
    // lstat reports on the path itself, so a symlink standing there would not pass as the folder.
    ASSERT_EQ(::lstat(QFile::encodeName(folder.path()).constData(), &info), 0);
    // Only the owner may enter the folder, and only the owner may read the file.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("temp_")) && files[0].endsWith(".txt"));
    const QString path = folder.filePath(files[0]);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A slow viewer: the file waits for it. A second text, read at once, goes a quiet while
    // after its reading; a removal of the first that waited for no reader would come before.
    tray().ShowTxtDataInTempFile(QStringLiteral("read at once"));
    QStringList both = folder.entryList(QDir::Files);
    ASSERT_EQ(both.size(), 2);
    // Removing the first file's name leaves only the second file's.
    both.removeOne(files[0]);
    const QString quick = folder.filePath(both[0]);
    {
        QFile viewer(quick);
        ASSERT_TRUE(viewer.open(QIODevice::ReadOnly));
        EXPECT_EQ(viewer.readAll(), QByteArray("read at once"));
    }
    // Waits up to 20 s for the file read at once to be removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(quick); }, 20000))
        << "a text read at once stayed";
    // The first file, which no one has read yet, must still exist at this point.
    ASSERT_TRUE(QFileInfo::exists(path)) << "removed before the viewer came";
    {
        QFile viewer(path);
        ASSERT_TRUE(viewer.open(QIODevice::ReadOnly));
        EXPECT_EQ(viewer.readAll(), QByteArray("Pw!1secret"));
    }
    // Once read, the first file is removed as well.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(path); }));
}

TEST_F(NodeActions, AGeneratedPasswordGoesOnTheClipboardAsSecret) {
    // The length list holds 46 choices, and 5 is selected.
    EXPECT_EQ(window().cboPassLen.count(), 46);
    EXPECT_EQ(window().cboPassLen.currentText(), QStringLiteral("5"));
    window().chkViewPass.setChecked(false);
    window().cmdGenPass.click();
    ASSERT_EQ(log->size(), 2);
    EXPECT_EQ(log->at(0), QStringLiteral("clear"));
    EXPECT_TRUE(log->at(1).startsWith(QStringLiteral("secret ")));
    // The placed text is "secret " followed by exactly five generated characters.
    EXPECT_EQ(log->at(1).size(), QStringLiteral("secret ").size() + 5);
    EXPECT_TRUE(tray().Timer_ClearClip().Enabled());
    window().cmdClearClip.click();
    // Clearing by hand also stops the pending clear timer.
    EXPECT_FALSE(tray().Timer_ClearClip().Enabled());
}

}  // namespace
