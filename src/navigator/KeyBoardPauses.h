#pragma once

// How the keystroke class waits: sleeping, and letting the window thread's other handlers run.
class KeyBoardPauses {
public:
    KeyBoardPauses() = default;
    virtual ~KeyBoardPauses() = default;
    KeyBoardPauses(const KeyBoardPauses&) = delete;
    KeyBoardPauses& operator=(const KeyBoardPauses&) = delete;

    // Waits without running anything else.
    virtual void Sleep(int milliseconds);
    // Runs the window messages that are waiting.
    virtual void DoEvents();
};
