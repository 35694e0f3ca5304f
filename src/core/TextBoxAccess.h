#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// The text and caret of a text box of any kind the windows use: one line, plain or rich
// several lines.
class TextBoxAccess {
public:
    // Raises an AppError when `widget` is none or no text box.
    explicit TextBoxAccess(QWidget* widget);

    [[nodiscard]] QString text() const;
    [[nodiscard]] int caret() const;
    // Replaces the text; the caret goes back to `caret`, kept within the new text, and
    // nothing is selected.
    void replaceText(const QString& text, int caret);
    void select(int start, int length);

private:
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    QTextEdit* rich_ = nullptr;
};
