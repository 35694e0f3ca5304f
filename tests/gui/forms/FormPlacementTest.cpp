/*
 * Tests utFormWinRegPos, which saves a form's window state, top, left, height and width under keys
 * in a settings section and restores them later. The fixture binds a RecordingSession for its test
 * user so that keys go to that user's section. Each key is prefixed with the form name and its
 * caption tag, and the fixture unbinds the session when it is destroyed. The cases cover first
 * opening, round trips through each state, sizable-only size restore, off-screen correction,
 * unreadable values and locale-aware numbers. They also cover the section used before log-on, key
 * naming, parent-relative placement and the refusal of an unloaded form.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "core/modUtilPlacement.h"
#include "platform/ui/Twips.h"

namespace {

using platform::BorderStyle;
using platform::WindowState;

const QString kApp = QStringLiteral("arkelo");
// Section for the session's user; with no session bound the keys go to plain _FORM_POSN, as the
// log-on test shows.
const QString kSection = QStringLiteral("alice_FORM_POSN");
// Form name, full caption and a space: the default prefix, to which suffixes such as _Top are
// added.
const QString kPrefix = QStringLiteral("frmPassAccountsPassword Accounts ");
// Default for reads so a missing key is told apart from any stored text.
const QString kAbsent = QStringLiteral("<absent>");

class FormPlacementTest : public ::testing::Test {
protected:
    // The session is bound before any test saves, so keys land in the user's section.
    FormPlacementTest() { util.util().setUserSession(&session); }
    ~FormPlacementTest() override { util.util().setUserSession(nullptr); }

    void save(platform::Form& form) { util.util().utFormWinRegPos(kApp, form, true); }
    void restore(platform::Form& form) { util.util().utFormWinRegPos(kApp, form, false); }

    QString stored(const QString& suffix, const QString& section = kSection,
                   const QString& prefix = kPrefix) {
        return util.store().GetSetting(kApp, section, prefix + suffix, kAbsent);
    }
    void store(const QString& suffix, const QString& value) {
        util.store().SaveSetting(kApp, kSection, kPrefix + suffix, value);
    }

    // FixedSingle by default, so the size is not restored unless a test asks for a sizable border.
    static TestForm passAccounts(BorderStyle border = BorderStyle::FixedSingle) {
        return {QStringLiteral("frmPassAccounts"), QStringLiteral("Password Accounts"), border};
    }

    UtilFixture util;
    RecordingSession session{QStringLiteral("alice")};
};

// Positions go through whole pixels.
constexpr double kSlack = 15.0;

// With nothing stored, restoring leaves the form where it was put; the first save then writes all
// five values, with state 0 for a normal window.
TEST_F(FormPlacementTest, FirstOpeningKeepsTheDesignAndTheFirstSaveWritesAllFive) {
    TestForm form = passAccounts();
    form.Load();
    form.Move(1500, 1200);
    restore(form);
    EXPECT_NEAR(form.Left(), 1500, kSlack);
    EXPECT_NEAR(form.Top(), 1200, kSlack);

    save(form);
    EXPECT_EQ(stored(QStringLiteral("_WindowState")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("_Top")), QString::number(form.Top()));
    EXPECT_EQ(stored(QStringLiteral("_Left")), QString::number(form.Left()));
    EXPECT_EQ(stored(QStringLiteral("_Height")), QString::number(form.Height()));
    EXPECT_EQ(stored(QStringLiteral("_Width")), QString::number(form.Width()));
    form.Unload();
}

TEST_F(FormPlacementTest, RoundTripKeepsTheNormalPlaceAndReopensInTheSavedState) {
    // Saving records each state but stores the normal-window place and leaves the form visible and
    // normal. A fresh load starts at the design top, and restoring brings back the state and, once
    // normal again, the saved place.
    for (const WindowState state :
         {WindowState::Normal, WindowState::Minimized, WindowState::Maximized}) {
        SCOPED_TRACE(static_cast<int>(state));
        TestForm form = passAccounts();
        form.Show();
        form.Move(1500, 1200);
        const int top = form.Top();
        const int left = form.Left();
        const int width = form.Width();
        // Set after reading the place, so the stored values are compared with the normal geometry.
        form.SetState(state);

        save(form);
        EXPECT_EQ(stored(QStringLiteral("_WindowState")), QString::number(static_cast<int>(state)));
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.State(), WindowState::Normal) << "saved as the normal window";
        EXPECT_EQ(stored(QStringLiteral("_Top")), QString::number(top));
        EXPECT_EQ(stored(QStringLiteral("_Left")), QString::number(left));
        EXPECT_EQ(stored(QStringLiteral("_Width")), QString::number(width));
        EXPECT_EQ(form.Left(), left);
        form.Unload();

        form.Load();
        EXPECT_NEAR(form.Top(), 0, kSlack) << "a fresh load starts at its design place";
        restore(form);
        EXPECT_EQ(form.State(), state);
        form.SetState(WindowState::Normal);
        form.Show();
        EXPECT_EQ(form.Top(), top);
        EXPECT_EQ(form.Left(), left);
        form.Unload();
    }
}

// Only Sizable and SizableToolWindow take the stored 7500 by 6000; fixed borders keep their design
// size.
TEST_F(FormPlacementTest, SizeIsRestoredForSizableBordersOnly) {
    struct Case {
        BorderStyle border;
        bool sized;
    };
    for (const Case& c :
         {Case{BorderStyle::FixedSingle, false}, Case{BorderStyle::Sizable, true},
          Case{BorderStyle::FixedToolWindow, false}, Case{BorderStyle::SizableToolWindow, true}}) {
        SCOPED_TRACE(static_cast<int>(c.border));
        store(QStringLiteral("_Height"), QStringLiteral("6000"));
        store(QStringLiteral("_Width"), QStringLiteral("7500"));
        TestForm form = passAccounts(c.border);
        form.Load();
        const QSize design(form.Width(), form.Height());
        restore(form);
        EXPECT_EQ(QSize(form.Width(), form.Height()), c.sized ? QSize(7500, 6000) : design);
        form.Unload();
    }
}

// The stored size includes the frame, so a form restored before its first showing must measure
// 7500 by 6000 once its frame appears.
TEST_F(FormPlacementTest, ASizeRestoredBeforeTheFirstShowingIsTheFramedWindowsSize) {
    store(QStringLiteral("_Height"), QStringLiteral("6000"));
    store(QStringLiteral("_Width"), QStringLiteral("7500"));
    TestForm form = passAccounts(BorderStyle::Sizable);
    form.Load();
    restore(form);
    form.Show();
    const QWidget& window = *form.Window();
    // Waits for the window manager to add a frame, since until then frame and client geometry are
    // equal and the size check would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }))
        << "never framed";
    EXPECT_NEAR(form.Width(), 7500, kSlack) << "the frame is part of the size";
    EXPECT_NEAR(form.Height(), 6000, kSlack);
    form.Unload();
}

TEST_F(FormPlacementTest, SaveMovesAnOffScreenCornerBackAndStoresThatPlace) {
    const int screenWidth = platform::ScreenWidthTwips();
    const int screenHeight = platform::ScreenHeightTwips();
    struct Case {
        int left;
        int top;
        int savedLeft;
        int savedTop;
    };
    // A corner above or left of the screen is pulled to 0, and one past the bottom or right edge
    // to 100 twips inside it. For example, a top of screenHeight + 600 is saved as screenHeight −
    // 100, and the form itself is moved there too.
    for (const Case& c : {Case{1500, -300, 1500, 0}, Case{-600, 1200, 0, 1200},
                          Case{1500, screenHeight + 600, 1500, screenHeight - 100},
                          Case{screenWidth + 300, 1200, screenWidth - 100, 1200}}) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
        TestForm form = passAccounts();
        form.Show();
        form.Move(c.left, c.top);
        save(form);
        EXPECT_NEAR(stored(QStringLiteral("_Left")).toInt(), c.savedLeft, kSlack);
        EXPECT_NEAR(stored(QStringLiteral("_Top")).toInt(), c.savedTop, kSlack);
        EXPECT_NEAR(form.Left(), c.savedLeft, kSlack);
        EXPECT_NEAR(form.Top(), c.savedTop, kSlack);
        form.Unload();
    }
}

TEST_F(FormPlacementTest, UnreadableStoredValuesAreIgnoredAndTheRestIsRestored) {
    struct Case {
        const char* suffix;
        const char* value;
    };
    // Each row spoils one stored value: letters, empty text, a letter O among digits, exponent
    // form, or an unknown state 7. That value alone falls back to the design value and the rest
    // are still restored.
    for (const Case& c :
         {Case{"_Top", "abc"}, Case{"_Left", ""}, Case{"_Top", "12O0"}, Case{"_Left", "1e12"},
          Case{"_Height", "tall"}, Case{"_WindowState", "x"}, Case{"_WindowState", "7"}}) {
        SCOPED_TRACE(testing::Message() << c.suffix << "=" << c.value);
        store(QStringLiteral("_Top"), QStringLiteral("1200"));
        store(QStringLiteral("_Left"), QStringLiteral("1500"));
        store(QStringLiteral("_Height"), QStringLiteral("6000"));
        store(QStringLiteral("_Width"), QStringLiteral("7500"));
        store(QStringLiteral("_WindowState"), QStringLiteral("0"));
        // Overwrites one of the five good values just stored.
        store(QString::fromLatin1(c.suffix), QString::fromLatin1(c.value));

        TestForm form = passAccounts(BorderStyle::Sizable);
        form.Load();
        const int designTop = form.Top();
        const int designLeft = form.Left();
        const int designHeight = form.Height();
        EXPECT_NO_THROW(restore(form));
        const QString bad = QString::fromLatin1(c.suffix);
        EXPECT_NEAR(form.Top(), bad == QStringLiteral("_Top") ? designTop : 1200, kSlack);
        EXPECT_NEAR(form.Left(), bad == QStringLiteral("_Left") ? designLeft : 1500, kSlack);
        EXPECT_NEAR(form.Height(), bad == QStringLiteral("_Height") ? designHeight : 6000, kSlack);
        EXPECT_NEAR(form.Width(), 7500, kSlack);
        // A bad state and the good stored 0 both leave the form normal.
        EXPECT_EQ(form.State(), WindowState::Normal);
        form.Unload();
    }
}

TEST_F(FormPlacementTest, NumbersReadInTheUsersFormatOrAsPlainDigits) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* text;
        const QLocale* locale;
        std::optional<qint32> value;
    };
    // Spaces are trimmed, the locale's decimal and group marks are read, and fractions round to
    // the nearest whole number: 1200,4 gives 1200 and 1200,6 gives 1201. Empty text, letters,
    // exponent form and a space inside the digits give no value.
    const std::vector<Case> cases = {
        {"1200", &german, 1200},          {"1200", &english, 1200},
        {" 1500 ", &german, 1500},        {"1200,4", &german, 1200},
        {"1200,6", &german, 1201},        {"1200.6", &english, 1201},
        {"-300", &german, -300},          {"1.200", &german, 1200},
        {"abc", &german, std::nullopt},   {"", &english, std::nullopt},
        {"1e12", &english, std::nullopt}, {"12 00", &english, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.locale->name().toStdString());
        EXPECT_EQ(modUtil::ReadPlacementNumber(QString::fromLatin1(c.text), *c.locale), c.value);
    }
}

// With no session, a save goes to plain _FORM_POSN; after log-on, restore reads the user's
// still-empty section, so the form keeps its design top.
TEST_F(FormPlacementTest, PlacementSavedBeforeLogOnIsNotSeenAfterIt) {
    util.util().setUserSession(nullptr);
    TestForm form = passAccounts();
    form.Show();
    form.Move(3000, 2400);
    save(form);
    EXPECT_NE(stored(QStringLiteral("_Top"), QStringLiteral("_FORM_POSN")), kAbsent);
    form.Unload();

    util.util().setUserSession(&session);
    form.Load();
    const int designTop = form.Top();
    restore(form);
    EXPECT_EQ(form.Top(), designTop);
    form.Unload();
}

TEST_F(FormPlacementTest, KeysAreMadeOfNameAndCaptionTag) {
    struct Case {
        const char* caption;
        bool fullCaption;
        bool useName;
        const char* prefix;
    };
    // The tag after the form name is either the whole caption and a space, or the characters up to
    // and including the caption's first space. With useName, those characters are taken from the
    // form name instead. For example, "A b" has its space at position 2 and so gives "fr", while a
    // caption with no space gives no tag in the short form.
    for (const Case& c :
         {Case{"Password Accounts", true, false, "frmXPassword Accounts "},
          Case{"Password Accounts", false, false, "frmXPassword "},
          Case{"Preferences", false, false, "frmX"},
          Case{"Password Accounts", true, true, "frmXfrmX "},
          Case{"Password Accounts", false, true, "frmXfrmX"}, Case{"A b", false, true, "frmXfr"}}) {
        SCOPED_TRACE(c.prefix);
        util.store().DeleteSection(kApp, kSection);
        TestForm form(QStringLiteral("frmX"), QString::fromLatin1(c.caption));
        form.Show();
        util.util().utFormWinRegPos(kApp, form, true, nullptr, nullptr, c.fullCaption, c.useName);
        EXPECT_NE(stored(QStringLiteral("_Top"), kSection, QString::fromLatin1(c.prefix)), kAbsent);
        // Exactly five keys per save, whatever the prefix.
        EXPECT_EQ(util.store().GetAllSettings(kApp, kSection).size(), 5u);
        form.Unload();
    }
}

// The stored top is taken from the parent's top plus the offset control's top: 3000 − 1500 − 300 =
// 1200. The left is taken from the parent alone: 4500 − 1500 = 3000. After the parent moves to
// 3000, 600, the form comes back at top 600 + 300 + 1200 and left 3000 + 3000.
TEST_F(FormPlacementTest, WithAParentThePlaceIsKeptRelativeToIt) {
    TestForm parent(QStringLiteral("frmParent"), QStringLiteral("Parent"));
    parent.Show();
    parent.Move(1500, 1500);
    QPushButton offset(parent.Window());
    offset.move(0, platform::TwipsToPixelsY(300));
    TestForm form = passAccounts();
    form.Show();
    form.Move(4500, 3000);
    util.util().utFormWinRegPos(kApp, form, true, &parent, &offset);
    EXPECT_NEAR(stored(QStringLiteral("_Top")).toInt(), 3000 - 1500 - 300, kSlack);
    EXPECT_NEAR(stored(QStringLiteral("_Left")).toInt(), 4500 - 1500, kSlack);
    form.Unload();

    parent.Move(3000, 600);
    form.Load();
    util.util().utFormWinRegPos(kApp, form, false, &parent, &offset);
    EXPECT_NEAR(form.Top(), 1200 + 600 + 300, kSlack);
    EXPECT_NEAR(form.Left(), 3000 + 3000, kSlack);
    form.Unload();
    parent.Unload();
}

// Saving a form that was never loaded must raise ObjectRequired naming the function, with an empty
// source, and write no keys at all.
TEST_F(FormPlacementTest, AWindowThatIsNotLoadedIsRefusedAndNothingIsWritten) {
    TestForm form = passAccounts();
    try {
        save(form);
        ADD_FAILURE() << "saving an unloaded window must raise";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::ObjectRequired);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Public Function FormWinRegPos")));
        EXPECT_TRUE(e.source().isEmpty());
    }
    EXPECT_TRUE(util.store().GetAllSettings(kApp, kSection).empty());
}

}  // namespace
