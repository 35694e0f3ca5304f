// Which keyboard, clipboard and way back to the previous window each kind of desktop gets.
#include <gtest/gtest.h>

#include "platform/session/DesktopInput.h"

namespace {

using platform::session::ChooseDesktopInput;
using platform::session::ClipboardKind;
using platform::session::DesktopInput;
using platform::session::KeyboardKind;
using platform::session::PreviousWindowKind;
using platform::session::SessionOffers;

// One desktop: a name for failure messages, what the session offers, and the three ways
// ChooseDesktopInput must pick.
struct Case {
    const char* desktop;
    SessionOffers offers;
    DesktopInput expected;
};

// The first offer flag gates the rest: when it is false, the X11 ways are chosen whatever follows.
// The second flag brings the virtual keyboard and compositor window switching, and wins over the
// fourth, which otherwise brings the portal keyboard. The third alone decides the data-control
// clipboard. With only the first flag set, everything falls back to X11.
const Case kCases[] = {
    {"X11 session",
     {},
     {KeyboardKind::XTest, ClipboardKind::X11Selection, PreviousWindowKind::AltTab}},
    // Stray offers without a Wayland session are not believed.
    {"X11 session with a stale Wayland probe",
     {false, true, true, true},
     {KeyboardKind::XTest, ClipboardKind::X11Selection, PreviousWindowKind::AltTab}},
    {"sway",
     {true, true, true, false},
     {KeyboardKind::VirtualKeyboard, ClipboardKind::DataControl, PreviousWindowKind::Compositor}},
    {"wlroots compositor with a portal too",
     {true, true, true, true},
     {KeyboardKind::VirtualKeyboard, ClipboardKind::DataControl, PreviousWindowKind::Compositor}},
    {"wlroots compositor without data control",
     {true, true, false, false},
     {KeyboardKind::VirtualKeyboard, ClipboardKind::X11Selection, PreviousWindowKind::Compositor}},
    {"KDE Plasma",
     {true, false, true, true},
     {KeyboardKind::RemoteDesktopPortal, ClipboardKind::DataControl, PreviousWindowKind::AltTab}},
    {"GNOME",
     {true, false, false, true},
     {KeyboardKind::RemoteDesktopPortal, ClipboardKind::X11Selection, PreviousWindowKind::AltTab}},
    {"Wayland without any way in",
     {true, false, false, false},
     {KeyboardKind::XTest, ClipboardKind::X11Selection, PreviousWindowKind::AltTab}},
};

// Each case's name is printed when its choice differs.
TEST(DesktopInputTest, EachDesktopGetsTheWaysThatReachItsWindows) {
    for (const Case& c : kCases) {
        EXPECT_EQ(ChooseDesktopInput(c.offers), c.expected) << c.desktop;
    }
}

}  // namespace
