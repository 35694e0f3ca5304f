/*
 * Puts three unrelated Qt text-box classes behind one interface. The constructor casts the widget
 * once and keeps whichever pointer matches. Each method then branches on that pointer: the line
 * edit first, then the plain box, then the rich box.
 */
#include "core/TextBoxAccess.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

#include "platform/error/AppError.h"

namespace {

// The error number raised when the widget holds no text, with the widget's object name given as
// the source.
constexpr qint32 kNotSupported = 438;

// Puts the caret of a many-line box at `position` (kept within its text), selecting nothing.
template <class Box>
void placeCaret(Box& box, int position) {
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(std::clamp(position, 0, static_cast<int>(box.toPlainText().size())));
    box.setTextCursor(cursor);
}

// Sets the anchor at `start`, then moves to `start + length` keeping that anchor, so a negative
// length selects backwards. Both ends are clamped to the text: start 8 with length 5 in a
// 10-character text selects 8..10.
template <class Box>
void selectRange(Box& box, int start, int length) {
    const int size = static_cast<int>(box.toPlainText().size());
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(std::clamp(start, 0, size));
    cursor.setPosition(std::clamp(start + length, 0, size), QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

}  // namespace

TextBoxAccess::TextBoxAccess(QWidget* widget) {
    if (widget == nullptr) {
        throw AppError(ErrNum::ObjectRequired, QString(),
                       QStringLiteral("Object required: there is no text box"));
    }
    line_ = qobject_cast<QLineEdit*>(widget);
    plain_ = qobject_cast<QPlainTextEdit*>(widget);
    rich_ = qobject_cast<QTextEdit*>(widget);
    if (line_ == nullptr && plain_ == nullptr && rich_ == nullptr) {
        throw AppError(kNotSupported, widget->objectName(),
                       QStringLiteral("Object doesn't support this property or method: \"") +
                           widget->objectName() + QStringLiteral("\" holds no text"));
    }
}

QString TextBoxAccess::text() const {
    if (line_ != nullptr) {
        return line_->text();
    }
    return plain_ != nullptr ? plain_->toPlainText() : rich_->toPlainText();
}

int TextBoxAccess::caret() const {
    if (line_ != nullptr) {
        return line_->cursorPosition();
    }
    return plain_ != nullptr ? plain_->textCursor().position() : rich_->textCursor().position();
}

// Each branch clamps the caret against the text it has just set. For example, caret 12 after
// setting "abc" lands at 3.
void TextBoxAccess::replaceText(const QString& text, int caret) {
    if (line_ != nullptr) {
        line_->setText(text);
        line_->setCursorPosition(std::clamp(caret, 0, static_cast<int>(line_->text().size())));
    } else if (plain_ != nullptr) {
        plain_->setPlainText(text);
        placeCaret(*plain_, caret);
    } else {
        rich_->setPlainText(text);
        placeCaret(*rich_, caret);
    }
}

void TextBoxAccess::select(int start, int length) {
    if (line_ != nullptr) {
        line_->setSelection(start, length);
    } else if (plain_ != nullptr) {
        selectRange(*plain_, start, length);
    } else {
        selectRange(*rich_, start, length);
    }
}
