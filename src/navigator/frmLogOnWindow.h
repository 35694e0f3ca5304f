#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "navigator/frmLogOn.h"

// A text box that tells its window when it takes the focus.
class GotFocusLineEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> GotFocus;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// The log-on window's controls as designed. A dialog, so that Enter presses the default button;
// without a cancel button Esc does nothing.
class frmLogOn::LogOnWindow final : public QDialog {
public:
    LogOnWindow();

    QGroupBox framLogOnInfo{this};
    // The control array lblLogOn(0) and lblLogOn(1), made before the boxes so that the boxes
    // cover the ends of their dotted captions.
    QLabel lblLogOn0{&framLogOnInfo};
    QLabel lblLogOn1{&framLogOnInfo};
    GotFocusLineEdit txtUserName{&framLogOnInfo};
    GotFocusLineEdit txtPass{&framLogOnInfo};
    QPushButton cmdEnterPass{&framLogOnInfo};
    QPushButton cmdAddNewUser{this};
    QPushButton cmdOK{this};

protected:
    void reject() override {}
};
