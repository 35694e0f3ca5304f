#pragma once

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "platform/ui/ImageList.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/Toolbar.h"

// The "Password Accounts" screen's controls as designed, each named as the screen's code knows
// it: the list side above, the account editor below it (covered while closed), Cancel and OK.
// A dialog, so that Esc presses the button the screen has chosen for it.
class frmPassAccountsWindow final : public QDialog {
public:
    frmPassAccountsWindow();

    // What the notes box holds, its line breaks as CR LF; and the other way.
    [[nodiscard]] QString NotesText() const;
    void SetNotesText(const QString& notes);

    // Fills a box with a stored value, whole: where the value is longer than the box allows,
    // the box's limit becomes the value's length until ResetLimits, so that what the user did
    // not change is saved as it was read.
    void ShowWhole(QLineEdit& box, const QString& value);
    void ShowNotesWhole(const QString& notes);
    // The boxes' designed limits again, for a new account.
    void ResetLimits();

    // The button Esc presses; nothing while it is disabled.
    void SetEscapeButton(QPushButton& button) { escapeButton_ = &button; }
    [[nodiscard]] QPushButton* EscapeButton() const { return escapeButton_; }

    // The list frame's heights with the editor closed and open; the list's heights with them.
    static constexpr int kFrameHeightClosed = 6255;
    static constexpr int kFrameHeightOpen = 3855;
    static constexpr int kListHeightClosed = 5295;
    static constexpr int kListHeightOpen = 2895;
    void SetListSideHeights(int frameTwips, int listTwips);

    platform::ImageList imglstLvwOptions{this};

    QGroupBox framAccount{this};
    QGroupBox framPassAccounts{this};
    platform::Toolbar tbarPassAcc{&framPassAccounts};
    platform::ReportList lvwPassAccouts{&framPassAccounts};

    QLabel lblName{&framAccount};
    QLineEdit txtName{&framAccount};
    QLabel lblURL{&framAccount};
    QPushButton cmdShellExecURL{&framAccount};
    QLineEdit txtURL{&framAccount};
    QGroupBox framNotes{&framAccount};
    QPlainTextEdit txtNotes{&framNotes};
    QLabel lblUserName{&framAccount};
    QPushButton cmdClipBoardUserName{&framAccount};
    QLineEdit txtUserName{&framAccount};
    QLabel lblPassword{&framAccount};
    QPushButton cmdClipBoardPassword{&framAccount};
    QLineEdit txtPassword{&framAccount};
    QGroupBox framAccountCommand{&framAccount};
    QPushButton cmdCloseAcount{&framAccountCommand};
    QPushButton cmdSaveAccount{&framAccountCommand};

    QPushButton cmdCancel{this};
    QLabel lblCancelToolTip{this};
    QPushButton cmdOK{this};
    QLabel lblOKToolTip{this};

    QMenu PopUpmnuPA{this};
    QAction* mnuEditPA = nullptr;
    QAction* mnuDeletePA = nullptr;
    QAction* mnuSelectAllPA = nullptr;

    // The notes box's limit, counted with its line breaks as CR LF.
    static constexpr int kNotesLength = 2000;

protected:
    void reject() override;

private:
    void limitNotes();

    QPointer<QPushButton> escapeButton_;
    int notesLimit_ = kNotesLength;
};
