#pragma once

#include <QString>

// Saves a picture of the whole screen of $DISPLAY as NAME.png in the harness's screenshot
// folder ($ARKELO_E2E_SHOT_DIR, else the working folder); its path, or empty when none could be
// taken.
QString saveScreenshot(const QString& name);

// In a test's TearDown, before its windows go: a picture of the screen when the test has
// failed, named after the test, with its path in the log.
void screenshotIfFailed();
