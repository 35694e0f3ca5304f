// The account editor of the "Password Accounts" screen: adding and editing rows, its checks,
// the values the store cannot carry, and the clipboard buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PassAccountsTestSupport.h"
#include "accounts/PasswordCipher.h"

namespace {

using platform::MsgIcon;

// The title under which every refusal in these tests is looked up with prompts(kOops), so a test
// sees only the editor's complaints and not other message boxes.
const QString kOops = QStringLiteral("OOPS!");

// Each test starts from a store holding the one account "Mail", so the list opens with one row and
// an added account lands in row 2. In these tests mode 0 is the closed editor, 1 is Add (toolbar
// button 5) and 2 is Edit (toolbar button 6).
class AccountEditor : public PassAccountsTest {
protected:
    void SetUp() override { storeAccounts({mail}); }
    // Opens the stored account in the editor by selecting its row by Key and pressing the Edit
    // button; a failed mode check ends only this helper, so callers carry on after it.
    void editMail() {
        screen.SelectThisAccount(mail.Key);
        toolbar(6);
        ASSERT_EQ(screen.Mode(), 2);
    }
    // Kept as a member so tests can compare the editor and later rows against its Key, Password,
    // Notes and both dates.
    accounts::PassAcct mail = storedAccount(QStringLiteral("Mail"), 1);
};

// The Add editor disables OK and the list while it is open. Saving with nothing typed raises a
// single prompt naming the missing values in the order Name, URL, UserName, Password, each after a
// CRLF, and the editor stays in Add mode with no row added.
TEST_F(AccountEditor, SaveWithEveryBoxEmptyNamesEachMissingValue) {
    open();
    toolbar(5);
    EXPECT_EQ(window().framAccount.title(), QStringLiteral("Manage Password Account(Add Account)"));
    EXPECT_FALSE(window().cmdOK.isEnabled());
    EXPECT_FALSE(window().lvwPassAccouts.isEnabled());
    click(window().cmdSaveAccount);
    ASSERT_EQ(prompts(kOops),
              (QStringList{QStringLiteral("OOPS! \r\nInvalid Name!\r\nInvalid URL!\r\nInvalid "
                                          "UserName!\r\nInvalid Password!")}));
    EXPECT_EQ(boxes.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(screen.Mode(), 1) << "the editor stays open";
    EXPECT_EQ(list().RowCount(), 1);
}

// Every value is trimmed before it is stored. The Key is 14 digits and is also the row's text, and
// the password column holds ciphertext, so it is read back through DecipherPassword. A save closes
// the editor (mode 0), marks the screen changed and enables OK again.
TEST_F(AccountEditor, AddedAccountsAreTrimmedKeyedAndDated) {
    open();
    toolbar(5);
    fill(QStringLiteral("  Shop  "), QStringLiteral(" shop.example "), QStringLiteral(" bob "),
         QStringLiteral(" pw "), QStringLiteral("  "));
    click(window().cmdSaveAccount);
    ASSERT_EQ(list().RowCount(), 2);
    const platform::ListItem row = list().Row(2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{14}$")).match(row.Key()).hasMatch());
    EXPECT_EQ(row.Text(), row.Key());
    EXPECT_EQ(row.SubItem(1), QStringLiteral("Shop"));
    EXPECT_EQ(row.SubItem(2), QStringLiteral("shop.example"));
    EXPECT_EQ(row.SubItem(3), QStringLiteral("bob"));
    EXPECT_EQ(accounts::DecipherPassword(*goUtil, row.SubItem(4)), QStringLiteral("pw"));
    EXPECT_EQ(row.SubItem(5), QStringLiteral(" ")) << "empty notes are one blank";
    // On an add the created and modified columns get the same value.
    EXPECT_EQ(row.SubItem(6), row.SubItem(7));
    EXPECT_EQ(screen.Mode(), 0);
    EXPECT_TRUE(screen.Changed());
    EXPECT_TRUE(window().txtName.text().isEmpty()) << "the closed editor is empty";
    EXPECT_TRUE(window().cmdOK.isEnabled());
}

// On Add, "MAIL" is refused because it matches "Mail" when case is ignored. On Edit the same
// account may change its name to "mAiL", because the only clash is with itself.
TEST_F(AccountEditor, NamesAreUniqueWithoutRegardToCase) {
    open();
    toolbar(5);
    fill(QStringLiteral("MAIL"), QStringLiteral("u"), QStringLiteral("n"), QStringLiteral("p"));
    click(window().cmdSaveAccount);
    EXPECT_EQ(prompts(kOops),
              (QStringList{QStringLiteral(
                  "OOPS! \r\nCan't Add because the Account Name \"MAIL\" already exists!")}));
    click(window().cmdCloseAcount);

    editMail();
    window().txtName.setText(QStringLiteral("mAiL"));
    click(window().cmdSaveAccount);
    EXPECT_EQ(list().Row(1).SubItem(1), QStringLiteral("mAiL")) << "its own name in other case";
}

// The editor shows the plain password and notes of the stored account. A save keeps the Key and
// DateCreated and replaces only DateModified.
TEST_F(AccountEditor, AnEditChangesTheModifiedDateOnly) {
    open();
    editMail();
    EXPECT_EQ(window().txtPassword.text(), mail.Password);
    EXPECT_EQ(window().NotesText(), mail.Notes);
    window().txtUserName.setText(QStringLiteral("new user"));
    click(window().cmdSaveAccount);
    const platform::ListItem row = list().Row(1);
    EXPECT_EQ(row.Key(), mail.Key);
    EXPECT_EQ(row.SubItem(3), QStringLiteral("new user"));
    EXPECT_EQ(row.SubItem(6), mail.DateCreated);
    EXPECT_NE(row.SubItem(7), mail.DateModified);
}

// Esc in the editor closes it without saving: the boxes are emptied and the selection cleared. A
// second Esc, now in the list, unloads the screen as Cancel would.
TEST_F(AccountEditor, EscClosesTheEditorAndThenPressesCancel) {
    open();
    editMail();
    window().txtName.setText(QStringLiteral("typed"));
    QTest::keyClick(&window().txtName, Qt::Key_Escape);
    EXPECT_EQ(screen.Mode(), 0);
    EXPECT_TRUE(window().txtName.text().isEmpty());
    EXPECT_TRUE(screen.itmXSelected().IsNull());
    EXPECT_EQ(list().Row(1).SubItem(1), mail.Name) << "closed without saving";
    QTest::keyClick(&window().lvwPassAccouts, Qt::Key_Escape);
    EXPECT_FALSE(screen.IsLoaded());
}

// Both adds fall within one second, yet they must get different Keys or the second row would
// replace the first. loggedErrors is printed if the count fails, and OK must store all three
// accounts.
TEST_F(AccountEditor, TwoAccountsAddedWithinOneSecondAreBothKept) {
    open();
    addThroughTheEditor(QStringLiteral("First"));
    addThroughTheEditor(QStringLiteral("Second"));
    ASSERT_EQ(list().RowCount(), 3) << loggedErrors().toStdString();
    EXPECT_EQ(screen.Mode(), 0);
    const QStringList keys = rowKeys();
    EXPECT_NE(keys[1], keys[2]);
    click(window().cmdOK);
    EXPECT_EQ(storedAccounts().size(), 3U);
}

// Whatever the editor lets through reads back from the store as it was typed.
TEST_F(AccountEditor, ValuesTheStoredFormCannotCarryAreRefused) {
    // A box named as in the window, and a value its save must refuse.
    struct Case {
        const char* box;
        QString value;
    };
    const QString nbsp(QChar(0x00A0));
    // Each value is refused with one "Can't save because the" prompt and leaves Edit mode open.
    // The last case builds a name from an underscore and the stored account's own Key.
    const std::vector<Case> refused = {
        {"txtName", QStringLiteral("a\u00F1\u00D1\u00B6b")},
        {"txtURL", QStringLiteral("x\u00B6\u00D1\u00F1\u00F1\u00D1\u00B6y")},
        {"txtUserName", QStringLiteral("ends in \u00F1\u00D1")},
        {"txtPassword", QStringLiteral("pass") + nbsp + QStringLiteral("word")},
        {"txtNotes", QStringLiteral("line{vbCrLf}line")},
        {"txtName", QStringLiteral("_") + mail.Key},
    };
    open();
    // Each case starts with no recorded boxes and a freshly opened editor, and closes the editor
    // afterwards. Since nothing was saved, the screen must not be marked changed at the end.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        editMail();
        // The notes box is not a QLineEdit (shown() reads it through NotesText), so it is set
        // through SetNotesText rather than looked up by name.
        if (QString::fromLatin1(c.box) == QStringLiteral("txtNotes")) {
            window().SetNotesText(c.value);
        } else {
            control<QLineEdit>(window(), c.box).setText(c.value);
        }
        click(window().cmdSaveAccount);
        ASSERT_EQ(prompts(kOops).size(), 1);
        EXPECT_TRUE(prompts(kOops).front().contains(QStringLiteral("Can't save because the")))
            << prompts(kOops).front().toStdString();
        EXPECT_EQ(screen.Mode(), 2);
        click(window().cmdCloseAcount);
    }
    EXPECT_FALSE(screen.Changed());

    // Elsewhere a no-break space is a blank, as the store keeps it.
    boxes.clear();
    editMail();
    // The no-break space must be saved as an ordinary blank ("Web Mail"), while the CRLF in the
    // notes is kept. Both are checked again after OK, as read back from the store.
    window().txtName.setText(QStringLiteral("Web") + nbsp + QStringLiteral("Mail"));
    window().SetNotesText(QStringLiteral("two\r\nlines"));
    click(window().cmdSaveAccount);
    EXPECT_TRUE(prompts(kOops).isEmpty());
    EXPECT_EQ(list().Row(1).SubItem(1), QStringLiteral("Web Mail"));
    click(window().cmdOK);
    const std::vector<accounts::PassAcct> stored = storedAccounts();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].Name, QStringLiteral("Web Mail"));
    EXPECT_EQ(stored[0].Notes, QStringLiteral("two\r\nlines"));
}

