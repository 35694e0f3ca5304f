// A window of another program for the window-search tests. Its caption is the first argument.
// Driven through standard input, one command a line: "show", "minimize", "hide", "title <text>",
// "quit"; it answers "ok" to each, and prints "ready <window id>" once its window is shown.
// It ends when its input ends, so that a test that dies leaves no window behind.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <unistd.h>

#include <array>
#include <cstdio>

namespace {

void answer(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void run(QWidget& window, const QByteArray& command) {
    if (command == "show") {
        window.showNormal();
    } else if (command == "minimize") {
        window.showMinimized();
    } else if (command == "hide") {
        window.hide();
    } else if (command.startsWith("title ")) {
        window.setWindowTitle(QString::fromUtf8(command.mid(6)));
    } else if (command == "quit") {
        QApplication::quit();
    }
    answer("ok");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    window.resize(360, 200);
    window.show();
    answer("ready " + QByteArray::number(static_cast<qulonglong>(window.winId())));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 512> buffer{};
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer.data(), static_cast<qsizetype>(got));
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            run(window, command);
        }
    });
    return QApplication::exec();
}
