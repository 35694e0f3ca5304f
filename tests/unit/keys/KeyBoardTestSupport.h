#pragma once

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "navigator/KeyBoardPauses.h"
#include "navigator/clsKeyBoard.h"
#include "platform/x11/RecordingKeyboard.h"

// The pauses a keystroke object took, in order: a sleep's milliseconds, or 0 for running the
// waiting window messages.
class RecordedPauses final : public KeyBoardPauses {
public:
    void Sleep(int milliseconds) override { taken.push_back(milliseconds); }
    void DoEvents() override { taken.push_back(0); }
    std::vector<int> taken;
    [[nodiscard]] int sleeps(int milliseconds) const {
        return static_cast<int>(std::count(taken.begin(), taken.end(), milliseconds));
    }
};

// A keystroke object over the recording keyboard, with goUtil over a temporary store.
struct KeyBoardFixture {
    UtilFixture util;
    std::shared_ptr<platform::RecordingKeyboard> keyboard =
        std::make_shared<platform::RecordingKeyboard>();
    std::shared_ptr<RecordedPauses> pauses = std::make_shared<RecordedPauses>();
    std::unique_ptr<clsKeyBoard> kb = std::make_unique<clsKeyBoard>(keyboard, pauses);

    [[nodiscard]] const std::vector<platform::KeyEvent>& events() const {
        return keyboard->events();
    }
};
