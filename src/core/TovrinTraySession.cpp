#include "core/TovrinTraySession.h"

std::unique_ptr<TovrinTraySession> goTovrinTray;
