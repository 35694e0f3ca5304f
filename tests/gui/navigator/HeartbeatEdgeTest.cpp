// The shown Navigator dragged across the middle of the screen: the next tick switches its edge
// and docks it there.
#include <gtest/gtest.h>

#include "NavigatorTestSupport.h"
#include "platform/ui/Twips.h"

namespace {

struct DragCase {
    const char* what;
    const char* edge;      // the stored edge before the drag
    int leftFromMiddle;    // where the drag leaves the left edge, from the screen's middle
    bool preferencesOpen;  // the open "Preferences" screen re-docks through its controls
    const char* edgeAfter;
    bool dockedLeftAfter;
};

class DraggedNavigator : public ManualHeartbeat, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DraggedNavigator, TheTickFollowsTheHalfItWasDraggedInto) {
    const DragCase& c = GetParam();
    const QString general = QStringLiteral("ann_GENERAL");
    f.store().SaveSetting(kApp, general, QStringLiteral("NAV_SCREEN_POS"),
                          QString::fromLatin1(c.edge));
    if (c.preferencesOpen) {
        tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
    }
    tray().ShowMe(false, false);
    // Showing the Navigator that the start showed asks for the focus: that tick has no drag test.
    tick();
    const int middle = platform::ScreenWidthTwips() / 2;
    tray().SetLeft(middle + c.leftFromMiddle);
    tick();
    EXPECT_EQ(f.store().GetSetting(kApp, general, QStringLiteral("NAV_SCREEN_POS")),
              QString::fromLatin1(c.edgeAfter));
    const int tolerance = platform::TwipsPerPixelX();
    if (c.dockedLeftAfter) {
        EXPECT_NEAR(tray().Left(), 0, tolerance);
    } else {
        EXPECT_NEAR(tray().Left(), platform::ScreenWidthTwips() - tray().Width(), tolerance);
    }
    EXPECT_TRUE(tray().Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DraggedNavigator,
    ::testing::Values(DragCase{"right, onto the middle", "RIGHT", 0, false, "LEFT", true},
                      DragCase{"right, short of the middle", "RIGHT", 300, false, "RIGHT", false},
                      DragCase{"right, with Preferences open", "RIGHT", -300, true, "LEFT", true},
                      DragCase{"left, onto the middle", "LEFT", 0, false, "RIGHT", false},
                      DragCase{"left, short of the middle", "LEFT", -300, false, "LEFT", true},
                      DragCase{"left in small letters", "left", 300, false, "RIGHT", false}));

}  // namespace