// Written by another program: the store enforces no limit.
TEST_F(AccountEditor, StoredValuesLongerThanTheBoxesAreShownAndSavedWhole) {
    // Each value is past its box's limit. The name has 60 units against 50, the URL 20 + 5001 =
    // 5021 against 2000, the user name and password 80 against 50, and the notes 10 + 2990 = 3000
    // units.
    accounts::PassAcct longOne = storedAccount(QStringLiteral("Long"), 9);
    longOne.Name = QStringLiteral("N").repeated(60);
    longOne.URL = QStringLiteral("https://example.org/") + QStringLiteral("u").repeated(5001);
    longOne.UserName = QStringLiteral("U").repeated(80);
    longOne.Password = QStringLiteral("P").repeated(80);
    longOne.Notes = QStringLiteral("line one\r\n") + QStringLiteral("n").repeated(2990);
    storeAccounts({mail, longOne});

    // One pass of the loop. The first pass saves without touching anything, and the second
    // replaces only the password.
    struct Change {
        const char* what;
        // What the user changes in the editor before Save, and the password stored after OK.
        std::function<void(frmPassAccountsWindow&)> edit;
        QString storedPassword;
    };
    const std::vector<Change> changes{
        {"nothing", [](frmPassAccountsWindow&) {}, longOne.Password},
        {"the password only",
         [](frmPassAccountsWindow& w) { w.txtPassword.setText(QStringLiteral("new")); },
         QStringLiteral("new")},
    };
    // The password the next pass expects to see in the box: the one the previous pass stored.
    QString shownPassword = longOne.Password;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        open();
        screen.SelectThisAccount(longOne.Key);
        toolbar(6);
        ASSERT_EQ(screen.Mode(), 2);
        EXPECT_EQ(window().txtName.text(), longOne.Name) << "shown whole";
        EXPECT_EQ(window().txtURL.text(), longOne.URL);
        EXPECT_EQ(window().txtUserName.text(), longOne.UserName);
        EXPECT_EQ(window().txtPassword.text(), shownPassword);
        EXPECT_EQ(window().NotesText(), longOne.Notes);
        change.edit(window());
        // Any new message box during the save would be a question about cutting text, so the box
        // count must not change.
        const std::size_t before = boxes.size();
        click(window().cmdSaveAccount);
        EXPECT_EQ(boxes.size(), before) << "nothing to ask: nothing is cut";
        ASSERT_EQ(screen.Mode(), 0);
        click(window().cmdOK);
        ASSERT_FALSE(screen.IsLoaded());

        const std::vector<accounts::PassAcct> stored = storedAccounts();
        ASSERT_EQ(stored.size(), 2U);
        // The long account is the second stored entry, after Mail; the Key check guards that
        // order.
        const accounts::PassAcct& saved = stored[1];
        ASSERT_EQ(saved.Key, longOne.Key);
        EXPECT_EQ(saved.Name, longOne.Name);
        EXPECT_EQ(saved.URL, longOne.URL);
        EXPECT_EQ(saved.UserName, longOne.UserName);
        EXPECT_EQ(saved.Password, change.storedPassword);
        EXPECT_EQ(saved.Notes, longOne.Notes);
        shownPassword = change.storedPassword;
    }

    // A new account has the editor's limits again.
    open();
    screen.SelectThisAccount(longOne.Key);
    toolbar(6);
    toolbar(5);
    EXPECT_EQ(window().txtName.text().size(), 50);
    EXPECT_EQ(window().txtURL.text().size(), 2000);
    EXPECT_EQ(window().NotesText().size(), frmPassAccountsWindow::kNotesLength);
}

