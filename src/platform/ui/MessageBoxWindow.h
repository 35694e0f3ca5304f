#pragma once

namespace platform {

// Makes every message box a real modal window from now on; called once the QApplication exists.
void ShowMessageBoxesInWindows();

}  // namespace platform
