// Another program that takes the Wayland clipboard over with its own text, as a clipboard
// manager does, and holds it in its own process. Argument: the text. It prints "taken" once the
// compositor has it, serves it until its input ends, and ends.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <array>
#include <cstdio>

#include "DataControlPeer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DataControlPeer peer;
    if (argc < 2 || !peer.connected() || !peer.take(QByteArray(argv[1]))) {
        std::fputs("no data control\n", stdout);
        return 1;
    }
    std::fputs("taken\n", stdout);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 64> buffer{};
        if (::read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0) {
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
