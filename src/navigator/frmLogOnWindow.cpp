/*
 * Builds the log-on dialog's controls at fixed positions given in twips and converted to pixels,
 * all in 9.75-point Arial, and forwards the text boxes' focus events through a callback. The group
 * box holds both captions, both text boxes and the hint button, while Add New User and OK sit on
 * the dialog itself. The password box masks its input with asterisks and both boxes are capped in
 * length. The tab order runs user name, password, OK, Add New User, then the hint button.
 */
#include "navigator/frmLogOnWindow.h"

#include <QFont>
#include <QPalette>
#include <QStyle>

#include "platform/ui/DesignFont.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"

namespace {

// Most characters each box takes, applied through SetTextLimit.
constexpr int kUserNameLength = 20;
constexpr int kPasswordLength = 50;

QFont arial(bool bold) {
    return platform::DesignFont(QStringLiteral("Arial"), 9.75, bold);
}

}  // namespace

void GotFocusLineEdit::focusInEvent(QFocusEvent* event) {
    // The base handler runs first, so the box already holds the focus when the callback acts on
    // it.
    QLineEdit::focusInEvent(event);
    // An unset std::function would throw if called, so an unwired box just takes the focus.
    if (GotFocus) {
        GotFocus();
    }
}

frmLogOn::LogOnWindow::LogOnWindow() {
    // Only title, system menu and close box: there are no minimize or maximize buttons, and the
    // size is fixed below.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(platform::TwipsToPixelsX(5310), platform::TwipsToPixelsY(1935));
    setFont(arial(false));
    setWindowTitle(QStringLiteral("Log On (Arkelo)"));

    const QString boxTip = QStringLiteral(
        "Both User Name and Password are CaSe SeNsItIvE and may not be blank or have any "
        "leading or trailing spaces!");

    framLogOnInfo.setObjectName(QStringLiteral("framLogOnInfo"));
    framLogOnInfo.setTitle(QStringLiteral("Log On Information"));
    framLogOnInfo.setGeometry(platform::TwipsRect(120, 0, 5055, 1335));
    framLogOnInfo.setFont(arial(true));

    int index = 0;
    for (QLabel* label : {&lblLogOn0, &lblLogOn1}) {
        label->setObjectName(QStringLiteral("lblLogOn"));
        // The shared object name plus an Index of 0 and 1 lets the two labels be told apart as one
        // control array.
        label->setProperty("Index", index++);
        label->setFont(arial(false));
        // Plain text, so a caption is never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setToolTip(boxTip);
    }
    lblLogOn0.setText(QStringLiteral("User Name"));
    lblLogOn0.setGeometry(platform::TwipsRect(120, 480, 1380, 255));
    lblLogOn1.setText(QStringLiteral("Password"));
    lblLogOn1.setGeometry(platform::TwipsRect(120, 840, 1380, 255));

    txtUserName.setObjectName(QStringLiteral("txtUserName"));
    txtUserName.setGeometry(platform::TwipsRect(1560, 360, 2500, 375));
    platform::SetTextLimit(txtUserName, kUserNameLength);
    txtPass.setObjectName(QStringLiteral("txtPass"));
    txtPass.setGeometry(platform::TwipsRect(1560, 720, 2500, 375));
    platform::SetTextLimit(txtPass, kPasswordLength);
    txtPass.setEchoMode(QLineEdit::Password);
    txtPass.setStyleSheet(
        QStringLiteral("lineedit-password-character: %1").arg(QChar(u'*').unicode()));
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(&txtUserName), static_cast<QLineEdit*>(&txtPass)}) {
        box->setFont(arial(false));
        box->setToolTip(boxTip);
    }

    cmdEnterPass.setObjectName(QStringLiteral("cmdEnterPass"));
    cmdEnterPass.setGeometry(platform::TwipsRect(4200, 360, 735, 795));
    cmdEnterPass.setFont(arial(false));
    cmdEnterPass.setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    cmdEnterPass.setIconSize(QSize(platform::TwipsToPixelsX(480), platform::TwipsToPixelsY(480)));
    cmdEnterPass.setToolTip(QStringLiteral("User Name and Password Hint Question?"));
    QPalette white = cmdEnterPass.palette();
    white.setColor(QPalette::Button, Qt::white);
    cmdEnterPass.setPalette(white);
    // Without auto-fill the white Button colour in the palette would not be painted behind the
    // icon.
    cmdEnterPass.setAutoFillBackground(true);

    cmdAddNewUser.setObjectName(QStringLiteral("cmdAddNewUser"));
    cmdAddNewUser.setText(QStringLiteral("&Add New User"));
    cmdAddNewUser.setGeometry(platform::TwipsRect(120, 1440, 1575, 375));
    cmdOK.setObjectName(QStringLiteral("cmdOK"));
    cmdOK.setText(QStringLiteral("&Ok"));
    cmdOK.setGeometry(platform::TwipsRect(3720, 1440, 1455, 375));
    cmdOK.setDefault(true);

    setTabOrder(&txtUserName, &txtPass);
    setTabOrder(&txtPass, &cmdOK);
    setTabOrder(&cmdOK, &cmdAddNewUser);
    setTabOrder(&cmdAddNewUser, &cmdEnterPass);
    // This request only takes effect once the dialog is shown; the timer tick sets the focus
    // again.
    txtUserName.setFocus();
}
