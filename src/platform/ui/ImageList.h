#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <vector>

namespace platform {

// An invisible holder of pictures, numbered from 1, for trees, toolbars, windows and the
// notification-area icon. Asking for a number it does not hold raises an AppError.
class ImageList : public QObject {
    Q_OBJECT

public:
    explicit ImageList(QObject* parent = nullptr);

    // Answers the new picture's number.
    int Add(const QPixmap& picture);
    int Add(const QIcon& icon);
    [[nodiscard]] int Count() const { return static_cast<int>(icons_.size()); }
    void Clear();

    [[nodiscard]] QPixmap Picture(int index) const;
    [[nodiscard]] QIcon Icon(int index) const;
    [[nodiscard]] bool Holds(int index) const { return index >= 1 && index <= Count(); }

Q_SIGNALS:
    // The pictures were added to or cleared.
    void Changed();

private:
    [[nodiscard]] const QIcon& at(int index) const;

    std::vector<QIcon> icons_;
};

}  // namespace platform
