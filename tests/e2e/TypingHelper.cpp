// A window of another program that the keystroke tests type into. Its caption is the first
// argument. Two line edits (txtFirst with the focus, then txtSecond), a "&Send" button and the
// Escape key; each of Return in an edit, the button and Escape prints one line:
// "<return|send|escape> <first edit's text> <second edit's text>", each text as hexadecimal
// UTF-8 ("-" when empty), so that what arrived is read back exactly. It prints "ready" once its
// window is shown, and ends when its input ends.
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <array>
#include <cstdio>

namespace {

QByteArray hex(const QLineEdit& edit) {
    const QByteArray text = edit.text().toUtf8().toHex();
    return text.isEmpty() ? QByteArray("-") : text;
}

void answer(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    QLineEdit first;
    first.setObjectName(QStringLiteral("txtFirst"));
    QLineEdit second;
    second.setObjectName(QStringLiteral("txtSecond"));
    QPushButton send(QStringLiteral("&Send"));
    send.setAutoDefault(false);
    QVBoxLayout layout(&window);
    layout.addWidget(&first);
    layout.addWidget(&second);
    layout.addWidget(&send);

    const auto report = [&](const QByteArray& event) {
        answer(event + ' ' + hex(first) + ' ' + hex(second));
    };
    QObject::connect(&first, &QLineEdit::returnPressed, [&] { report("return"); });
    QObject::connect(&second, &QLineEdit::returnPressed, [&] { report("return"); });
    QObject::connect(&send, &QPushButton::clicked, [&] { report("send"); });
    const QShortcut escape(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(&escape, &QShortcut::activated, [&] { report("escape"); });

    window.resize(360, 200);
    first.setFocus();
    window.show();
    answer("ready");

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 512> buffer{};
        if (::read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0) {
            QApplication::quit();
        }
    });
    return QApplication::exec();
}
