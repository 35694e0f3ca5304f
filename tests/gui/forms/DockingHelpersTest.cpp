/*
 * Tests the window helpers on clsUtil with real forms: hiding and showing all loaded forms around
 * the Navigator, pinning a form on top, the taskbar height, twip and pixel conversion, the flag
 * text and type codes read from names. Desktop loads and shows the Navigator and three other forms
 * and unloads all four when destroyed. That way each docking test starts and ends with the same
 * set of forms.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "core/modUtilPlacement.h"
#include "platform/ui/Twips.h"

namespace {

using platform::WindowState;

// Allowed error in twips: positions pass through whole pixels, and 15 twips make one pixel here.
constexpr double kSlack = 15.0;

class DockingHelpersTest : public ::testing::Test {
protected:
    UtilFixture util;
    clsUtil& u() { return util.util(); }
};

// The Navigator and three secondary windows, all shown.
struct Desktop {
    // The only sizable form, 3000 twips wide and 6000 high; the docking tests measure against its
    // edges.
    TestForm navigator{QStringLiteral("frmTovrinTray"), QStringLiteral("arkelo Navigator"),
                       platform::BorderStyle::Sizable, QSize(3000, 6000)};
    TestForm logOn{QStringLiteral("frmLogOn"), QStringLiteral("Log On (Arkelo)")};
    TestForm accounts{QStringLiteral("frmPassAccounts"), QStringLiteral("Password Accounts")};
    TestForm admin{QStringLiteral("frmAdmin"), QStringLiteral("Administration Screen")};

    Desktop() {
        for (TestForm* form : {&navigator, &logOn, &accounts, &admin}) {
            form->Show();
        }
    }
    ~Desktop() {
        for (TestForm* form : {&navigator, &logOn, &accounts, &admin}) {
            form->Unload();
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
};

// The skip name FRMLOGON matches frmLogOn regardless of case. A minimised form is hidden but keeps
// its state, and with no skip list every form hides, the log-on form included.
TEST_F(DockingHelpersTest, HideAllLeavesOnlyTheSkippedWindowsIgnoringCase) {
    Desktop desk;
    desk.admin.SetState(WindowState::Minimized);
    u().utHideAllForms(platform::Form::LoadedForms(), QStringLiteral("FRMLOGON"));
    EXPECT_TRUE(desk.logOn.Visible());
    EXPECT_FALSE(desk.navigator.Visible()) << "the Navigator hides too";
    EXPECT_FALSE(desk.accounts.Visible());
    EXPECT_FALSE(desk.admin.Visible());
    EXPECT_TRUE(desk.accounts.IsLoaded()) << "hiding unloads nothing";
    EXPECT_EQ(desk.admin.State(), WindowState::Minimized);

    u().utHideAllForms(platform::Form::LoadedForms());
    EXPECT_FALSE(desk.logOn.Visible());
}

TEST_F(DockingHelpersTest, ShowAllOnTheRightMovesOverlappingWindowsLeftOfTheNavigator) {
    // Only exactly "LEFT" docks left.
    for (const char* navPos : {"RIGHT", "left", "Left", ""}) {
        SCOPED_TRACE(navPos);
        Desktop desk;
        desk.navigator.Move(9000, 0);
        desk.accounts.Move(7500, 1500);  // right edge 12000 passes the Navigator's left
        desk.admin.Move(1500, 1500);     // right edge 6000 stays clear
        desk.logOn.Move(6000, 3000);
        desk.logOn.SetState(WindowState::Maximized);
        // Taken after maximising, so the checks below show that a maximised window is neither
        // moved nor restored.
        const int maximizedLeft = desk.logOn.Left();

        u().utShowAllForms(platform::Form::LoadedForms(), desk.navigator,
                           QString::fromLatin1(navPos), QStringLiteral("frmTovrinTray"));
        // The overlapping window is moved so its right edge meets the Navigator's left edge: with
        // the Navigator at 9000, accounts must end at about 9000 while its top stays 1500.
        EXPECT_NEAR(desk.accounts.Left() + desk.accounts.Width(), desk.navigator.Left(), kSlack);
        EXPECT_NEAR(desk.accounts.Top(), 1500, kSlack) << "tops never change";
        EXPECT_NEAR(desk.admin.Left(), 1500, kSlack);
        EXPECT_EQ(desk.logOn.State(), WindowState::Maximized);
        EXPECT_EQ(desk.logOn.Left(), maximizedLeft);
        EXPECT_TRUE(desk.logOn.Visible());
        EXPECT_NEAR(desk.navigator.Left(), 9000, kSlack) << "the skipped Navigator stays";
    }
}

TEST_F(DockingHelpersTest, ShowAllOnTheLeftMovesWindowsRightOfTheNavigator) {
    Desktop desk;
    desk.navigator.Move(0, 0);
    desk.accounts.Move(1500, 1500);  // starts left of the Navigator's right edge (3000)
    desk.admin.Move(4500, 1500);
    u().utShowAllForms(platform::Form::LoadedForms(), desk.navigator, QStringLiteral("LEFT"),
                       QStringLiteral("frmTovrinTray"));
    // Docked left, an overlapping window starts at the Navigator's right edge, 0 + 3000 = 3000;
    // admin at 4500 is already clear and stays.
    EXPECT_NEAR(desk.accounts.Left(), desk.navigator.Left() + desk.navigator.Width(), kSlack);
    EXPECT_NEAR(desk.admin.Left(), 4500, kSlack);
}

TEST_F(DockingHelpersTest, ShowAllRestoresMinimizedAndShowsHiddenWindowsInPlace) {
    Desktop desk;
    desk.navigator.Move(9000, 0);
    desk.accounts.Move(1500, 1500);
    desk.accounts.SetState(WindowState::Minimized);
    desk.admin.Move(7500, 3000);
    desk.admin.Hide();
    desk.logOn.Hide();

    // The skip list holds two names separated by a comma and a space, and both are honoured.
    u().utShowAllForms(platform::Form::LoadedForms(), desk.navigator, QStringLiteral("RIGHT"),
                       QStringLiteral("frmTovrinTray, frmLogOn"));
    EXPECT_EQ(desk.accounts.State(), WindowState::Normal);
    EXPECT_TRUE(desk.admin.Visible());
    EXPECT_NEAR(desk.admin.Left(), 7500, kSlack) << "a hidden window is not moved";
    EXPECT_FALSE(desk.logOn.Visible()) << "skipped";
}

TEST_F(DockingHelpersTest, AlwaysOnTopPinsInPlaceAndReleases) {
    TestForm form(QStringLiteral("frmInputBox"), QStringLiteral("Find"));
    form.Show();
    form.Move(1500, 1200);
    // Kept to show that pinning keeps the same native window rather than creating a new one.
    const qint64 handle = form.hWnd();
    ASSERT_NE(handle, 0);

    u().utAlwaysOnTop(form, true, handle);
    QWidget& window = *form.Window();
    // Both the widget flags and the native window flags must carry the stay-on-top hint.
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.hWnd(), handle) << "the window is not re-created";
    EXPECT_TRUE(form.Visible());
    EXPECT_NEAR(form.Left(), 1500, kSlack);
    EXPECT_NEAR(form.Top(), 1200, kSlack);

    u().utAlwaysOnTop(form, false);
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.Visible());

    // Pinning a hidden form must also show it.
    form.Hide();
    u().utAlwaysOnTop(form, true);
    EXPECT_TRUE(form.Visible()) << "a hidden window is shown";
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.Unload();
}

TEST_F(DockingHelpersTest, TaskbarHeightCountsOnlyABottomTaskbar) {
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        const char* where;
        QRect workArea;
        qint32 twips;
    };
    // Only a work area that stops short of the screen's bottom counts. For example, 1024 − 984 =
    // 40 pixels at 15 twips each gives 600 twips, while a top or side taskbar gives 0.
    for (const Case& c :
         {Case{"bottom", QRect(0, 0, 1280, 984), 600}, Case{"top", QRect(0, 40, 1280, 984), 0},
          Case{"left side", QRect(40, 0, 1240, 1024), 0}, Case{"none", screen, 0}}) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(modUtil::TaskbarHeightTwips(screen, c.workArea, 15.0), c.twips);
    }
    // The live value is checked only on the offscreen platform, where it is known to be 0.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        EXPECT_EQ(u().utGetTaskbarHeight(), 0) << "the offscreen screen has no taskbar";
    }
}

TEST_F(DockingHelpersTest, ConversionsAtFifteenTwipsToThePixel) {
    struct Case {
        qint32 twips;
        qint32 pixels;
    };
    // Twips round to the nearest pixel: 22 is 1.47 and gives 1, 23 is 1.53 and gives 2, 37 is 2.47
    // and gives 2, and −22 gives −1.
    for (const Case& c :
         {Case{22, 1}, Case{23, 2}, Case{37, 2}, Case{0, 0}, Case{15, 1}, Case{-22, -1}}) {
        EXPECT_EQ(u().ConvertTwipsToPixels(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(u().ConvertPixelsToTwips(2), 30);
    // 143165576 × 15 = 2147483640 still fits in a qint32; one more pixel, 143165577 × 15 =
    // 2147483655, must raise Overflow in either sign.
    EXPECT_EQ(u().ConvertPixelsToTwips(143165576), 2147483640);
    EXPECT_EQ(u().ConvertPixelsToTwips(-143165576), -2147483640);
    for (const qint32 pixels : {143165577, -143165577}) {
        try {
            u().ConvertPixelsToTwips(pixels);
            ADD_FAILURE() << pixels << " must overflow";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::Overflow);
            EXPECT_TRUE(e.description().contains(
                QStringLiteral("Error in Public Function ConvertPixelsToTwips:  Desc: ")));
        }
    }
}

// Only a single no-break space reads back as true; a plain space, empty text, two no-break spaces
// and other text all read false.
TEST_F(DockingHelpersTest, FlagTextIsALoneNoBreakSpace) {
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(u().GetFlagText(true), nbsp);
    EXPECT_EQ(u().GetFlagText(false), QStringLiteral(" "));
    EXPECT_TRUE(u().GetFlagFromText(nbsp));
    for (const QString& text : {QStringLiteral(" "), QString(), nbsp + nbsp, QStringLiteral("T")}) {
        EXPECT_FALSE(u().GetFlagFromText(text)) << text.toStdString();
    }
}

TEST_F(DockingHelpersTest, TypeCodesByNameIgnoringCase) {
    struct Case {
        const char* name;
        qint32 code;
    };
    // Known names map to their codes regardless of case; any unknown name, empty ones and near
    // misses included, gives 12, the vbVariant code.
    for (const Case& c :
         {Case{"vbString", 8}, Case{"VBSTRING", 8}, Case{"vbArray", 8192}, Case{"vbEmpty", 0},
          Case{"vbUserDefinedType", 36}, Case{"vbDataObject", 13}, Case{"vbVariant", 12},
          Case{"String", 12}, Case{"", 12}, Case{"vbStrings", 12}}) {
        EXPECT_EQ(u().GetTypeCodeFromText(QString::fromLatin1(c.name)), c.code) << c.name;
    }
}

}  // namespace
