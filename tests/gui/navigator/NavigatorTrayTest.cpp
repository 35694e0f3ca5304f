// The tray icon's animation on its own, over a fake session and window: the warning frame while
// a password is on the clipboard, and what the end of the password brings back.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <vector>

#include "FakeTovrinTray.h"
#include "navigator/NavigatorTray.h"
#include "navigator/TovrinTrayWindow.h"

namespace {

// Runs NavigatorTray against a FakeTovrinTray session and a FakeNavigator, a Host that always
// reports not loading and not shown and whose login always verifies. Its TovrinTrayWindow supplies
// the pictures. imageOf renders an icon to a 32 by 32 ARGB32 image, so icons are compared pixel by
// pixel. The clipboard state comes from the passwordOnClipboard flag, which is read through the
// lambda the tray is built with. The tests watch Timer_SpinMe and the icon shown, frame by frame,
// while the flag is set and after PasswordGone.
QImage imageOf(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

class FakeNavigator final : public NavigatorTray::Host {
public:
    [[nodiscard]] bool Loading() const override { return false; }
    [[nodiscard]] bool Shown() const override { return false; }
    [[nodiscard]] QString TrayTip() const override { return QStringLiteral("arkelo Navigator"); }
    [[nodiscard]] TovrinTrayWindow* Pictures() const override { return &window; }
    void HideMe() override {}
    void HideAll(bool /*pbSkipHideME*/) override {}
    bool VerifyLogin() override { return true; }
    [[nodiscard]] bool UnlockDialogOpen() const override { return false; }

    // mutable because Pictures() is const yet hands out a non-const pointer to it.
    mutable TovrinTrayWindow window;
};

class TrayAlone : public ::testing::Test {
protected:
    void SetUp() override {
        tray.AddTrayIcon();
        ASSERT_NE(tray.TrayIcon(), nullptr);
    }
    [[nodiscard]] QIcon iconShown() const { return tray.TrayIcon()->Icon(); }

    FakeTovrinTray session;
    FakeNavigator navigator;
    bool passwordOnClipboard = false;
    // passwordOnClipboard is declared before tray, so the flag exists when tray is built; the
    // lambda reads it at every call, not once.
    NavigatorTray tray{session, navigator, [this] { return passwordOnClipboard; }};
};

TEST_F(TrayAlone, StoppingLeavesTheAnimationRunningWhileAPasswordIsOnTheClipboard) {
    for (const bool onClipboard : {false, true}) {
        SCOPED_TRACE(onClipboard);
        passwordOnClipboard = onClipboard;
        tray.Timer_SpinMe().SetEnabled(true);
        // StopSpinning is expected to turn the timer off only when no password is on the
        // clipboard.
        tray.StopSpinning();
        EXPECT_EQ(tray.Timer_SpinMe().Enabled(), onClipboard);
    }
    // Turned off so no animation runs past the test.
    tray.Timer_SpinMe().SetEnabled(false);
}

TEST_F(TrayAlone, ThePasswordOnTheClipboardMakesTheFirstFrameTheWarning) {
    TovrinTrayWindow& window = navigator.window;
    // The warning frame is the clear button's stored icon.
    const QImage warning = imageOf(window.cmdClearClipIcon.icon());
    for (const bool onClipboard : {false, true}) {
        SCOPED_TRACE(onClipboard);
        passwordOnClipboard = onClipboard;
        std::vector<QImage> seen;
        QImage last = imageOf(iconShown());
        tray.Timer_SpinMe().SetEnabled(true);
        // Five changes, or whatever came before the time-out; counted below.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                const QImage now = imageOf(iconShown());
                if (now != last) {
                    seen.push_back(now);
                    last = now;
                }
                return seen.size() >= 5;
            },
            5000));
        tray.Timer_SpinMe().SetEnabled(false);
        // At least four changes must have been seen within 5 seconds, even if a fifth never came.
        ASSERT_GE(seen.size(), 4U);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), warning) > 0, onClipboard);
        // Frames 2 to 4 of the image list appear either way; the warning is seen only with a
        // password on the clipboard.
        for (int frame = 2; frame <= 4; ++frame) {
            EXPECT_NE(std::find(seen.begin(), seen.end(), imageOf(window.imgList.Icon(frame))),
                      seen.end())
                << "frame " << frame;
        }
    }
}

TEST_F(TrayAlone, ThePasswordsEndStopsTheAnimationAndBringsThePicturesBack) {
    TovrinTrayWindow& window = navigator.window;
    passwordOnClipboard = true;
    tray.PasswordPlaced();
    EXPECT_TRUE(tray.Timer_SpinMe().Enabled());
    // The animation has drawn over the clear button and the icon.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Waits until the tray icon has left frame 1 and the clear button also shows something
        // other than its stored icon.
        return imageOf(iconShown()) != imageOf(window.imgList.Icon(1)) &&
               imageOf(window.cmdClearClip.icon()) != imageOf(window.cmdClearClipIcon.icon());
    }));
    passwordOnClipboard = false;
    // PasswordGone must stop the timer and put frame 1 and the stored clear-button icon back at
    // once, with no waiting.
    tray.PasswordGone();
    EXPECT_FALSE(tray.Timer_SpinMe().Enabled());
    EXPECT_EQ(imageOf(iconShown()), imageOf(window.imgList.Icon(1)));
    EXPECT_EQ(imageOf(window.cmdClearClip.icon()), imageOf(window.cmdClearClipIcon.icon()));
}

}  // namespace
