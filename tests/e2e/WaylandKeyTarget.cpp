// A Wayland-native window of another program for the Wayland keystroke tests (run it with
// QT_QPA_PLATFORM=wayland). Two line edits, the first with the focus. It prints "focus" once its
// window has the keyboard focus; Return in an edit prints "return <first> <second>", the texts
// as hexadecimal UTF-8 ("-" when empty); a key pressed with Alt prints "alt <key>", as Qt names
// the key and its modifiers. It ends when its input ends.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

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

// Reports the chords with Alt before anything acts on them.
class AltKeys final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & Qt::AltModifier) != 0 && key->key() != Qt::Key_Alt &&
                watched->isWidgetType()) {
                answer("alt " + QKeySequence(key->keyCombination()).toString().toUtf8());
            }
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Arkelo Wayland Keystroke Target"));
    QLineEdit first;
    QLineEdit second;
    QVBoxLayout layout(&window);
    layout.addWidget(&first);
    layout.addWidget(&second);
    const auto report = [&] { answer("return " + hex(first) + ' ' + hex(second)); };
    QObject::connect(&first, &QLineEdit::returnPressed, report);
    QObject::connect(&second, &QLineEdit::returnPressed, report);
    AltKeys altKeys;
    QApplication::instance()->installEventFilter(&altKeys);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [](QWindow* focused) {
        if (focused != nullptr) {
            answer("focus");
        }
    });

    window.resize(360, 120);
    first.setFocus();
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 512> buffer{};
        if (::read(STDIN_FILENO, buffer.data(), buffer.size()) <= 0) {
            QApplication::quit();
        }
    });
    return QApplication::exec();
}
