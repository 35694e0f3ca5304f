/*
 * Builds a modal chooser that lists the given applications by name in the vector's order, so the
 * chosen row is also the index into that vector. The OK button stays disabled until a row is
 * current. Activating a row or pressing OK accepts, and Cancel rejects. chooseApplication shows
 * the dialog over the owner's top-level window and maps the accepted row back to a copy of the
 * entry.
 */
#include "platform/ui/OpenWithDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace platform {
namespace {

// The parts are members, so they go before the dialog they sit in.
class OpenWithDialog final : public QDialog {
public:
    OpenWithDialog(QWidget* parent, const QString& file,
                   const std::vector<DesktopEntry>& applications)
        : QDialog(parent),
          prompt_(QStringLiteral("Choose the program you want to use to open this file:\n") +
                  QFileInfo(file).fileName()),
          buttons_(QDialogButtonBox::Ok | QDialogButtonBox::Cancel) {
        setObjectName(QStringLiteral("dlgOpenWith"));
        setWindowTitle(QStringLiteral("Open With"));
        prompt_.setWordWrap(true);
        list_.setObjectName(QStringLiteral("lstPrograms"));
        for (const DesktopEntry& application : applications) {
            list_.addItem(application.name);
        }
        layout_.addWidget(&prompt_);
        layout_.addWidget(&list_);
        layout_.addWidget(&buttons_);

        QPushButton* ok = buttons_.button(QDialogButtonBox::Ok);
        ok->setEnabled(false);
        connect(&list_, &QListWidget::currentRowChanged, ok,
                [ok](int row) { ok->setEnabled(row >= 0); });
        connect(&list_, &QListWidget::itemActivated, this, &QDialog::accept);
        connect(&buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(&buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    [[nodiscard]] int chosenRow() const { return list_.currentRow(); }

private:
    // Passing this installs the layout on the dialog; the widgets added to it then get the dialog
    // as their parent.
    QVBoxLayout layout_{this};
    QLabel prompt_;
    QListWidget list_;
    QDialogButtonBox buttons_;
};

}  // namespace

std::optional<DesktopEntry> chooseApplication(qint64 ownerWindow, const QString& file,
                                              const std::vector<DesktopEntry>& applications) {
    // Widgets need a QApplication; a console-only QCoreApplication, or no application at all,
    // means no dialog can be shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    // The owner is looked up by its native window id; values of 0 and below, like the -1 for none,
    // leave the dialog without a parent.
    QWidget* owner = ownerWindow > 0 ? QWidget::find(static_cast<WId>(ownerWindow)) : nullptr;
    OpenWithDialog dialog(owner != nullptr ? owner->window() : nullptr, file, applications);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const int row = dialog.chosenRow();
    // Guards against a row that has no entry, such as -1 when nothing is current.
    if (row < 0 || static_cast<std::size_t>(row) >= applications.size()) {
        return std::nullopt;
    }
    return applications[static_cast<std::size_t>(row)];
}

}  // namespace platform
