/*
 * Open and save dialogs built on a non-native QFileDialog subclass. showDialog fills the dialog
 * from a DialogDescription and makes it transient for the program window with the given native id.
 * It then installs a CentringHook that positions the dialog on its first Show, runs it modally,
 * and splits the first selected path into folder and name. PromptingFileDialog intercepts accept
 * to ask its file-not-found, create and overwrite questions through platform message boxes, as the
 * flags call for. trapped reshapes errors into the five-line form under ClassName and a heading,
 * while errors from centring wait in the hook until exec returns.
 */
#include "core/modCommonDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/ErrorShapes.h"
#include "core/FileDialogFilter.h"
#include "core/clsUtil.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

namespace modCommonDlg {
namespace {

template <class Body>
auto trapped(const char* heading, Body&& body) {
    return ErrorShapes::reraising(std::forward<Body>(body), [heading](const AppError& e) {
        return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(), QString::fromUtf8(heading));
    });
}

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// Centring moves the dialog only; its size stays as it is.
void WinProcCenterScreen(QWidget& dialog) {
    trapped("Private Function WinProcCenterScreen", [&] {
        // Twips divided by twips per pixel give pixels. Example: 19200 twips at 15 per pixel is
        // 1280 px, so a 400 px wide frame is placed at x = 640 - 200 = 440.
        const double screenWidth = platform::ScreenWidthTwips() / platform::TwipsPerPixelX();
        const double screenHeight = platform::ScreenHeightTwips() / platform::TwipsPerPixelY();
        const QRect frame = dialog.frameGeometry();
        dialog.move(rounded(screenWidth / 2.0 - frame.width() / 2.0),
                    rounded(screenHeight / 2.0 - frame.height() / 2.0));
    });
}

void WinProcCenterForm(QWidget& dialog, const QWidget& owner) {
    trapped("Private Function WinProcCenterForm", [&] {
        const QRect area = owner.frameGeometry();
        const QRect frame = dialog.frameGeometry();
        // Example: an owner at left 100 and 800 wide with a 400 px dialog gives x = 100 + 400 -
        // 200 = 300. The result is not clamped to the screen.
        dialog.move(rounded(area.left() + area.width() / 2.0 - frame.width() / 2.0),
                    rounded(area.top() + area.height() / 2.0 - frame.height() / 2.0));
    });
}

// Centres the dialog when it is first shown, before it appears, and then lets go of it. An error
// cannot travel through Qt's event dispatch, so it is kept for the caller of the dialog.
class CentringHook final : public QObject {
public:
    CentringHook(QWidget& dialog, QWidget* owner) : dialog_(dialog), owner_(owner) {
        // The filter watches only the dialog; it stays installed until the first Show event
        // arrives.
        dialog_.installEventFilter(this);
    }

    void rethrowIfFailed() const {
        if (error_) {
            throw *error_;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            // The filter removes itself on the first Show, so centring happens once and later
            // shows keep whatever position the dialog has then.
            dialog_.removeEventFilter(this);
            try {
                // The owner may have gone while the dialog was being prepared.
                if (owner_) {
                    WinProcCenterForm(dialog_, *owner_);
                } else {
                    WinProcCenterScreen(dialog_);
                }
            } catch (const AppError& e) {
                error_ = e;
            }
        }
        // Returning false lets the Show event go on to the dialog as usual.
        return false;
    }

private:
    QWidget& dialog_;
    QPointer<QWidget> owner_;
    // Only one error can be stored, because the filter runs its centring just once.
    std::optional<AppError> error_;
};

// Asks the questions the flags call for through the program's message boxes; Qt's own
// questions are switched off.
class PromptingFileDialog final : public QFileDialog {
public:
    PromptingFileDialog(qint32 flags, bool save) : flags_(flags), save_(save) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        // The symlink option follows OFN_NODEREFERENCELINKS, which the default open flags set and
        // the default save flags do not.
        setOption(QFileDialog::DontResolveSymlinks, (flags & OFN_NODEREFERENCELINKS) != 0);
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // AnyFile lets a name that does not exist be chosen, which leaves mayAccept to decide
        // about missing files.
        setFileMode(QFileDialog::AnyFile);
        setWindowModality(Qt::ApplicationModal);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        // Only the first selected file is checked; an empty selection goes straight to Qt's
        // accept.
        if (!files.isEmpty() && !mayAccept(files.first())) {
            return;
        }
        QFileDialog::accept();
    }

private:
    [[nodiscard]] bool mayAccept(const QString& file) const {
        const QFileInfo info(file);
        if (info.isDir()) {
            // Qt opens the folder instead of accepting it.
            return true;
        }
        const QString title = windowTitle();
        // OFN_FILEMUSTEXIST is checked before OFN_CREATEPROMPT and takes precedence. The default
        // open flags carry only the create prompt, so a missing name asks whether to create it. A
        // save dialog accepts a missing name without a question.
        if (!info.exists()) {
            if ((flags_ & OFN_FILEMUSTEXIST) != 0) {
                platform::MsgBox(file + QStringLiteral("\nFile not found.\nCheck the file name and "
                                                       "try again."),
                                 platform::MsgButtons::OK, platform::MsgIcon::Exclamation, title);
                return false;
            }
            if (!save_ && (flags_ & OFN_CREATEPROMPT) != 0) {
                return platform::MsgBox(file + QStringLiteral("\nThis file does not exist.\nDo "
                                                              "you want to create it?"),
                                        platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                                        title) == platform::MsgAnswer::Yes;
            }
            return true;
        }
        // An existing file is accepted without a question in an open dialog, and in a save dialog
        // without OFN_OVERWRITEPROMPT.
        if (save_ && (flags_ & OFN_OVERWRITEPROMPT) != 0) {
            return platform::MsgBox(info.fileName() + QStringLiteral(" already exists.\nDo you "
                                                                     "want to replace it?"),
                                    platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
                                    title) == platform::MsgAnswer::Yes;
        }
        return true;
    }

