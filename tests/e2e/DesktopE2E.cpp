#include "DesktopE2E.h"

#include "Screenshot.h"

void DesktopE2E::SetUp() {
    ASSERT_TRUE(home.isValid());
    ASSERT_FALSE(ArkeloProcess::builtProgram().isEmpty()) << "no arkelo in this build";
    keyboard = XKeyboard::Open();
    ASSERT_NE(keyboard, nullptr) << "no X display with XTest";
    desktop = TopWindows::Open();
    ASSERT_NE(desktop, nullptr) << "no X display";
}

void DesktopE2E::TearDown() {
    screenshotIfFailed();
}

bool DesktopE2E::activate(const QString& caption, qint64* found) {
    const qint64 window = desktop->waitForWindow(caption, 20000);
    if (found != nullptr) {
        *found = window;
    }
    return window != 0 && desktop->activate(window);
}
