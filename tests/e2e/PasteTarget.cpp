// A log-on window of another program for the paste tests (PasteTargetWindow). Arguments: its
// caption, and how many milliseconds after a Ctrl+V it reads the clipboard (0: at once, as most
// programs do). A late paste goes into the edit that had the focus at its Ctrl+V.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "PasteTargetWindow.h"

namespace {

// Takes Ctrl+V over from the edit, to read the clipboard when the test says.
class LatePaste final : public QObject {
public:
    explicit LatePaste(int delayMs) : delayMs_(delayMs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsPasteKey(event)) {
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
    PasteTargetWindow window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    LatePaste paste(argc > 2 ? QByteArray(argv[2]).toInt() : 0);
    window.filterKeys(&paste);
    return window.exec();
}
