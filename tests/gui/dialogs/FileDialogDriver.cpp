/*
 * Drives file dialogs in tests by polling for them. The constructor starts a 10 ms timer that
 * looks for a visible top-level QFileDialog. On the first hit the timer stops, the dialog is
 * marked as seen and passed to the stored action, and the dialog is rejected and flagged if the
 * action left it open. Because the timer fires while the code under test sits in the dialog's
 * modal loop, the action acts like a live user. The static helpers type a name and press accept,
 * reject, or read the name box.
 */
#include "FileDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>

#include <utility>

namespace {

// Returns the first visible QFileDialog among the top-level widgets, or null; hidden dialogs are
// passed over.
QFileDialog* visibleFileDialog() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

NextFileDialog::NextFileDialog(std::function<void(QFileDialog&)> action)
    : action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(10);
}

void NextFileDialog::poll() {
    QFileDialog* dialog = visibleFileDialog();
    if (dialog == nullptr) {
        return;
    }
    // Stopping before the action runs means a nested event loop inside the action cannot re-enter
    // poll and act on the same dialog a second time.
    timer_.stop();
    seen_ = true;
    action_(*dialog);
    // A dialog still visible here would keep its modal loop running, so rejecting it lets the test
    // return instead of hanging.
    if (dialog->isVisible()) {
        leftOpen_ = true;
        dialog->reject();
    }
}

void NextFileDialog::choose(QFileDialog& dialog, const QString& file) {
    // Typing into the name box, found by object name, is preferred; selectFile is the fallback
    // when no such child exists.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name != nullptr) {
        name->setText(file);
    } else {
        dialog.selectFile(file);
    }
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons != nullptr) {
        const auto candidates = buttons->buttons();
        // The first accept-role button is clicked so the dialog runs its own accept checks, such
        // as a replace prompt; accept is invoked directly only when no such button is found.
        for (QAbstractButton* button : candidates) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                button->click();
                return;
            }
        }
    }
    QMetaObject::invokeMethod(&dialog, "accept");
}

void NextFileDialog::cancel(QFileDialog& dialog) {
    dialog.reject();
}

QString NextFileDialog::shownFileName(const QFileDialog& dialog) {
    const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Empty when the name box is not found.
    return name != nullptr ? name->text() : QString();
}
