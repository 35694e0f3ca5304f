#pragma once

#include <QStatusBar>
#include <QString>

#include <vector>

class QLabel;

namespace platform {

// A status bar of text panels, numbered from 1; it starts with one panel. A number without a
// panel raises an AppError.
class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    int AddPanel();
    [[nodiscard]] int PanelCount() const { return static_cast<int>(panels_.size()); }
    [[nodiscard]] QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    [[nodiscard]] QString PanelToolTip(int index) const;
    void SetPanelToolTip(int index, const QString& toolTip);

private:
    [[nodiscard]] QLabel* panel(int index) const;

    std::vector<QLabel*> panels_;
};

}  // namespace platform
