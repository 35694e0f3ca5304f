#pragma once

#include <memory>

#include "navigator/KeyBoardPauses.h"
#include "navigator/KeyStrokes.h"
#include "platform/x11/KeyboardDevice.h"

// Makes each keystroke sequence a fresh clsKeyBoard typing on the X display through XTest. The
// display is opened at the first sequence (and again after it was lost); while there is none,
// every key event raises an error.
KeyStrokesFactory makeKeyBoardFactory();

// The same over a given keyboard, such as the recording one of the tests.
KeyStrokesFactory makeKeyBoardFactory(std::shared_ptr<platform::KeyboardDevice> device,
                                      std::shared_ptr<KeyBoardPauses> pauses = nullptr);
