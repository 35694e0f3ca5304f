// The account tree: its load from the stored accounts, its events, its pop-up menu and searches.
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"

void frmTovrinTray::LoadTree() {
    // The account tree comes with the password accounts; until then it stays empty.
    if (ui() != nullptr) {
        ui()->CommandTree.Clear();
    }
}
