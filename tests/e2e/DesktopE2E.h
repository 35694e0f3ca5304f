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

    ArkeloHome home;
    std::unique_ptr<XKeyboard> keyboard;
    std::unique_ptr<TopWindows> desktop;
};
