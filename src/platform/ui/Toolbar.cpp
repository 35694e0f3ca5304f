/*
 * Keeps each entry's action and picture number in buttons_, separators included, so number n is
 * element n - 1 in bar order. showImage sets an action's icon from an optional ImageList.
 * SetImageList hooks the list's Changed signal, so every button is redrawn when the list changes.
 */
#include "platform/ui/Toolbar.h"

#include <QAction>

#include "platform/ui/ControlErrors.h"
#include "platform/ui/ImageList.h"

namespace platform {

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    // The bars are one small picture high (585 twips): a caption under its picture would be cut,
    // and large pictures would push the last buttons into an overflow menu.
    constexpr int kPictureSize = 16;
    setIconSize(QSize(kPictureSize, kPictureSize));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

int Toolbar::AddButton(const QString& caption, int image, const QString& toolTip) {
    QAction* action = addAction(caption);
    if (!toolTip.isEmpty()) {
        action->setToolTip(toolTip);
    }
    // The entry is pushed before the number is taken: on a bar of 2 entries the new button gets 3,
    // which the lambda keeps for ButtonClick.
    buttons_.push_back({action, image});
    const int index = ButtonCount();
    connect(action, &QAction::triggered, this, [this, index] { Q_EMIT ButtonClick(index); });
    showImage(buttons_.back());
    return index;
}

int Toolbar::AddSeparator() {
    // A separator takes a number too; its picture number stays 0 because showImage skips
    // separators.
    buttons_.push_back({addSeparator(), 0});
    return ButtonCount();
}

const Toolbar::Button& Toolbar::button(int index) const {
    if (index < 1 || index > ButtonCount()) {
        ControlError::RaiseIndexOutOfBounds(objectName(), index);
    }
    return buttons_[static_cast<std::size_t>(index - 1)];
}

Toolbar::Button& Toolbar::button(int index) {
    // Reuses the const overload's bounds check; the bar is not const here, so returning the
    // element writable is allowed.
    return const_cast<Button&>(std::as_const(*this).button(index));
}

bool Toolbar::IsSeparator(int index) const {
    return button(index).action->isSeparator();
}

QString Toolbar::ButtonCaption(int index) const {
    return button(index).action->text();
}

void Toolbar::SetButtonCaption(int index, const QString& caption) {
    button(index).action->setText(caption);
}

bool Toolbar::ButtonEnabled(int index) const {
    return button(index).action->isEnabled();
}

void Toolbar::SetButtonEnabled(int index, bool enabled) {
    button(index).action->setEnabled(enabled);
}

QString Toolbar::ButtonToolTip(int index) const {
    return button(index).action->toolTip();
}

void Toolbar::SetButtonToolTip(int index, const QString& toolTip) {
    button(index).action->setToolTip(toolTip);
}

int Toolbar::ButtonImage(int index) const {
    return button(index).image;
}

void Toolbar::SetButtonImage(int index, int image) {
    Button& b = button(index);
    b.image = image;
    showImage(b);
}

QWidget* Toolbar::ButtonWidget(int index) const {
    const Button& b = button(index);
    return b.action->isSeparator() ? nullptr : widgetForAction(b.action);
}

void Toolbar::SetImageList(const ImageList* images) {
    // Drops the old list's connection first, so a replaced list no longer redraws this bar. With
    // no list, nothing is connected and every button loses its picture.
    disconnect(imagesChanged_);
    images_ = images;
    if (images != nullptr) {
        imagesChanged_ = connect(images, &ImageList::Changed, this, [this] { refreshImages(); });
    }
    refreshImages();
}

void Toolbar::showImage(const Button& button) const {
    if (button.action->isSeparator()) {
        return;
    }
    // No icon when the list is gone (the QPointer clears when the list is destroyed) or does not
    // hold that number, so the button shows its caption only.
    const bool shown = !images_.isNull() && images_->Holds(button.image);
    button.action->setIcon(shown ? images_->Icon(button.image) : QIcon());
}

void Toolbar::refreshImages() {
    for (const Button& b : buttons_) {
        showImage(b);
    }
}

}  // namespace platform
