/*
 * These tests drive MyInputBox from outside through ask, which arms a WindowDriver that waits
 * until the box is pinned on top and then runs a test action inside the box's modal loop. They
 * check the answer for each way of closing, whether the session's inactivity time is reset, the
 * fifty-unit limit, masking, placement in twips, where the icon comes from, and that every box is
 * unloaded and deleted. The fixture registers a recording session for each test and clears it
 * again in its destructor, before the session member is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "core/InputBox.h"
#include "platform/ui/Twips.h"

namespace {

using modUtil::MyInputBox;

// The objectName that both the driver and the loaded-form lookup match on.
const QString kBox = QStringLiteral("frmInputBox");

// Acts once the box has pinned itself on top, which is also when its text is selected.
bool pinned(const QWidget& box) {
    return box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QLineEdit& input(const QWidget& box) {
    // control throws std::runtime_error when the name is not found, so a missing control fails the
    // case instead of dereferencing null.
    return control<QLineEdit>(box, "txtInput");
}

void clickOk(const QWidget& box) {
    control<QPushButton>(box, "cmdOK").click();
}

platform::Form* loadedBox() {
    const std::vector<platform::Form*> forms = platform::Form::LoadedForms();
    const auto found = std::find_if(forms.begin(), forms.end(), [](const platform::Form* form) {
        return form->Name() == kBox;
    });
    // Null once the box has unloaded, which is what the tests check after every answer.
    return found == forms.end() ? nullptr : *found;
}

bool boxLoaded() {
    return loadedBox() != nullptr;
}

// What the idle lock does to every window.
void hideEveryWindow(const QWidget& /*box*/) {
    // The box is hidden without OK or Cancel, and the cases expect an empty answer and no
    // inactivity reset.
    goUtil->utHideAllForms(platform::Form::LoadedForms());
}

void unloadByCode(const QWidget& /*box*/) {
    // Goes through the form registry, so the form's own Unload path runs while the box is still
    // modal.
    if (platform::Form* box = loadedBox()) {
        box->Unload();
    }
}

QIcon filledIcon(Qt::GlobalColor color) {
    // Solid 16×16 fills give distinct icons whose cache keys can be compared.
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return {pixmap};
}

class InputBoxTest : public ::testing::Test {
protected:
    InputBoxTest() { util.util().setUserSession(&session); }
    ~InputBoxTest() override { util.util().setUserSession(nullptr); }

    // Asks with `act` run on the pinned box.
    QString ask(const QString& psDefault, WindowDriver::Act act, const QString& mask = QString(),
                int left = 0, int top = 0, const QObject* icon = nullptr) {
        // Must exist before MyInputBox, which blocks until the box closes; pinned is the ready
        // check.
        WindowDriver driver(kBox, std::move(act), pinned);
        QString answer =
            MyInputBox(QStringLiteral("Please enter a new password."),
                       QStringLiteral("ENTER NEW PASSWORD"), psDefault, left, top, mask, icon);
        // False when the driver gave up and hid the box instead of acting.
        EXPECT_TRUE(driver.acted());
        return answer;
    }

    UtilFixture util;
    RecordingSession session{QStringLiteral("alice")};
};

struct CloseCase {
    const char* what;
    const char* psDefault;
    const char* typed;
    std::function<void(QWidget&)> close;
    const char* answer;
    bool userWasActive;
};

