#pragma once

#include "core/VirtualKeyPresser.h"

#include <QString>

#include <functional>
#include <memory>

// What the Navigator's paste needs of the keystroke class: every call sends its key events to
// the window that has the focus before it returns, in the order of the calls.
class KeyStrokes : public VirtualKeyPresser {
public:
    // Types the first character of `sKey`; `bHold` sends only the down events, `bRelease` only
    // the up events.
    virtual void PressKey(const QString& sKey, bool bHold = false, bool bRelease = false) = 0;
    // Types every character of `sString` in order.
    virtual void PressString(const QString& sString, bool bDoEvents = true) = 0;
};

// Makes the fresh keystroke object that one keystroke sequence uses and releases at its end.
using KeyStrokesFactory = std::function<std::unique_ptr<KeyStrokes>()>;
