#include "admin/frmPreferences.h"

#include <QWidget>

frmPreferences::frmPreferences() : Form(QStringLiteral("frmPreferences")) {}

frmPreferences::~frmPreferences() = default;

std::unique_ptr<QWidget> frmPreferences::CreateWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Preferences"));
    return window;
}

void frmPreferences::Form_Load() {}
void frmPreferences::Form_Unload() {}
void frmPreferences::LoadControls() {}
void frmPreferences::LoadPref() {}
void frmPreferences::LoadNavPref() {}
void frmPreferences::EnterPass(bool* /*pbFlagCancel*/) {}
