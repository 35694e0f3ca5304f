#pragma once

#include <QtGlobal>

// What the window members need of the keystroke class: pressing one virtual key (Tab 9,
// Enter 13) in whatever window has the focus.
class VirtualKeyPresser {
public:
    VirtualKeyPresser() = default;
    virtual ~VirtualKeyPresser() = default;
    VirtualKeyPresser(const VirtualKeyPresser&) = delete;
    VirtualKeyPresser& operator=(const VirtualKeyPresser&) = delete;

    virtual void PressKeyVK(qint32 keyPress, bool bHold = false, bool bRelease = false,
                            bool bCompatible = false) = 0;
};
