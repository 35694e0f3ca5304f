#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QString>
#include <QSystemTrayIcon>

#include <array>
#include <functional>

// The Navigator's notification-area icon and its tray menu `mPopUp`. Picking entry i runs
// `onPick(i)` with the entry's index; a double-click runs `onDoubleClick`.
class TovrinTrayIcon {
public:
    TovrinTrayIcon(const std::function<void(int)>& onPick,
                   const std::function<void()>& onDoubleClick);
    TovrinTrayIcon(const TovrinTrayIcon&) = delete;
    TovrinTrayIcon& operator=(const TovrinTrayIcon&) = delete;

    // Whether the desktop has a notification area to show the icon in.
    static bool Available();
    void Add(const QIcon& icon, const QString& tip);
    void Remove();
    // Shows another picture in the notification area.
    void Modify(const QIcon& icon);
    [[nodiscard]] QIcon Icon() const { return icon_.icon(); }
    [[nodiscard]] QAction& mPop(int index) { return entries_.at(static_cast<size_t>(index)); }

private:
    QSystemTrayIcon icon_;
    QMenu mPopUp_;
    std::array<QAction, 12> entries_;
};
