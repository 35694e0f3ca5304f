// A log-on window of another program (PasteTargetWindow) that reads the clipboard as the common
// toolkits and browsers do: at every change of the clipboard's owner, again at its Ctrl+V, and
// once more a while after it, pasting what that last read got into the edit that had the focus
// at the Ctrl+V. Under Wayland (QT_QPA_PLATFORM=wayland) it reads through the compositor's data
// control, slowly, and reads again from the new owner what it had not read whole when the owner
// changed. Arguments: its caption, and how many milliseconds after a Ctrl+V the last read comes.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "PasteTargetWindow.h"
#include "ToolkitReads.h"

namespace {

class ReadsAtEveryTurn final : public QObject {
public:
    ReadsAtEveryTurn(ToolkitReads& reads, int lateMs) : reads_(reads), lateMs_(lateMs) {
        // A new owner's text is read at once, as for a paste button's state.
        reads_.onOwnerChanged([this] { reads_.read([](const QByteArray& /*text*/) {}); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsPasteKey(event)) {
            return false;
        }
        QPointer<QLineEdit> edit(static_cast<QLineEdit*>(watched));
        reads_.read([](const QByteArray& /*text*/) {});
        QTimer::singleShot(lateMs_, this, [this, edit] {
            reads_.read([edit](const QByteArray& text) {
                if (edit) {
                    edit->insert(QString::fromUtf8(text));
                }
            });
        });
        return true;
    }

private:
    ToolkitReads& reads_;
    int lateMs_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
    const std::unique_ptr<ToolkitReads> reads = wayland ? WaylandReads() : X11Reads();
    if (!reads) {
        std::fputs("no data control\n", stdout);
        return 1;
    }
    PasteTargetWindow window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    ReadsAtEveryTurn paste(*reads, argc > 2 ? QByteArray(argv[2]).toInt() : 0);
    window.filterKeys(&paste);
    return window.exec();
}
