#pragma once

#include <QString>

#include <functional>

namespace platform {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    QString prompt;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    // The title shown: the caller's, or the application title when it passed none.
    QString title;
};

// Every message box of the program goes through here. An empty title shows the application
// title. A responder, when one is installed, answers it; else the presenter shows it; without
// either (no windows) the box goes to standard error and answers as its close box would.
MsgAnswer MsgBox(const QString& prompt, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::None, const QString& title = QString());

// What a box answers when it is closed without a choice: OK, No, Abort or Cancel.
MsgAnswer CloseBoxAnswer(MsgButtons buttons);

const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);

using MessageBoxResponder = std::function<MsgAnswer(const MessageBoxRequest&)>;

// How boxes are shown for real; see MessageBoxWindow.h for the windowed one.
void SetMessageBoxPresenter(MessageBoxResponder presenter);

// While alive, every box is handed to the responder instead of being shown.
class ScopedMessageBoxResponder {
public:
    explicit ScopedMessageBoxResponder(MessageBoxResponder responder);
    ~ScopedMessageBoxResponder();
    ScopedMessageBoxResponder(const ScopedMessageBoxResponder&) = delete;
    ScopedMessageBoxResponder& operator=(const ScopedMessageBoxResponder&) = delete;

private:
    MessageBoxResponder previous_;
};

}  // namespace platform
