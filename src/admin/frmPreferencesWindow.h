/*
 * Declares the Preferences dialog with its controls as members, each built with its parent as it
 * is declared. The group boxes come first so every child's parent already exists. Members are
 * destroyed in reverse order, children before parents, so each widget leaves its parent before
 * Qt's parent cleanup could delete it a second time. Labels stay private and are reached through
 * lblGlobalPref.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include <vector>

// The "Preferences" screen's controls as designed, each named as the screen's code knows it.
// A dialog, so that Enter presses OK and Esc presses Cancel.
class frmPreferencesWindow final : public QDialog {
public:
    frmPreferencesWindow();

    // The label group `lblGlobalPref`, by its design index (0 to 8 and 17).
    [[nodiscard]] QLabel& lblGlobalPref(int index);
    // All labels in the order placeLabel recorded them.
    [[nodiscard]] QList<QLabel*> lblGlobalPrefAll();

    QGroupBox framUser{this};
    QGroupBox framWebControlID{&framUser};
    QGroupBox framNavigator{&framUser};

    QLineEdit txtFName{&framUser};
    QLineEdit txtLName{&framUser};
    QLineEdit txtUserName{&framWebControlID};
    QPushButton cmdEnterPass{&framWebControlID};
    QLineEdit txtPass{&framWebControlID};
    QComboBox cboLockApp{&framWebControlID};
    QComboBox cboClearClipboard{&framWebControlID};
    QComboBox cboWeeksNotifyPwd{&framWebControlID};
    QComboBox cboSpecialChars{&framWebControlID};
    QCheckBox chkEnableLogonHint{&framWebControlID};
    QLineEdit txtLogonHintQuestion{&framWebControlID};
    QLineEdit txtLogonHintAnswer{&framWebControlID};

    QPushButton optAlignLeft{&framNavigator};
    QPushButton optAlignRight{&framNavigator};
    QCheckBox chkAlwaysOnTop{&framNavigator};

    QPushButton cmdOK{this};
    QPushButton cmdCancel{this};

protected:
    // Esc and the close button call reject. The base reject is not called, so the dialog closes
    // only if something connected to cmdCancel's click closes it.
    void reject() override { cmdCancel.click(); }

private:
    // Pairs a design index with a pointer to one of the member labels below; it does not own the
    // label.
    struct IndexedLabel {
        int index;
        QLabel* label;
    };
    void placeLabel(QLabel& label, int index, const QString& caption, int left, int top, int width);

    QLabel lblFName{&framUser};
    QLabel lblLName{&framUser};
    QLabel lblUserName{&framWebControlID};
    QLabel lblPass{&framWebControlID};
    QLabel lblLockApp{&framWebControlID};
    QLabel lblClearClipboard{&framWebControlID};
    QLabel lblWeeksNotifyPwd{&framWebControlID};
    QLabel lblSpecialChars{&framWebControlID};
    QLabel lblLogonHintQuestion{&framWebControlID};
    QLabel lblLogonHintAnswer{&framWebControlID};
    // Filled only by placeLabel while the constructor runs.
    std::vector<IndexedLabel> labels_;
};
