#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <vector>

class QAction;

#include "platform/ui/ImageList.h"

namespace platform {

// A button bar whose buttons are numbered from 1, separators counted in the numbering.
// A number without a button raises an AppError. Each button shows its small picture with its
// caption beside it.
class Toolbar : public QToolBar {
    Q_OBJECT

public:
    explicit Toolbar(QWidget* parent = nullptr);

    // Each answers the new button's number. `image` is a picture number of the image list
    // (0 for none).
    int AddButton(const QString& caption, int image = 0, const QString& toolTip = QString());
    int AddSeparator();
    [[nodiscard]] int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    [[nodiscard]] bool IsSeparator(int index) const;

    [[nodiscard]] QString ButtonCaption(int index) const;
    void SetButtonCaption(int index, const QString& caption);
    [[nodiscard]] bool ButtonEnabled(int index) const;
    void SetButtonEnabled(int index, bool enabled);
    [[nodiscard]] QString ButtonToolTip(int index) const;
    void SetButtonToolTip(int index, const QString& toolTip);
    [[nodiscard]] int ButtonImage(int index) const;
    void SetButtonImage(int index, int image);
    // The button's widget, for tests and pop-up placement; nullptr for a separator.
    [[nodiscard]] QWidget* ButtonWidget(int index) const;

    void SetImageList(const ImageList* images);

Q_SIGNALS:
    // The clicked button's number.
    void ButtonClick(int index);

private:
    struct Button {
        QAction* action = nullptr;
        int image = 0;
    };
    [[nodiscard]] const Button& button(int index) const;
    Button& button(int index);
    void showImage(const Button& button) const;
    void refreshImages();

    std::vector<Button> buttons_;
    QPointer<const ImageList> images_;
    QMetaObject::Connection imagesChanged_;
};

}  // namespace platform