// A box of the editor with a limit, the field it fills and the limit in UTF-16 units.
struct LimitedBox {
    const char* what;
    QWidget& (*box)(frmPassAccountsWindow&);
    QString accounts::PassAcct::*field;
    int limit;
};

// Pastes `text` into the box in place of what it holds, as Ctrl+V does.
void pasteInto(QWidget& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    if (auto* line = qobject_cast<QLineEdit*>(&box)) {
        line->selectAll();
        line->paste();
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(&box)) {
        notes->selectAll();
        notes->paste();
    }
    QApplication::clipboard()->clear();
}

// Reads a box as it is displayed. Notes go through NotesText, and every other limited box is a
// QLineEdit.
QString shown(frmPassAccountsWindow& w, QWidget& box) {
    return &box == &w.txtNotes ? w.NotesText() : qobject_cast<QLineEdit*>(&box)->text();
}

TEST_F(AccountEditor, ALimitCutsNoCharacterInHalfAndTheBoxShowsWhatIsSaved) {
    // One code point outside the Basic Multilingual Plane, stored in UTF-16 as a surrogate pair of
    // two units.
    const QString emoji = QStringLiteral("\U0001F600");
    const std::vector<LimitedBox> limited{
        {"name", [](frmPassAccountsWindow& w) -> QWidget& { return w.txtName; },
         &accounts::PassAcct::Name, 50},
        {"URL", [](frmPassAccountsWindow& w) -> QWidget& { return w.txtURL; },
         &accounts::PassAcct::URL, 2000},
        {"user name", [](frmPassAccountsWindow& w) -> QWidget& { return w.txtUserName; },
         &accounts::PassAcct::UserName, 50},
        {"password", [](frmPassAccountsWindow& w) -> QWidget& { return w.txtPassword; },
         &accounts::PassAcct::Password, 50},
        {"notes", [](frmPassAccountsWindow& w) -> QWidget& { return w.txtNotes; },
         &accounts::PassAcct::Notes, frmPassAccountsWindow::kNotesLength},
    };
    // letters is how many extra units are left free before the emoji; emojiKept is whether the box
    // keeps it.
    struct Pasted {
        const char* what;
        int letters;
        bool emojiKept;
    };
    // The emoji takes two units: one unit short of the limit it cannot fit, two short it can.
    const std::vector<Pasted> pastes{{"one unit left for the emoji", 0, false},
                                     {"two units left for the emoji", 1, true}};
    // Every round adds an account to the same store, and names must be unique, so each round gets
    // "Account 1", "Account 2" and so on.
    int account = 0;
    for (const LimitedBox& limit : limited) {
        for (const Pasted& paste : pastes) {
            SCOPED_TRACE(std::string(limit.what) + ", " + paste.what);
            ++account;
            const QString name = QStringLiteral("Account %1").arg(account);
            // The Keys present before this round, so the account it adds can be picked out after
            // OK.
            QStringList keysBefore;
            for (const accounts::PassAcct& a : storedAccounts()) {
                keysBefore << a.Key;
            }
            open();
            toolbar(5);
            fill(name, QStringLiteral("https://example.org"), QStringLiteral("bob"),
                 QStringLiteral("pw"), QStringLiteral("notes"));
            QWidget& box = limit.box(window());
            // For the 50-unit name with letters 0: 49 x's plus the 2-unit emoji make 51 units. The
            // box keeps the 49 x's and drops the whole pair, never half of it. With letters 1: 48
            // x's plus the emoji make exactly 50 units, which fit.
            const QString letters = QStringLiteral("x").repeated(limit.limit - 1 - paste.letters);
            pasteInto(box, letters + emoji);

            const QString expected = paste.emojiKept ? letters + emoji : letters;
            ASSERT_EQ(shown(window(), box), expected);
            click(window().cmdSaveAccount);
            ASSERT_EQ(screen.Mode(), 0) << prompts(kOops).join(QLatin1Char('\n')).toStdString();
            click(window().cmdOK);
            ASSERT_FALSE(screen.IsLoaded());

            const std::vector<accounts::PassAcct> stored = storedAccounts();
            // The account this round added is the only one whose Key was not there before.
            const auto saved = std::find_if(stored.begin(), stored.end(), [&](const auto& a) {
                return !keysBefore.contains(a.Key);
            });
            ASSERT_NE(saved, stored.end());
            EXPECT_EQ((*saved).*limit.field, expected) << "saved exactly as the box showed it";
        }
    }
}

