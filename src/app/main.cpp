#include <QApplication>

#include <cstdio>

#include "app/modStartMain.h"
#include "navigator/TrayPictures.h"
#include "platform/ui/MessageBoxWindow.h"
#include "platform/x11/DisplayCheck.h"

int main(int argc, char* argv[]) {
    // Qt would abort with a page about platform plugins instead.
    const QString noDisplay = platform::X11DisplayProblem();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    // Every window wears the padlock, and task lists find the desktop entry by its name.
    QApplication::setWindowIcon(TrayPictures::ProgramIcon());
    QApplication::setDesktopFileName(QStringLiteral(ARKELO_APP_ID));
    // The Navigator lives hidden; only the shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ShowMessageBoxesInWindows();
    return modStartMain::Main();
}
