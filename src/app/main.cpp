#include <QApplication>

#include "app/modStartMain.h"
#include "platform/ui/MessageBoxWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The Navigator lives hidden; only the shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ShowMessageBoxesInWindows();
    return modStartMain::Main();
}
