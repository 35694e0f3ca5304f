/*
 * Keeps the bar's text panels in panels_ in the order they were added, so panel n is element n -
 * 1, and every accessor goes through panel(), which checks the number first. The constructor adds
 * panel 1, so a bar never has zero panels.
 */
#include "platform/ui/StatusBar.h"

#include <QLabel>

#include <memory>

#include "platform/ui/ControlErrors.h"

namespace platform {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    AddPanel();
}

int StatusBar::AddPanel() {
    // The bar owns its panels as child widgets.
    auto label = std::make_unique<QLabel>(this);
    label->setObjectName(QStringLiteral("Panel%1").arg(PanelCount() + 1));
    // Stretch 1 lets the panels share the bar's width between them.
    addWidget(label.get(), 1);
    panels_.push_back(label.release());
    return PanelCount();
}

QLabel* StatusBar::panel(int index) const {
    // Only 1 to PanelCount() passes; any other number raises before the vector is indexed.
    if (index < 1 || index > PanelCount()) {
        ControlError::RaiseIndexOutOfBounds(objectName(), index);
    }
    return panels_[static_cast<std::size_t>(index - 1)];
}

QString StatusBar::PanelText(int index) const {
    return panel(index)->text();
}

void StatusBar::SetPanelText(int index, const QString& text) {
    panel(index)->setText(text);
}

QString StatusBar::PanelToolTip(int index) const {
    return panel(index)->toolTip();
}

void StatusBar::SetPanelToolTip(int index, const QString& toolTip) {
    panel(index)->setToolTip(toolTip);
}

}  // namespace platform
