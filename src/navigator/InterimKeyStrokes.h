#pragma once

#include "navigator/KeyStrokes.h"

// Interim: the keystrokes of the Navigator's paste over a bare XTest sender, until the keystroke
// class takes their place. Without a display the keys go nowhere.
KeyStrokesFactory InterimKeyStrokesFactory();
