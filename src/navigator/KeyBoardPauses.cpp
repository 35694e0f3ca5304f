/*
 * Default pauses: a blocking sleep, and one pass over Qt's pending events.
 */
#include "navigator/KeyBoardPauses.h"

#include <QCoreApplication>

#include "platform/ui/Timer.h"

void KeyBoardPauses::Sleep(int milliseconds) {
    platform::PauseBlocking(milliseconds);
}

void KeyBoardPauses::DoEvents() {
    QCoreApplication::processEvents();
}
