/*
 * Installs a presenter that shows each request as a modal QMessageBox, and maps buttons, icon and
 * answer between the program's enums and Qt's. While a box runs it is listed in openBoxes, so
 * HideMessageBoxes can reach boxes nested inside one another's event loops. The presenter takes
 * the box off the list when exec returns.
 */
#include "platform/ui/MessageBoxWindow.h"

#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "platform/ui/MessageBox.h"

namespace platform {
namespace {

QMessageBox::StandardButtons standardButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return QMessageBox::Ok;
        case MsgButtons::OKCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum; falls back to a single OK button.
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer answerOf(int button) {
    switch (button) {
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Abort:
            return MsgAnswer::Abort;
        case QMessageBox::Retry:
            return MsgAnswer::Retry;
        case QMessageBox::Ignore:
            return MsgAnswer::Ignore;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        // QMessageBox::Ok and any button not listed above answer OK.
        default:
            return MsgAnswer::OK;
    }
}

// The boxes open now, innermost last.
std::vector<QPointer<QMessageBox>>& openBoxes() {
    // QPointer entries turn null when their box is destroyed, so a stale entry reads as null
    // instead of a freed box.
    static std::vector<QPointer<QMessageBox>> boxes;
    return boxes;
}

}  // namespace

void ShowMessageBoxesInWindows() {
    SetMessageBoxPresenter([](const MessageBoxRequest& request) {
        // The box lives on this stack frame for the whole exec, so its listed address stays valid
        // while it runs.
        QMessageBox box(standardIcon(request.icon), request.title, request.prompt,
                        standardButtons(request.buttons));
        openBoxes().emplace_back(&box);
        const int button = box.exec();
        auto& boxes = openBoxes();
        // Removed by address, not assumed to be last in the list.
        boxes.erase(std::remove(boxes.begin(), boxes.end(), &box), boxes.end());
        // Hidden by the program, the box ends without any button: nobody chose an answer.
        if (box.clickedButton() == nullptr) {
            return CloseBoxAnswer(request.buttons);
        }
        return answerOf(button);
    });
}

void HideMessageBoxes() {
    // Copied: a box that ends takes itself off the list.
    const std::vector<QPointer<QMessageBox>> boxes = openBoxes();
    for (const QPointer<QMessageBox>& box : boxes) {
        if (box) {
            box->hide();
        }
    }
}

}  // namespace platform
