#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace platform {
namespace {

struct MessageBoxState {
    QString applicationTitle = QStringLiteral("Arkelo");
    MessageBoxResponder responder;
};

MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}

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
        default:
            return MsgAnswer::OK;
    }
}

// What closing the box without a choice answers.
MsgAnswer escapeAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return MsgAnswer::OK;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        default:
            return MsgAnswer::Cancel;
    }
}

}  // namespace

MsgAnswer MsgBox(const QString& prompt, MsgButtons buttons, MsgIcon icon, const QString& title) {
    const MessageBoxRequest request{prompt, buttons, icon,
                                    title.isEmpty() ? state().applicationTitle : title};
    if (state().responder) {
        return state().responder(request);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No windows can be shown: say it on the terminal instead of losing it.
        std::fprintf(stderr, "%s\n%s\n", qPrintable(request.title), qPrintable(request.prompt));
        return escapeAnswer(buttons);
    }
    QMessageBox box(standardIcon(icon), request.title, prompt, standardButtons(buttons));
    return answerOf(box.exec());
}

const QString& ApplicationTitle() {
    return state().applicationTitle;
}

void SetApplicationTitle(const QString& title) {
    state().applicationTitle = title;
}

ScopedMessageBoxResponder::ScopedMessageBoxResponder(MessageBoxResponder responder)
    : previous_(std::exchange(state().responder, std::move(responder))) {}

ScopedMessageBoxResponder::~ScopedMessageBoxResponder() {
    state().responder = std::move(previous_);
}

}  // namespace platform
