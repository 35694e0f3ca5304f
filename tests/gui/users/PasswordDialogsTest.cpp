/*
 * Runs goUtil->utEnterUserPass with each input box answered by the next scripted act, and checks
 * the boxes seen: their titles, prompts, masking, frames and icons. With a PASSWORD setting stored
 * the old password must be typed first, then the new one twice; without one only the new one is
 * asked twice. A right answer puts the new text into the password box, a wrong one shows one
 * "INCORRECT PASSWORD" box and leaves it, and giving up leaves it silently. Store snapshots taken
 * before and after show that the dialogs write nothing, and a tampered stored value raises a
 * corrupt-data AppError.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <optional>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "UsersTestSupport.h"
#include "core/CorruptData.h"
#include "core/modUtil.h"
#include "platform/ui/Twips.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("alice_SECURITY");
const QString kOld = QStringLiteral("Old Secret");
// The password box's text before each run, so a run that left it untouched can be told from one
// that set it.
const QString kBefore = QStringLiteral("before");

// The titles of the three boxes in the order they are shown.
const QString kOldTitle = QStringLiteral("OLD PASSWORD");
const QString kNewTitle = QStringLiteral("ENTER NEW PASSWORD");
const QString kAgainTitle = QStringLiteral("ENTER PASSWORD AGAIN");

class PasswordDialogsTest : public ::testing::Test {
protected:
    PasswordDialogsTest() {
        // The seed is in place before anything is compared.
        goUtil->Encode(QStringLiteral("warm up"));
        // The screen sits at 1500,1200 twips with a red icon, so the boxes' position and icon can
        // be compared with it.
        screen.Load();
        screen.Move(1500, 1200);
        screen.SetIcon(filledIcon(Qt::red));
        passBox.setText(kBefore);
    }

    // The seed is set from modUtil::TickSeed before the PASSWORD setting is saved encrypted under
    // kApp and kSection.
    void storeOldPassword(const QString& password) {
        goUtil->setMySeed(modUtil::TickSeed(*goUtil));
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("PASSWORD"), password);
    }

    // The screen's password dialogs, each box answered by the next act.
    std::vector<InputBoxScript::Seen> dialogs(std::vector<InputBoxScript::Act> acts,
                                              const platform::Form* form) {
        // The script answers boxes only while it lives, which covers the whole utEnterUserPass
        // call; acts left over are never used.
        const InputBoxScript script(std::move(acts));
        goUtil->utEnterUserPass(kSection, QStringLiteral("alice"), &passBox, form);
        return script.seen();
    }
    // Without a form given, the boxes belong to the screen.
    std::vector<InputBoxScript::Seen> dialogs(std::vector<InputBoxScript::Act> acts) {
        return dialogs(std::move(acts), &screen);
    }

    // Every stored entry under kApp; equal snapshots before and after a run mean nothing was
    // written.
    [[nodiscard]] QStringList snapshot() const { return storeSnapshot(*util.temp.store, kApp); }

    UtilFixture util;
    ScopedFakeTovrinTray tray;
    TestForm screen{QStringLiteral("frmPreferences"), QStringLiteral("Preferences")};
    QLineEdit passBox;
};

QStringList titlesOf(const std::vector<InputBoxScript::Seen>& seen) {
    QStringList titles;
    for (const auto& box : seen) {
        titles.append(box.title);
    }
    return titles;
}

// No PASSWORD stored, so the user counts as new and no old-password box is shown.
TEST_F(PasswordDialogsTest, NewUserIsAskedOnlyForTheNewPasswordTwice) {
    const QStringList before = snapshot();
    const auto seen =
        dialogs({typeAndOk(QStringLiteral("n3w pass")), typeAndOk(QStringLiteral("n3w pass"))});

    EXPECT_EQ(titlesOf(seen), (QStringList{kNewTitle, kAgainTitle}));
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].prompt, QStringLiteral("Please enter a new password."));
    EXPECT_EQ(seen[1].prompt, QStringLiteral("Please enter the same password again."));
    EXPECT_EQ(passBox.text(), QStringLiteral("n3w pass"));
    EXPECT_TRUE(util.boxes.empty());
    EXPECT_EQ(snapshot(), before) << "the dialogs store nothing";
}

TEST_F(PasswordDialogsTest, StoredPasswordIsProvenBeforeTheNewOneIsTaken) {
    storeOldPassword(kOld);
    const QStringList before = snapshot();
    const auto seen = dialogs({typeAndOk(kOld), typeAndOk(QStringLiteral("brand new")),
                               typeAndOk(QStringLiteral("brand new"))});

    EXPECT_EQ(titlesOf(seen), (QStringList{kOldTitle, kNewTitle, kAgainTitle}));
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].prompt, QStringLiteral("Please enter old password."));
    for (const auto& box : seen) {
        // Every box masks what is typed, the old-password box included.
        EXPECT_TRUE(box.masked) << box.title.toStdString();
    }
    EXPECT_EQ(passBox.text(), QStringLiteral("brand new"));
    EXPECT_TRUE(util.boxes.empty());
    EXPECT_EQ(snapshot(), before) << "the new password waits for the save";
}

TEST_F(PasswordDialogsTest, WrongAnswersAreRefusedAndKeepThePasswordBox) {
    struct Case {
        const char* what;
        bool oldStored;
        std::vector<const char*> typed;
    };
    // Matching is exact: case, a missing letter and a trailing blank all refuse.
    const std::vector<Case> cases = {
        {"old password in another case", true, {"old secret"}},
        {"old password short of a letter", true, {"Old Secre"}},
        {"old password with a trailing blank", true, {"Old Secret "}},
        {"second new password differs", true, {"Old Secret", "one", "two"}},
        {"second new password differs in case", true, {"Old Secret", "one", "ONE"}},
        {"new user's second password differs", false, {"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes any password a previous case stored, so a case without oldStored starts as a new
        // user.
        util.store().DeleteSection(kApp, kSection);
        if (c.oldStored) {
            storeOldPassword(kOld);
        }
        util.boxes.clear();
        passBox.setText(kBefore);
        const QStringList before = snapshot();
        // Sized first because std::transform writes through acts.begin() and does not grow the
        // vector.
        std::vector<InputBoxScript::Act> acts(c.typed.size());
        std::transform(c.typed.begin(), c.typed.end(), acts.begin(),
                       [](const char* text) { return typeAndOk(QString::fromLatin1(text)); });
        const auto seen = dialogs(acts);

        // Every typed answer was asked for, so each refusal comes only after the last box of its
        // case.
        EXPECT_EQ(seen.size(), c.typed.size());
        // Exactly one refusal message per case, with the OK button and the exclamation icon.
        ASSERT_EQ(util.boxes.size(), 1U);
        EXPECT_EQ(util.boxes[0].prompt, QStringLiteral("The password you entered does not match."));
        EXPECT_EQ(util.boxes[0].title, QStringLiteral("INCORRECT PASSWORD"));
        EXPECT_EQ(util.boxes[0].buttons, platform::MsgButtons::OK);
        EXPECT_EQ(util.boxes[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(passBox.text(), kBefore);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PasswordDialogsTest, GivingUpAtAnyBoxEndsSilently) {
    struct Way {
        const char* what;
        InputBoxScript::Act act;
    };
    const std::vector<Way> ways = {{"Cancel", cancelBox()},
                                   {"Esc", escapeBox()},
                                   {"close box", closeBox()},
                                   {"OK on an empty box", typeAndOk(QString())}};
    const std::vector<InputBoxScript::Act> rightAnswers = {
        typeAndOk(kOld), typeAndOk(QStringLiteral("next")), typeAndOk(QStringLiteral("next"))};
    storeOldPassword(kOld);
    const QStringList before = snapshot();
    for (size_t boxIndex = 0; boxIndex < rightAnswers.size(); ++boxIndex) {
        for (const Way& way : ways) {
            SCOPED_TRACE(testing::Message() << way.what << " at box " << boxIndex + 1);
            // A box after the one given up would get a right answer and so show itself.
            std::vector<InputBoxScript::Act> acts = rightAnswers;
            // Only this box gives up; every earlier box gets its right answer.
            acts[boxIndex] = way.act;
            const auto seen = dialogs(acts);

            // The boxes up to the one given up are shown, none after it.
            EXPECT_EQ(seen.size(), boxIndex + 1);
            EXPECT_TRUE(util.boxes.empty());
            EXPECT_EQ(passBox.text(), kBefore);
        }
    }
    // Across all twelve runs (three boxes, four ways) nothing was stored.
    EXPECT_EQ(snapshot(), before);
}

// The stored old password is 50 characters; typing it with a 51st character still matches, so
// input is cut to 50. The new 51-character password ends as its first 50, "abcdefghij" five times.
TEST_F(PasswordDialogsTest, FiftyOneTypedCharactersAreCutToFiftyAndStillMatch) {
    const QString oldFifty = QStringLiteral("0123456789").repeated(5);
    const QString newFiftyOne = QStringLiteral("abcdefghij").repeated(5) + QStringLiteral("k");
    storeOldPassword(oldFifty);
    const auto seen = dialogs({typeAndOk(oldFifty + QStringLiteral("9")), typeAndOk(newFiftyOne),
                               typeAndOk(newFiftyOne)});

    EXPECT_EQ(seen.size(), 3U);
    EXPECT_TRUE(util.boxes.empty()) << "the length message is only a guard";
    EXPECT_EQ(passBox.text(), newFiftyOne.left(50));
}

TEST_F(PasswordDialogsTest, BoxesSitAtTheScreensCornerAndWearItsIcon) {
    storeOldPassword(kOld);
    const auto seen = dialogs(
        {typeAndOk(kOld), typeAndOk(QStringLiteral("next")), typeAndOk(QStringLiteral("next"))});

    ASSERT_EQ(seen.size(), 3U);
    // Two pixels of slack in twips, 30 at 15 twips per pixel.
    const double slack = 2 * platform::TwipsPerPixelX();
    for (const auto& box : seen) {
        SCOPED_TRACE(box.title.toStdString());
        EXPECT_NEAR(box.frame.x(), screen.Left(), slack);
        EXPECT_NEAR(box.frame.y(), screen.Top(), slack);
        EXPECT_TRUE(isFilledWith(box.icon, Qt::red));
    }
}

// With no form the boxes are placed by their own rule and keep their own icon, not the screen's
// red one.
TEST_F(PasswordDialogsTest, WithoutAScreenTheBoxesAreCentredWithTheirOwnIcon) {
    const auto seen =
        dialogs({typeAndOk(QStringLiteral("next")), typeAndOk(QStringLiteral("next"))}, nullptr);

    ASSERT_EQ(seen.size(), 2U);
    for (const auto& box : seen) {
        SCOPED_TRACE(box.title.toStdString());
        // The frame is not known before a box is first shown.
        const double slack = 300;
        // The box's centre is compared with half the screen's width and height in twips.
        EXPECT_NEAR(box.frame.center().x(), platform::ScreenWidthTwips() / 2.0, slack);
        EXPECT_NEAR(box.frame.center().y(), platform::ScreenHeightTwips() / 2.0, slack);
        EXPECT_FALSE(isFilledWith(box.icon, Qt::red));
    }
    EXPECT_EQ(passBox.text(), QStringLiteral("next"));
}

// No password box to fill: utEnterUserPass returns without a box or a message and stores nothing.
TEST_F(PasswordDialogsTest, WithoutAPasswordBoxNothingIsAsked) {
    storeOldPassword(kOld);
    const QStringList before = snapshot();
    const InputBoxScript script({typeAndOk(kOld)});
    goUtil->utEnterUserPass(kSection, QStringLiteral("alice"), nullptr, &screen);

    EXPECT_TRUE(script.seen().empty());
    EXPECT_TRUE(util.boxes.empty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PasswordDialogsTest, TamperedOldPasswordRaisesTheCorruptDataSignal) {
    storeOldPassword(kOld);
    // The single stored entry is PASSWORD, rewritten with its check digit changed.
    const auto pairs = util.store().GetAllSettings(kApp, kSection);
    ASSERT_EQ(pairs.size(), 1U);
    util.store().SaveSetting(kApp, kSection, pairs[0].first,
                             withChangedCheckDigit(pairs[0].second));
    const QStringList before = snapshot();
    const InputBoxScript script({typeAndOk(kOld)});

    // The thrown AppError is kept so the checks run outside the catch block.
    std::optional<AppError> caught;
    try {
        goUtil->utEnterUserPass(kSection, QStringLiteral("alice"), &passBox, &screen);
    } catch (const AppError& e) {
        caught = e;
    }
    ASSERT_TRUE(caught.has_value());
    EXPECT_TRUE(CorruptData::IsSignal(caught->description()));
    EXPECT_TRUE(caught->source().isEmpty());
    // The description begins with the app name, module, procedure and error number, each line
    // ended by CR LF.
    EXPECT_TRUE(caught->description().startsWith(
        QStringLiteral("arkelo\r\nmodUtil\r\nPublic Sub EnterPass\r\nError # %1\r\n")
            .arg(caught->number())))
        << caught->description().toStdString();
    // The error comes before any box is shown, and the password box keeps its text.
    EXPECT_TRUE(script.seen().empty());
    EXPECT_TRUE(util.boxes.empty());
    EXPECT_EQ(passBox.text(), kBefore);
    EXPECT_EQ(snapshot(), before) << "the damaged entry stays as it is";
}

}  // namespace
