// The Navigator's icon animation with its optional spinner, and its other session members.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <functional>
#include <vector>

#include "NavigatorTestSupport.h"
#include "UsersTestSupport.h"
#include "navigator/TovrinTrayIcon.h"
#include "navigator/TovrinTrayWindow.h"

namespace {

// Four distinct solid colours; frame N is painted with kFrameColours[N - 1].
const std::vector<Qt::GlobalColor> kFrameColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// The frame a picture shows, by its colour: 1 to 4, 0 for none of them.
int frameOf(const QImage& image) {
    if (image.isNull()) {
        return 0;
    }
    // Only the centre pixel is compared, and an exact match is needed. A 16×16 frame filled with
    // one colour always matches.
    const QColor colour = image.pixelColor(image.width() / 2, image.height() / 2);
    for (size_t index = 0; index < kFrameColours.size(); ++index) {
        if (colour == QColor(kFrameColours[index])) {
            return static_cast<int>(index) + 1;
        }
    }
    return 0;
}

class NavigatorMembers : public NavigatorStart {
protected:
    void SetUp() override {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        load();
        ASSERT_EQ(tray().UserName(), QStringLiteral("ann"));
    }

    // The cast requires the Navigator's window to be a TovrinTrayWindow; the image list is reached
    // through it.
    [[nodiscard]] platform::ImageList& imgList() const {
        return static_cast<TovrinTrayWindow*>(tray().Window())->imgList;
    }

    // Four frames that tell each other apart.
    void paintFrames() const {
        // Cleared first, so the list holds exactly the four frames, in the order 1 to 4.
        imgList().Clear();
        for (const Qt::GlobalColor colour : kFrameColours) {
            QPixmap frame(16, 16);
            frame.fill(colour);
            imgList().Add(frame);
        }
    }

    // The frames drawn while the animation runs, each once, until `count` were seen.
    std::vector<int> framesSeen(const QLabel& spinner, size_t count) {
        std::vector<int> seen;
        tray().Timer_SpinMe().SetEnabled(true);
        waitUntil([&] {
            const int frame = frameOf(spinner.pixmap().toImage());
            // A frame is recorded only when it differs from the last one recorded, so a frame seen
            // over several polls counts once. The notification-area icon is checked at that same
            // moment.
            if (frame != 0 && (seen.empty() || seen.back() != frame)) {
                seen.push_back(frame);
                EXPECT_EQ(frameOf(tray().TrayIcon()->Icon().pixmap(16, 16).toImage()), frame)
                    << "the notification-area icon shows the same frame";
            }
            return seen.size() >= count;
        });
        // Stopping the timer keeps the animation where it is, so the next case goes on from the
        // frame it last drew.
        tray().Timer_SpinMe().SetEnabled(false);
        return seen;
    }
};

TEST_F(NavigatorMembers, TheSpinnerFollowsTheIconAnimation) {
    struct Case {
        const char* how;
        std::function<void(frmTovrinTray&, QLabel&)> set;
    };
    const std::vector<Case> cases = {
        {"by pointer", [](frmTovrinTray& t, QLabel& label) { t.SetSpinner(&label); }},
        {"by reference", [](frmTovrinTray& t, QLabel& label) { t.SetSpinner(label); }},
    };
    paintFrames();
    ASSERT_NE(tray().TrayIcon(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QLabel spinner;
        c.set(tray(), spinner);
        EXPECT_EQ(tray().Spinner(), &spinner);
        const std::vector<int> seen = framesSeen(spinner, 5);
        ASSERT_EQ(seen.size(), 5U);
        // The animation goes on from the frame it last drew.
        for (size_t step = 1; step < seen.size(); ++step) {
            // Each frame is the one after the last, wrapping after 4: 4 % 4 + 1 = 1, and 2 % 4 + 1
            // = 3.
            EXPECT_EQ(seen[step], seen[step - 1] % 4 + 1) << "frames 1 to 4, then 1 again";
        }
        // Detaches the label before it goes out of scope at the end of the loop body.
        tray().SetSpinner(nullptr);
        EXPECT_EQ(tray().Spinner(), nullptr);
    }
}

// With no frames to draw, the running timer switches itself off, and the error log stays empty.
TEST_F(NavigatorMembers, AFrameThatCannotBeDrawnOnlyStopsTheAnimation) {
    imgList().Clear();
    tray().Timer_SpinMe().SetEnabled(true);
    EXPECT_TRUE(waitUntil([&] { return !tray().Timer_SpinMe().Enabled(); }));
    EXPECT_TRUE(errorLogText(f.util().program().appPath).isEmpty()) << "nothing is logged";
}

TEST_F(NavigatorMembers, EndTovrinTrayIsWritableAndSetByTheUnload) {
    tray().SetEndTovrinTray(true);
    EXPECT_TRUE(tray().EndTovrinTray());
    tray().SetEndTovrinTray(false);
    EXPECT_FALSE(tray().EndTovrinTray());
    // The shutdown flag makes the heartbeat unload the program; goUtil going shows that the unload
    // has run, and the unload sets EndTovrinTray.
    tray().SetFlagShutDownApplication(true);
    ASSERT_TRUE(waitUntil([] { return !goUtil; }));
    EXPECT_TRUE(tray().EndTovrinTray());
}

TEST_F(NavigatorMembers, BecomingTheActiveWindowChangesNothing) {
    ASSERT_TRUE(tray().Visible());
    // A snapshot of the store is taken before the Navigator is made the active window, so any
    // setting written on activation would show as a difference.
    const QStringList before = storeSnapshot(f.store(), kApp);
    QApplication::setActiveWindow(tray().Window());
    ASSERT_TRUE(waitUntil([&] { return tray().Window()->isActiveWindow(); }));
    EXPECT_TRUE(tray().Visible());
    EXPECT_EQ(tray().UserName(), QStringLiteral("ann"));
    EXPECT_EQ(storeSnapshot(f.store(), kApp), before);
    EXPECT_TRUE(errorLogText(f.util().program().appPath).isEmpty());
}

}  // namespace