// The tray double answers changedPassword. ChangePassword must call it once with its argument and
// the password shown in the editor, then put the answer into the password box.
TEST_F(AccountEditor, ChangePasswordPutsTheNavigatorsNewPasswordInTheBox) {
    tray->changedPassword = QStringLiteral("n3w-Pass");
    open();
    editMail();
    screen.ChangePassword(12);
    ASSERT_EQ(tray->changePasswordCalls.size(), 1U);
    EXPECT_EQ(tray->changePasswordCalls[0], std::make_pair(12, mail.Password));
    EXPECT_EQ(window().txtPassword.text(), QStringLiteral("n3w-Pass"));
}

// The same one-account store, with the application clipboard at hand.
class ClipboardButtons : public AccountEditor {
protected:
    static QClipboard& clipboard() { return *QApplication::clipboard(); }
};

// Copying the user name confirms with a prompt made of a fixed line plus the button's tooltip. It
// leaves the editor enabled and starts no clear timer.
TEST_F(ClipboardButtons, TheUserNameIsCopiedWithoutALock) {
    open();
    editMail();
    click(window().cmdClipBoardUserName);
    EXPECT_EQ(clipboard().text(), mail.UserName);
    ASSERT_EQ(prompts(QStringLiteral("Windows Clipboard Updated")).size(), 1);
    EXPECT_EQ(prompts(QStringLiteral("Windows Clipboard Updated")).front(),
              QStringLiteral("Text was sent to the Clipboard!\r\n") +
                  window().cmdClipBoardUserName.toolTip());
    EXPECT_TRUE(window().txtName.isEnabled());
    EXPECT_FALSE(screen.Timer_ClearClip().Enabled());
}

