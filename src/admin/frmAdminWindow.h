#pragma once

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>

#include "platform/ui/ImageList.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Toolbar.h"

// The "Administration Screen"'s controls as designed, each named as the screen's code knows it.
// A dialog, so that Esc presses the button the screen chose for it.
class frmAdminWindow final : public QDialog {
public:
    frmAdminWindow();

    // What Esc presses; nothing until the screen sets it.
    std::function<void()> onEscape;

    QGroupBox framUser{this};
    QLabel lbFirstlName{&framUser};
    QLabel lblLastName{&framUser};
    QLabel lblPassword{&framUser};
    QLineEdit txtFirstName{&framUser};
    QLineEdit txtLastName{&framUser};
    QLineEdit txtPassword{&framUser};
    QLabel lblUserName{&framUser};
    QPushButton cmdClose{&framUser};
    QPushButton cmdSave{&framUser};

    // After the editor frame, which it covers in list mode.
    QGroupBox framPassUsers{this};
    platform::Toolbar tbarAdmin{&framPassUsers};
    platform::ReportList lvwUsers{&framPassUsers};

    QPushButton cmdCancel{this};
    QPushButton cmdDelAll{this};
    QPushButton cmdExportAll{this};
    QPushButton cmdOK{this};

    platform::ImageList imglstLvwOptions{this};
    QMenu PopUpmnuUser{this};
    QAction mnuEditUser{QStringLiteral("&Edit"), this};
    QAction mnuDeleteUser{QStringLiteral("&Delete"), this};
    QAction mnuSelectAllUser{QStringLiteral("&Select All"), this};

protected:
    void reject() override {
        if (onEscape) {
            onEscape();
        }
    }
};
