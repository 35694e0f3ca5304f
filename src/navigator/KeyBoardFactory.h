#pragma once

#include <functional>
#include <memory>

#include "navigator/KeyBoardPauses.h"
#include "navigator/KeyStrokes.h"
#include "platform/x11/KeyboardDevice.h"

// Opens the keyboard the keystroke sequences type on; null when none can be reached.
using KeyboardOpener = std::function<std::shared_ptr<platform::KeyboardDevice>()>;

// Makes each keystroke sequence a fresh clsKeyBoard typing on the keyboard `open` gives. The
// keyboard is opened at the first sequence (and again after it was lost); while there is none,
// every key event raises an error.
KeyStrokesFactory makeKeyBoardFactory(KeyboardOpener open);

// The same over a given keyboard, such as the recording one of the tests.
KeyStrokesFactory makeKeyBoardFactory(std::shared_ptr<platform::KeyboardDevice> device,
                                      std::shared_ptr<KeyBoardPauses> pauses = nullptr);
