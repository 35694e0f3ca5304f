#include "navigator/frmLogOn.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

frmLogOn::frmLogOn() : Form(QStringLiteral("frmLogOn")) {}

frmLogOn::~frmLogOn() = default;

QLineEdit* frmLogOn::txtUserName() const {
    return Window() ? Window()->findChild<QLineEdit*>(QStringLiteral("txtUserName")) : nullptr;
}

QLineEdit* frmLogOn::txtPass() const {
    return Window() ? Window()->findChild<QLineEdit*>(QStringLiteral("txtPass")) : nullptr;
}

QPushButton* frmLogOn::cmdAddNewUser() const {
    return Window() ? Window()->findChild<QPushButton*>(QStringLiteral("cmdAddNewUser")) : nullptr;
}

std::unique_ptr<QWidget> frmLogOn::CreateWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Log On (Arkelo)"));
    auto* user = new QLineEdit(window.get());  // owned by the window
    user->setObjectName(QStringLiteral("txtUserName"));
    auto* pass = new QLineEdit(window.get());
    pass->setObjectName(QStringLiteral("txtPass"));
    auto* add = new QPushButton(QStringLiteral("&Add New User"), window.get());
    add->setObjectName(QStringLiteral("cmdAddNewUser"));
    return window;
}

void frmLogOn::Form_Load() {}

bool frmLogOn::Form_QueryUnload(platform::UnloadMode /*mode*/) { return true; }