// Copying the password disables the editor and OK and starts a 10000 ms clear timer. Closing the
// window is put off while the timer runs. Dropping the interval to 1 ms lets the timer fire, which
// clears the clipboard, reports it and then carries out the pending close.
TEST_F(ClipboardButtons, ACopiedPasswordLocksTheEditorUntilItIsCleared) {
    open();
    editMail();
    click(window().cmdClipBoardPassword);
    EXPECT_EQ(clipboard().text(), mail.Password);
    EXPECT_TRUE(prompts(QStringLiteral("Windows Clipboard Updated"))
                    .front()
                    .endsWith(QStringLiteral("\r\n\r\nSensitive text will automatically be "
                                             "cleared from the Clipboard in approximately 10 "
                                             "Seconds.")));
    EXPECT_FALSE(window().txtName.isEnabled());
    EXPECT_FALSE(window().cmdOK.isEnabled());
    EXPECT_EQ(screen.Timer_ClearClip().Interval(), 10000);
    ASSERT_TRUE(screen.Timer_ClearClip().Enabled());

    window().close();
    EXPECT_TRUE(screen.IsLoaded()) << "no close while the copy waits to be cleared";

    screen.Timer_ClearClip().SetInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !screen.IsLoaded(); }, 5000))
        << "the close comes once the clipboard is cleared";
    EXPECT_TRUE(clipboard().text().isEmpty());
    EXPECT_EQ(prompts(QStringLiteral("Windows Clipboard Updated")).back(),
              QStringLiteral("Sensitive text was cleared from the Clipboard!"));
}

