#include <QApplication>

#include "app/modStartMain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The Navigator lives hidden; only the shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    return modStartMain::Main();
}
