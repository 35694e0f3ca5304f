#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>

#include "ArkeloProcess.h"
#include "TopWindow.h"
#include "XKeys.h"

// A private home for the program on a real X display: the keyboard to type with and the
// desktop's windows to watch. A failed test leaves a screenshot.
class DesktopE2E : public ::testing::Test {
protected:
    void SetUp() override;
    // Takes the screenshot of a failure; a fixture calls it before ending its programs.
    void TearDown() override;

    // Waits for the window of that caption and makes it the active one; false when it never
    // came. `found` receives the window (0 when none came).
    [[nodiscard]] bool activate(const QString& caption, qint64* found = nullptr);
    // Presses Enter in the message box or notice of that caption; false when it never came or
    // stayed.
    [[nodiscard]] bool confirm(const QString& caption);
    // Fills in the first-run "Preferences" (first and last name, user name, the password typed
    // twice), saves it and answers the two notices that follow.
    void completeFirstRunPreferences(const QString& user, const QString& password);
    // Asks the program to end through its command channel, as an outside sender would, and
    // expects a clean end that says so on the channel.
    void shutDownThroughCommand(ArkeloProcess& process);

    ArkeloHome home;
    std::unique_ptr<XKeyboard> keyboard;
    std::unique_ptr<TopWindows> desktop;
};
