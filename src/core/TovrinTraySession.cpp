/*
 * Holds the shared Navigator pointer and decides whether closing windows bring it back.
 */
#include "core/TovrinTraySession.h"

std::unique_ptr<TovrinTraySession> goTovrinTray;

bool NavigatorComesBack(bool pbIAmModal) {
    return !pbIAmModal && goTovrinTray && !goTovrinTray->FlagShutDownApplication();
}
