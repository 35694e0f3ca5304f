// A log-on window of another program for the paste tests. Arguments: its caption, and how many
// milliseconds after a Ctrl+V it reads the clipboard (0: at once, as most programs do). Two line
// edits (the first with the focus); a late paste goes into the edit that had the focus at its
// Ctrl+V. Return prints "return <first> <second> <ms>": the texts as hexadecimal UTF-8 ("-" when
// empty) and the monotonic clock in milliseconds. It prints "ready" once shown; the line "reset"
// on its input empties both edits, focuses the first and answers "reset"; the line "texts"
// answers "texts <first> <second> <focus>", the focus "1", "2" or "-"; it ends when its input
// ends.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>

namespace {

QByteArray hex(const QLineEdit& edit) {
    const QByteArray text = edit.text().toUtf8().toHex();
    return text.isEmpty() ? QByteArray("-") : text;
}

// The monotonic clock in milliseconds, the same in every process.
qint64 monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void answer(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Takes Ctrl+V over from the edit, to read the clipboard when the test says.
class LatePaste final : public QObject {
public:
    explicit LatePaste(int delayMs) : delayMs_(delayMs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_V || key->modifiers() != Qt::ControlModifier) {
            return false;
        }
        QPointer<QLineEdit> edit(static_cast<QLineEdit*>(watched));
        if (delayMs_ <= 0) {
            edit->insert(QGuiApplication::clipboard()->text());
        } else {
            QTimer::singleShot(delayMs_, [edit] {
                if (edit) {
                    edit->insert(QGuiApplication::clipboard()->text());
                }
            });
        }
        return true;
    }

private:
    int delayMs_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    LatePaste paste(argc > 2 ? QByteArray(argv[2]).toInt() : 0);
    QLineEdit first;
    QLineEdit second;
    first.installEventFilter(&paste);
    second.installEventFilter(&paste);
    QVBoxLayout layout(&window);
    layout.addWidget(&first);
    layout.addWidget(&second);
    const auto report = [&] {
        answer("return " + hex(first) + ' ' + hex(second) + ' ' +
               QByteArray::number(monotonicMs()));
    };
    QObject::connect(&first, &QLineEdit::returnPressed, report);
    QObject::connect(&second, &QLineEdit::returnPressed, report);

    window.resize(360, 120);
    window.move(20, 20);
    first.setFocus();
    window.show();
    answer("ready");

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::array<char, 512> buffer{};
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer.data(), got);
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "reset") {
                first.clear();
                second.clear();
                first.setFocus();
                answer("reset");
            } else if (line == "texts") {
                const QByteArray focus = first.hasFocus() ? "1" : second.hasFocus() ? "2" : "-";
                answer("texts " + hex(first) + ' ' + hex(second) + ' ' + focus);
            }
        }
    });
    return QApplication::exec();
}
