#pragma once

namespace platform {

// Makes every message box a real modal window from now on; called once the QApplication exists.
void ShowMessageBoxesInWindows();

// Hides every message box that is open now; each answers as its close box would, never with a
// choice nobody made.
void HideMessageBoxes();

}  // namespace platform
