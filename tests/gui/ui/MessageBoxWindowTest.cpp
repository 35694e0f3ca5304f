// Message boxes as real windows: what a box answers when the program hides it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageBoxWindow.h"

namespace {

// The open box, once it is shown.
QMessageBox* openBox() {
    // The first visible QMessageBox among the top-level windows; hidden ones are skipped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Shows a real box and acts on it from inside its wait; a box the act leaves open is answered
// with its first button after a while, so that a failing test ends.
platform::MsgAnswer showAndAct(platform::MsgButtons buttons,
                               const std::function<void(QMessageBox&)>& act) {
    // A null responder for this scope, so the MsgBox below shows its real window.
    const platform::ScopedMessageBoxResponder noResponder(nullptr);
    QTimer poll;
    int polls = 0;
    // Runs every 10 ms from inside MsgBox's wait; polls that find no box return before being
    // counted.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = openBox();
        if (box == nullptr) {
            return;
        }
        // The act runs once, on the first poll that finds the box; more than 200 polls later
        // (about 2 s) the first button is clicked.
        if (polls++ == 0) {
            act(*box);
        } else if (polls > 200) {
            box->buttons().first()->click();
        }
    });
    poll.start(10);
    // Blocks until the box is answered and returns that answer.
    return platform::MsgBox(QStringLiteral("Go on?"), buttons, platform::MsgIcon::Question,
                            QStringLiteral("Question"));
}

struct HideCase {
    platform::MsgButtons buttons;
    platform::MsgAnswer answer;
};

// Both the library's HideMessageBoxes and a plain QWidget::hide must give the close box's answer:
// OK alone gives OK, Cancel when there is one, No for YesNo and Abort for AbortRetryIgnore.
TEST(MessageBoxWindow, ABoxTheProgramHidesAnswersAsItsCloseBoxWould) {
    const std::vector<HideCase> cases = {
        {platform::MsgButtons::OK, platform::MsgAnswer::OK},
        {platform::MsgButtons::OKCancel, platform::MsgAnswer::Cancel},
        {platform::MsgButtons::YesNo, platform::MsgAnswer::No},
        {platform::MsgButtons::YesNoCancel, platform::MsgAnswer::Cancel},
        {platform::MsgButtons::RetryCancel, platform::MsgAnswer::Cancel},
        {platform::MsgButtons::AbortRetryIgnore, platform::MsgAnswer::Abort},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        EXPECT_EQ(showAndAct(c.buttons, [](QMessageBox&) { platform::HideMessageBoxes(); }),
                  c.answer);
        EXPECT_EQ(showAndAct(c.buttons, [](QMessageBox& box) { box.hide(); }), c.answer)
            << "hidden some other way";
        // Every box is gone once its answer is in.
        EXPECT_EQ(openBox(), nullptr);
    }
}

TEST(MessageBoxWindow, AButtonClickedStillAnswersItsOwnChoice) {
    // Builds an act that clicks the box's button of the given standard kind.
    const auto clickButton = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox& box) { box.button(which)->click(); };
    };
    EXPECT_EQ(showAndAct(platform::MsgButtons::OKCancel, clickButton(QMessageBox::Ok)),
              platform::MsgAnswer::OK);
    EXPECT_EQ(showAndAct(platform::MsgButtons::YesNo, clickButton(QMessageBox::Yes)),
              platform::MsgAnswer::Yes);
    EXPECT_EQ(showAndAct(platform::MsgButtons::AbortRetryIgnore, clickButton(QMessageBox::Retry)),
              platform::MsgAnswer::Retry);
}

TEST(MessageBoxWindow, HidingWithNoBoxOpenDoesNothing) {
    EXPECT_NO_THROW(platform::HideMessageBoxes());
}

}  // namespace