TEST_F(InputBoxTest, AnswerDependsOnHowTheBoxIsClosed) {
    // Each case gives the default, the text typed over it, the way of closing, the expected answer
    // and whether the user counts as active; for example Cancel after typing "typed" over "abc"
    // answers "" and records no call.
    const std::vector<CloseCase> cases = {
        {"OK keeps the default", "abc", "", clickOk, "abc", true},
        {"OK answers what was typed", "", "hello", clickOk, "hello", true},
        {"Enter presses OK", "xyz", "",
         [](QWidget& box) { QTest::keyClick(&input(box), Qt::Key_Return); }, "xyz", true},
        {"OK on an empty box", "", "", clickOk, "", true},
        {"Cancel", "abc", "typed",
         [](QWidget& box) { control<QPushButton>(box, "cmdCancel").click(); }, "", false},
        {"Esc", "abc", "", [](QWidget& box) { QTest::keyClick(&input(box), Qt::Key_Escape); }, "",
         false},
        {"close box", "abc", "", [](QWidget& box) { box.close(); }, "", false},
        {"hidden by the program", "abc", "half", hideEveryWindow, "", false},
        {"hidden by the program, nothing typed", "abc", "", hideEveryWindow, "", false},
        {"unloaded by the program", "abc", "half", unloadByCode, "", false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that each case sees only its own calls.
        session.minInactiveCalls.clear();
        const QString answer = ask(QString::fromLatin1(c.psDefault), [&](QWidget& box) {
            // An empty string types nothing and leaves the selected default in place, so "OK keeps
            // the default" answers "abc".
            QTest::keyClicks(&input(box), QString::fromLatin1(c.typed));
            c.close(box);
        });
        EXPECT_EQ(answer, QString::fromLatin1(c.answer));
        if (c.userWasActive) {
            // Only closing by OK or Enter resets the inactivity time, once and to 0.
            EXPECT_EQ(session.minInactiveCalls, std::vector<int>{0});
        } else {
            EXPECT_TRUE(session.minInactiveCalls.empty());
        }
        EXPECT_FALSE(boxLoaded());
    }
}

TEST_F(InputBoxTest, ShowsTitlePromptAndDesignedControls) {
    ask(QString(), [](QWidget& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("ENTER NEW PASSWORD"));
        EXPECT_EQ(control<QLabel>(box, "lblPrompt").text(),
                  QStringLiteral("Please enter a new password."));
        EXPECT_EQ(control<QPushButton>(box, "cmdCancel").text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(control<QPushButton>(box, "cmdOK").text(), QStringLiteral("&Ok"));
        EXPECT_EQ(input(box).maxLength(), 50);
        EXPECT_TRUE(input(box).hasFocus());
        // Tab order runs from the input to Cancel.
        EXPECT_EQ(input(box).nextInFocusChain(), &control<QPushButton>(box, "cmdCancel"));
        clickOk(box);
    });
}

TEST_F(InputBoxTest, PinsItselfOnTopAndSelectsTheDefault) {
    ask(QStringLiteral("last search"), [](QWidget& box) {
        EXPECT_TRUE(box.isVisible());
        // The default is already selected when pinned holds.
        EXPECT_EQ(input(box).selectedText(), QStringLiteral("last search"));
        // Typing replaces the selected default.
        QTest::keyClicks(&input(box), QStringLiteral("new"));
        EXPECT_EQ(input(box).text(), QStringLiteral("new"));
        clickOk(box);
    });
}

TEST_F(InputBoxTest, DefaultAndTypingStopAtFiftyCharacters) {
    const QString sixty = QStringLiteral("0123456789").repeated(6);
    const QString answer = ask(sixty, [](QWidget& box) {
        // The sixty-character default is cut to fifty before the box is shown.
        EXPECT_EQ(input(box).text().size(), 50);
        // Moves the cursor to the end without selecting, so typing would append and is refused at
        // the limit.
        input(box).end(false);
        QTest::keyClicks(&input(box), QStringLiteral("more"));
        EXPECT_EQ(input(box).text().size(), 50);
        clickOk(box);
    });
    EXPECT_EQ(answer, sixty.left(50));
}

TEST_F(InputBoxTest, TheLimitCutsNoCharacterInHalf) {
    const QString emoji = QStringLiteral("\U0001F600");
    const QString x48 = QStringLiteral("x").repeated(48);
    const QString x49 = QStringLiteral("x").repeated(49);
    struct Case {
        const char* what;
        QString psDefault;
        QString pasted;
        QString answer;
    };
    // The emoji takes two units of the fifty.
    const std::vector<Case> cases{
        {"pasted, one unit left", QString(), x49 + emoji, x49},
        {"pasted, two units left", QString(), x48 + emoji, x48 + emoji},
        {"pasted after the default", QStringLiteral("y"), x48 + emoji, QStringLiteral("y") + x48},
        {"a default one unit too long", x49 + emoji, QString(), x49},
    };
    // Traced: x49 plus the emoji needs 51 units, so the whole emoji is dropped and x49 remains;
    // x48 plus the emoji is exactly 50 and fits; "y" plus x48 plus the emoji is 51 again, so it
    // ends at "y" and x48.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString answer = ask(c.psDefault, [&](QWidget& box) {
            if (!c.pasted.isEmpty()) {
                // The text is pasted at the end of any default, and the clipboard is cleared so
                // the next case starts without it.
                QApplication::clipboard()->setText(c.pasted);
                input(box).end(false);
                input(box).paste();
                QApplication::clipboard()->clear();
            }
            EXPECT_EQ(input(box).text(), c.answer) << "the box shows what it answers";
            clickOk(box);
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(InputBoxTest, MaskShowsTheGivenCharacterAndAnswersThePlainText) {
    struct Case {
        const char* mask;
        const char* shown;
    };
    // An empty mask shows the typed text as it is; every case answers the plain "s3cr".
    for (const Case& c : {Case{"*", "****"}, Case{"#", "####"}, Case{"", "s3cr"}}) {
        SCOPED_TRACE(c.mask);
        const QString answer = ask(
            QString(),
            [&](QWidget& box) {
                QTest::keyClicks(&input(box), QStringLiteral("s3cr"));
                EXPECT_EQ(input(box).displayText(), QString::fromLatin1(c.shown));
                clickOk(box);
            },
            QString::fromLatin1(c.mask));
        EXPECT_EQ(answer, QStringLiteral("s3cr"));
    }
}

TEST_F(InputBoxTest, PlacedWhereAskedOrCentredWhenBothAreZero) {
    struct Case {
        int left;
        int top;
    };
    // Only both values at zero centre the box; a single zero still places it at that coordinate.
    for (const Case& c : {Case{0, 500}, Case{1500, 0}, Case{3000, 1500}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
        int left = -1;
        int top = -1;
        int width = 0;
        int height = 0;
        int frame = 0;
        ask(
            QString(),
            [&](QWidget& box) {
                // Measured on the frame geometry, which includes the window frame, and converted
                // to twips.
                left = platform::PixelsToTwipsX(box.frameGeometry().x());
                top = platform::PixelsToTwipsY(box.frameGeometry().y());
                width = platform::PixelsToTwipsX(box.frameGeometry().width());
                height = platform::PixelsToTwipsY(box.frameGeometry().height());
                // The frame thickness is taken from the larger gap between the frame size and the
                // client size.
                const QSize margins = box.frameGeometry().size() - box.geometry().size();
                frame = platform::PixelsToTwipsY(std::max(margins.width(), margins.height()));
                clickOk(box);
            },
            QString(), c.left, c.top);
        // Two pixels' worth of twips, measured on the x axis.
        const double slack = 2 * platform::TwipsPerPixelX();
        if (c.left == 0 && c.top == 0) {
            // The frame is not known before the box is first shown.
            const double frameSlack = frame + slack;
            // The box's centre must lie at the screen centre, widened by the frame thickness.
            EXPECT_NEAR(left + width / 2.0, platform::ScreenWidthTwips() / 2.0, frameSlack);
            EXPECT_NEAR(top + height / 2.0, platform::ScreenHeightTwips() / 2.0, frameSlack);
        } else {
            EXPECT_NEAR(left, c.left, slack);
            EXPECT_NEAR(top, c.top, slack);
        }
    }
}

TEST_F(InputBoxTest, IconComesFromAButtonOrAWindowOnlyAndIsElseTheProgramsOwn) {
    const QIcon lent = filledIcon(Qt::red);
    const QIcon program = filledIcon(Qt::blue);
    const QIcon before = QApplication::windowIcon();
    // The application icon is the fallback; the previous one is restored at the end so other tests
    // keep it.
    QApplication::setWindowIcon(program);
    QPushButton findButton;
    findButton.setIcon(lent);
    QWidget window;
    window.setWindowIcon(lent);
    QLineEdit childOfWindow(&window);
    QObject plain;

    struct Case {
        const char* what;
        const QObject* source;
        bool takesIt;
    };
    // Only a button or a top-level window lends its icon; a child control, a plain object or null
    // leave the program's own.
    for (const Case& c : {Case{"button", &findButton, true}, Case{"window", &window, true},
                          Case{"control inside a window", &childOfWindow, false},
                          Case{"plain object", &plain, false}, Case{"none", nullptr, false}}) {
        SCOPED_TRACE(c.what);
        ask(
            QString(),
            [&](QWidget& box) {
                // Equal cache keys mean the same QIcon data, not just alike pixels.
                EXPECT_EQ(box.windowIcon().cacheKey(),
                          c.takesIt ? lent.cacheKey() : program.cacheKey());
                clickOk(box);
            },
            QString(), 0, 0, c.source);
    }
    QApplication::setWindowIcon(before);
}

TEST_F(InputBoxTest, EveryQuestionGetsAFreshBoxThatIsFreedAfterwards) {
    // QPointer becomes null once its widget is deleted.
    std::vector<QPointer<QWidget>> boxes;
    for (int round = 0; round < 2; ++round) {
        ask(QString(), [&](QWidget& box) {
            boxes.emplace_back(&box);
            clickOk(box);
        });
        EXPECT_FALSE(boxLoaded());
    }
    ASSERT_EQ(boxes.size(), 2u);
    // Runs the pending deleteLater requests, so deleting both boxes is visible here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes[0].isNull());
    EXPECT_TRUE(boxes[1].isNull());
}

TEST_F(InputBoxTest, WithoutASessionOkStillAnswers) {
    // Without a session OK still answers, and the recording session gets no call.
    util.util().setUserSession(nullptr);
    EXPECT_EQ(ask(QStringLiteral("text"), clickOk), QStringLiteral("text"));
    EXPECT_TRUE(session.minInactiveCalls.empty());
}

}  // namespace
