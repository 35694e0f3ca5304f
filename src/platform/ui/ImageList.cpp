/*
 * Holds icons in add order, numbered from 1 to Count() over vector slots 0 to Count()-1; every add
 * or clear emits Changed, and each lookup checks the number first.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/ControlErrors.h"

namespace platform {

ImageList::ImageList(QObject* parent) : QObject(parent) {}

int ImageList::Add(const QPixmap& picture) {
    return Add(QIcon(picture));
}

int ImageList::Add(const QIcon& icon) {
    icons_.push_back(icon);
    Q_EMIT Changed();
    return Count();
}

void ImageList::Clear() {
    icons_.clear();
    Q_EMIT Changed();
}

const QIcon& ImageList::at(int index) const {
    if (!Holds(index)) {
        ControlError::RaiseIndexOutOfBounds(objectName(), index);
    }
    return icons_[static_cast<std::size_t>(index - 1)];
}

QPixmap ImageList::Picture(int index) const {
    const QIcon& icon = at(index);
    const QList<QSize> sizes = icon.availableSizes();
    // An icon that lists no sizes is drawn at 16 by 16; otherwise its first listed size is used.
    return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.constFirst());
}

QIcon ImageList::Icon(int index) const {
    return at(index);
}

}  // namespace platform
