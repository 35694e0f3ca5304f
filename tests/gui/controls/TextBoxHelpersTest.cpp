/*
 * Tests the text-box helpers of clsUtil, reached through UtilFixture: selecting all text,
 * upper-casing guarded by a re-entry flag, stripping characters not allowed in names, padding
 * label captions with dots, searching combo entries within a leading span, and deciding from
 * object names whether a control is part of an array. When a helper fails, errorOf returns an
 * AppError whose description starts with a lead naming the class and saying whether the member is
 * a Sub or a Function.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "ControlTestSupport.h"
#include "TestSupport.h"

namespace {

class TextBoxHelpers : public ::testing::Test {
protected:
    // The same clsUtil instance serves the whole test, so state such as the bUCText flag carries
    // over from one call to the next.
    UtilFixture f;
    clsUtil& util() { return f.util(); }
};

// utUCText and utCleanFileFolderName report under the Sub lead, and utFindCBOItem, which returns
// text, reports under the Function lead.
const QString kLeadSub = QStringLiteral("\r\narkelo.clsUtil: Error in Public Sub ");
const QString kLeadFunction = QStringLiteral("\r\narkelo.clsUtil: Error in Public Function ");

}  // namespace

TEST_F(TextBoxHelpers, SelTextSelectsTheWholeTextOfEveryKindOfBoxAndNeverFails) {
    QLineEdit line(QStringLiteral("hello world"));
    // The caret sits mid-text, yet the whole text ends up selected, starting at 0.
    line.setCursorPosition(3);
    util().utSelText(&line);
    EXPECT_EQ(line.selectedText(), QStringLiteral("hello world"));
    EXPECT_EQ(line.selectionStart(), 0);

    QPlainTextEdit plain(QStringLiteral("two\nlines"));
    util().utSelText(&plain);
    // QPlainTextEdit reports a selected line break as U+2029, not as a newline.
    EXPECT_EQ(plain.textCursor().selectedText(), QStringLiteral("two\u2029lines"));

    QPushButton button(QStringLiteral("no text box"));
    // A widget that is not a text box, and a null pointer, are both ignored without throwing.
    EXPECT_NO_THROW(util().utSelText(&button));
    EXPECT_NO_THROW(util().utSelText(nullptr));
}

TEST_F(TextBoxHelpers, UCTextUpperCasesKeepingTheCaretAndSelectingNothing) {
    QLineEdit line(QStringLiteral("abc d\u00E9f"));
    // Selecting 1 character from position 1 leaves the caret at 3. After upper-casing the caret is
    // still 3 and the selection is gone. The é becomes É, so letters beyond ASCII are covered too.
    line.setSelection(1, 2);
    ASSERT_EQ(line.cursorPosition(), 3);
    util().utUCText(&line);
    EXPECT_EQ(line.text(), QStringLiteral("ABC D\u00C9F"));
    EXPECT_EQ(line.cursorPosition(), 3);
    EXPECT_FALSE(line.hasSelectedText());
    EXPECT_FALSE(util().bUCText());
}

TEST_F(TextBoxHelpers, UCTextDoesNotReenterFromTheChangeHandler) {
    QLineEdit line;
    int calls = 0;
    QObject::connect(&line, &QLineEdit::textChanged, [&] {
        // setText raises textChanged (call 1), and the handler's utUCText replaces the text, which
        // raises textChanged again (call 2). That inner call sees the flag set and returns without
        // changing anything. The outer call then clears the flag.
        if (++calls == 2) {
            EXPECT_TRUE(util().bUCText()) << "set while the text is being replaced";
        }
        util().utUCText(&line);
    });
    line.setText(QStringLiteral("abc"));  // the handler's own call upper-cases
    EXPECT_EQ(line.text(), QStringLiteral("ABC"));
    EXPECT_EQ(calls, 2) << "the inner change ran once and did nothing";
    EXPECT_FALSE(util().bUCText());

    // Setting the flag by hand blocks utUCText, and since the call does nothing, the flag stays
    // set.
    util().setBUCText(true);
    QLineEdit other(QStringLiteral("xyz"));
    util().utUCText(&other);
    EXPECT_EQ(other.text(), QStringLiteral("xyz")) << "nothing happens while the flag is set";
    EXPECT_TRUE(util().bUCText()) << "a call that did nothing leaves the flag alone";
}

TEST_F(TextBoxHelpers, UCTextErrorsAreShapedAndClearTheFlag) {
    // A null box fails with ObjectRequired. Note the two spaces before Desc in the expected text.
    // The flag is cleared even when the call fails.
    const AppError e = errorOf([&] { util().utUCText(nullptr); });
    EXPECT_EQ(e.number(), ErrNum::ObjectRequired);
    EXPECT_TRUE(
        e.description().startsWith(kLeadSub + QStringLiteral("utUCText:  Desc: Object required")))
        << qPrintable(e.description());
    EXPECT_FALSE(util().bUCText());

    QPushButton button;
    // A widget that is not a text box fails with number 438.
    EXPECT_EQ(errorOf([&] { util().utUCText(&button); }).number(), 438);
}

TEST_F(TextBoxHelpers, CleanFileFolderNameOnABoxKeepsTheCaretWithinTheNewText) {
    struct Case {
        QString text;
        int caret;
        bool filePath;
        QString cleaned;
        int caretAfter;
    };
    // In folder mode, '/', ':' and '*' are removed; in file path mode, ':' and backslashes stay.
    // In every case here, the caret ends at its old position or at the new end, whichever is
    // smaller: 7 becomes 4 for "john" and 5 for "joh:n", and 2 stays 2.
    const std::vector<Case> cases = {
        {QStringLiteral("jo/h:n*"), 7, false, QStringLiteral("john"), 4},
        {QStringLiteral("jo/h:n*"), 2, false, QStringLiteral("john"), 2},
        {QStringLiteral("jo/h:n*"), 7, true, QStringLiteral("joh:n"), 5},
        {QStringLiteral("C:\\data"), 0, true, QStringLiteral("C:\\data"), 0},
    };
    for (const auto& c : cases) {
        QLineEdit line(c.text);
        line.setCursorPosition(c.caret);
        util().utCleanFileFolderName(&line, c.filePath);
        EXPECT_EQ(line.text(), c.cleaned) << qPrintable(c.text);
        EXPECT_EQ(line.cursorPosition(), c.caretAfter) << qPrintable(c.text);
    }
    QPlainTextEdit notes(QStringLiteral("a|b\r\nc"));
    // With the second argument left out, '|' and the CR LF pair are removed from the plain text
    // box.
    util().utCleanFileFolderName(&notes);
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("abc"));

    const AppError e =
        errorOf([&] { util().utCleanFileFolderName(static_cast<QWidget*>(nullptr)); });
    EXPECT_TRUE(
        e.description().startsWith(kLeadSub + QStringLiteral("utCleanFileFolderName:  Desc: ")));
}

TEST_F(TextBoxHelpers, CleanDirectoryKeepsDriveAndBackslashesAndAnswersTheText) {
    QLineEdit line(QStringLiteral("C:\\Temp\\new*dir?"));
    // The cleaned text is both returned and written back into the box. The drive and the
    // backslashes are kept, and '*' and '?' are removed.
    EXPECT_EQ(util().utCleanDirectory(&line), QStringLiteral("C:\\Temp\\newdir"));
    EXPECT_EQ(line.text(), QStringLiteral("C:\\Temp\\newdir"));
}

TEST_F(TextBoxHelpers, CleanValTextBoxKeepsTheCaret) {
    QLineEdit line(QStringLiteral("5%0!"));
    line.setCursorPosition(2);
    // Removing '%' and '!' gives "50". Caret 2 fits within the new length, so it stays at 2.
    util().utCleanValTextBox(&line);
    EXPECT_EQ(line.text(), QStringLiteral("50"));
    EXPECT_EQ(line.cursorPosition(), 2);
}

TEST_F(TextBoxHelpers, SuffixLabelsPadsShortCaptionsWithDots) {
    QLabel user(QStringLiteral("User Name"));
    QLabel password(QStringLiteral("Password"));
    QLabel longer(QString(60, QLatin1Char('x')));
    // Null entries are skipped. "User Name" has 9 characters plus 41 dots, which makes 50. The
    // 60-character caption is already longer than the width and is left as it is.
    util().utSuffixLabels({&user, nullptr, &password, &longer}, 50);
    for (const QLabel* label : {&user, &password}) {
        EXPECT_EQ(label->text().size(), 50);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("...")));
    }
    EXPECT_EQ(user.text(), QStringLiteral("User Name") + QString(41, QLatin1Char('.')));
    EXPECT_EQ(longer.text(), QString(60, QLatin1Char('x')));
    QLabel shortOne(QStringLiteral("Hint"));
    // Without a width the default is 25, so "Hint" is padded out to 25 characters.
    util().utSuffixLabels({&shortOne});
    EXPECT_EQ(shortOne.text().size(), 25);
}

TEST_F(TextBoxHelpers, FindCboItemLooksInTheFirstCharactersOfEachEntry) {
    QComboBox combo;
    // A combo with no entries answers an empty string rather than the search text.
    EXPECT_EQ(util().utFindCBOItem(QStringLiteral("x"), &combo, 5), QString()) << "no entries";
    combo.addItems(
        {QStringLiteral("Apple pie"), QStringLiteral("banana split"), QStringLiteral("Cherry")});
    struct Case {
        QString search;
        qint16 pos;
        QString found;
    };
    // Going by these cases, each entry's first pos characters are searched for the text, ignoring
    // case, and the first entry that matches wins; when none matches, the search text itself comes
    // back. "e" within 2 characters finds nothing ("Ap", "ba", "Ch"), while within 6 characters
    // "Apple " matches. An empty search matches the first entry, and pos 0 matches nothing.
    const std::vector<Case> cases = {
        {QStringLiteral("BAN"), 3, QStringLiteral("banana split")},
        {QStringLiteral("split"), 5, QStringLiteral("split")},
        {QStringLiteral("split"), 12, QStringLiteral("banana split")},
        {QStringLiteral("pie"), 100, QStringLiteral("Apple pie")},
        {QStringLiteral("e"), 2, QStringLiteral("e")},
        {QStringLiteral("e"), 6, QStringLiteral("Apple pie")},
        {QString(), 1, QStringLiteral("Apple pie")},
        {QStringLiteral("a"), 0, QStringLiteral("a")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util().utFindCBOItem(c.search, &combo, c.pos), c.found)
            << qPrintable(c.search) << " " << c.pos;
    }
    // A negative pos fails with InvalidProcedureCall, and a null combo fails with ObjectRequired.
    const AppError e = errorOf([&] { util().utFindCBOItem(QStringLiteral("a"), &combo, -1); });
    EXPECT_EQ(e.number(), ErrNum::InvalidProcedureCall);
    EXPECT_TRUE(
        e.description().startsWith(kLeadFunction + QStringLiteral("utFindCBOItem:  Desc: ")));
    EXPECT_EQ(errorOf([&] { util().utFindCBOItem(QStringLiteral("a"), nullptr, 1); }).number(),
              ErrNum::ObjectRequired);
}

TEST_F(TextBoxHelpers, IsControlArrayUnlessExactlyOneControlBearsTheName) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Each box is parented to the window and added to its layout, so it counts as one of the
    // window's children.
    const auto named = [&](const char* name) {
        auto* box = new QLineEdit(&window);
        box->setObjectName(QString::fromUtf8(name));
        layout->addWidget(box);
        return box;
    };
    QLineEdit* first = named("txtPart");
    named("txtPart");
    named("txtPart");
    QLineEdit* single = named("txtSingle");
    QLineEdit outside;
    outside.setObjectName(QStringLiteral("txtElsewhere"));
    // The answer is true when several children share the name, or when none of the window's
    // children has it. It is false only when exactly one child bears the name. A null window fails
    // with ObjectRequired.
    EXPECT_TRUE(util().utIsControlArray(&window, first));
    EXPECT_FALSE(util().utIsControlArray(&window, single));
    EXPECT_TRUE(util().utIsControlArray(&window, &outside)) << "no control bears it";
    EXPECT_EQ(errorOf([&] { util().utIsControlArray(nullptr, single); }).number(),
              ErrNum::ObjectRequired);
}
