/*
 * Thin helpers over the application clipboard. They put text on it, check whether the text still
 * there is this program's, and empty it.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {
namespace {

// Without a window system the program is the clipboard's only user.
bool ownsClipboard(const QClipboard& clipboard) {
    return clipboard.ownsClipboard() ||
           QGuiApplication::platformName() == QLatin1String("offscreen");
}

}  // namespace

void PutClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is emptied before the new text is set.
    clipboard->clear();
    clipboard->setText(text);
}

bool OwnsClipboardText(const QString& text) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Ownership alone is not enough: the text must also match, so a different text this program
    // put later does not count.
    return ownsClipboard(*clipboard) && clipboard->text() == text;
}

void ClearClipboard() {
    QGuiApplication::clipboard()->clear();
}

}  // namespace platform