    qint32 flags_;
    bool save_;
};

// One of the program's windows by its native id; never creates a native window.
QWidget* windowOf(qint64 plHwnd) {
    if (plHwnd == 0) {
        return nullptr;
    }
    const auto windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(), [plHwnd](const QWidget* w) {
        // internalWinId is 0 for a widget with no native window, so such widgets never match a
        // non-zero id.
        return static_cast<qint64>(w->internalWinId()) == plHwnd;
    });
    return found != windows.end() ? *found : nullptr;
}

SelectedFile showDialog(const DialogDescription& description, qint64 plHwnd, bool pbCenterForm,
                        bool save) {
    // QFileDialog needs a QApplication, so a core-only application, or none at all, gets an
    // ObjectRequired error instead.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        throw AppError(ErrNum::ObjectRequired, QString(),
                       QStringLiteral("Object required: a file dialog needs the window system"));
    }
    // Example: a save dialog with flags 0 uses kDefaultSaveFlags, which include
    // OFN_OVERWRITEPROMPT, so replacing a file is asked about.
    const qint32 flags =
        description.flags != 0 ? description.flags : (save ? kDefaultSaveFlags : kDefaultOpenFlags);
    // Not a child of its owner: an owner unloaded while the dialog is open must not take the
    // dialog with it.
    PromptingFileDialog dialog(flags, save);
    if (!description.title.isEmpty()) {
        dialog.setWindowTitle(description.title);
    }
    // When the filter text yields no filters, Qt's default filter stays in place.
    if (const QStringList filters = FileDialogNameFilters(description.filter); !filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (QFileInfo(description.initialDir).isDir()) {
        dialog.setDirectory(description.initialDir);
    }
    if (!description.file.isEmpty()) {
        dialog.selectFile(description.file);
    }
    QWidget* owner = windowOf(plHwnd);
    if (owner != nullptr && owner->windowHandle() != nullptr) {
        // winId() creates the dialog's native window, so windowHandle() is non-null for
        // setTransientParent.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(owner->windowHandle());
    }
    // When pbCenterForm is false, or no owner was found, the hook centres the dialog on the
    // screen. The hook is declared after the dialog, so it is destroyed first.
    CentringHook hook(dialog, pbCenterForm ? owner : nullptr);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A centring error is raised before the result is read, even if the user accepted the dialog.
    hook.rethrowIfFailed();
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty() || files.first().isEmpty()) {
        // A default SelectedFile reports a cancel: no files, and bCanceled true.
        return {};
    }
    const QString& path = files.first();
    // Example: "/home/u/a.txt" gives a slash at index 7, so the folder is "/home/u/" and the name
    // is "a.txt". A path without '/' gives an empty folder and the whole path as the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    SelectedFile chosen;
    chosen.nFilesSelected = 1;
    chosen.sLastDirectory = path.left(slash + 1);
    chosen.sFiles = QStringList{path.mid(slash + 1)};
    chosen.bCanceled = false;
    return chosen;
}

}  // namespace

QString ClassName() {
    return QStringLiteral("modCommonDlg");
}

SelectedFile ShowOpen(const DialogDescription& description, qint64 plHwnd, bool pbCenterForm) {
    return trapped("Public Function ShowOpen",
                   [&] { return showDialog(description, plHwnd, pbCenterForm, false); });
}

SelectedFile ShowSave(const DialogDescription& description, qint64 plHwnd, bool pbCenterForm) {
    return trapped("Public Function ShowSave",
                   [&] { return showDialog(description, plHwnd, pbCenterForm, true); });
}

}  // namespace modCommonDlg