// During an application shutdown, Unload does not wait for the timer: it clears the clipboard at
// once, stops the timer and does not ask the tray to show the Navigator again. The flag is reset
// at the end of the test.
TEST_F(ClipboardButtons, AShutdownDoesNotWaitForTheClearAndTakesTheCopiedPasswordAlong) {
    open();
    editMail();
    click(window().cmdClipBoardPassword);
    ASSERT_EQ(clipboard().text(), mail.Password);
    ASSERT_TRUE(screen.Timer_ClearClip().Enabled());
    tray->SetFlagShutDownApplication(true);
    // As the Navigator's unload unloads every window.
    EXPECT_TRUE(screen.Unload());
    EXPECT_FALSE(screen.IsLoaded());
    EXPECT_TRUE(clipboard().text().isEmpty()) << "the password would outlive the program";
    EXPECT_FALSE(screen.Timer_ClearClip().Enabled());
    EXPECT_TRUE(tray->showMeCalls.empty()) << "the Navigator is not coming back";
    tray->SetFlagShutDownApplication(false);
}

// The timed clear removes the text only while the clipboard still holds the copied password. Text
// copied since is left alone. Either way the editor is unlocked and stays in Edit mode.
TEST_F(ClipboardButtons, TheClearLeavesWhatWasCopiedSinceAlone) {
    open();
    editMail();
    click(window().cmdClipBoardPassword);
    clipboard().setText(QStringLiteral("copied elsewhere"));
    screen.Timer_ClearClip().SetInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screen.Timer_ClearClip().Enabled(); }, 5000));
    EXPECT_EQ(clipboard().text(), QStringLiteral("copied elsewhere"));
    EXPECT_TRUE(window().txtName.isEnabled()) << "unlocked, in the same mode";
    EXPECT_EQ(screen.Mode(), 2);
}

}  // namespace
