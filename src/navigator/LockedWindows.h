#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

// What the idle lock took off the screen, so that the unlock puts it back. The lock hides every
// window: an open message box is closed as its close box would close it (an input box answers
// like Cancel when it is hidden), and the windows shown at that moment are shown again by the
// unlock, as far as they are still loaded.
class LockedWindows {
public:
    // Notes the program's windows shown now and closes its open message boxes.
    void Remember();
    // Shows again the windows noted by Remember that are still there, and forgets them.
    void ShowAgain();

private:
    std::vector<QPointer<QWidget>> shown_;
};
