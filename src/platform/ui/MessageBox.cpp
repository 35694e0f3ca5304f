/*
 * Routes every message box through one shared state holding the application title, a temporary
 * responder and the real presenter. MsgBox fills in the title, then asks the responder, then the
 * presenter, and otherwise writes to standard error, in that order. ScopedMessageBoxResponder
 * swaps its responder in on construction and puts the previous one back on destruction, so nested
 * scopes unwind in reverse order.
 */
#include "platform/ui/MessageBox.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

struct MessageBoxState {
    QString applicationTitle = QStringLiteral("Arkelo");
    MessageBoxResponder responder;
    MessageBoxResponder presenter;
};

// Built on first use, so a static initialiser elsewhere that shows a box still finds it ready.
MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}

}  // namespace

MsgAnswer CloseBoxAnswer(MsgButtons buttons) {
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

MsgAnswer MsgBox(const QString& prompt, MsgButtons buttons, MsgIcon icon, const QString& title) {
    const MessageBoxRequest request{prompt, buttons, icon,
                                    title.isEmpty() ? state().applicationTitle : title};
    if (state().responder) {
        return state().responder(request);
    }
    if (state().presenter) {
        return state().presenter(request);
    }
    // No windows can be shown: say it on the terminal instead of losing it.
    std::fprintf(stderr, "%s\n%s\n", qPrintable(request.title), qPrintable(request.prompt));
    return CloseBoxAnswer(buttons);
}

void SetMessageBoxPresenter(MessageBoxResponder presenter) {
    state().presenter = std::move(presenter);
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
