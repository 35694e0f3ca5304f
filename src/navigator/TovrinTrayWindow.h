#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "navigator/AccountTree.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"

// The Navigator's window as designed: a narrow white window with its button frame, the account
// tree, the status bar, its menus and image lists. No minimise and no maximise button.
class TovrinTrayWindow final : public QMainWindow {
public:
    TovrinTrayWindow();

private:
    void AddButtons();

    // First, so that the controls it holds go before it.
    QWidget central_;
    QVBoxLayout layout_;

public:
    QFrame framButtons;
    QPushButton cmdRefresh;
    QPushButton cmdPassAccounts;
    QPushButton cmdFind;
    QPushButton cmdClearClip;
    QComboBox cboPassLen;
    QCheckBox chkViewPass;
    QPushButton cmdGenPass;
    QPushButton cmdClearClipIcon;
    platform::TreeView CommandTree;
    platform::StatusBar APPStatBar;
    platform::ImageList imgList;
    platform::ImageList imgExplor;
    platform::ImageList imgMess;
    QMenu mnuFile;
    QAction mnuAdmin;
    QAction BarAdmin;
    QAction mnuPassAccounts;
    QAction mnuPref;
    QAction BarPreferences;
    QAction mnuHideAll;
    QMenu mnuAbout;
    QAction mnuAboutApplication;

    // The tree's nodes with the commands they run.
    AccountTree accountTree{CommandTree};
    // The tree's pop-up menu "PopPA", shown only as a pop-up.
    QMenu mnuPOPPA;
    QAction mnuAddPAAccount;
    QAction mnuEditPAAccount;
    QAction BarChangePass;
    QAction mnuChangePassPAAccount;
};
