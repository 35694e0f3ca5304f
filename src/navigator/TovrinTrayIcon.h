#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>

#include <array>
#include <functional>
#include <optional>

#include "platform/ui/DesktopTray.h"

// The Navigator's notification-area icon and its tray menu `mPopUp`. Picking entry i runs
// `onPick(i)` with the entry's index; the mouse over the icon runs `onMouse`. The icon docks
// again by itself when the notification area is re-created, moves between a desktop panel's
// tray and a window manager's as they come and go, and runs `onNoTray` when neither is left.
class TovrinTrayIcon {
public:
    // What the mouse did over the icon, as far as the Navigator cares.
    enum class Mouse { DoubleClick, RightButtonUp };
    // The icon's activations by what they mean; nothing for those that mean nothing. The right
    // button is reported once per click (on its press by the X11 tray, when the host asks by
    // the desktop's own tray protocol), which serves for its release. A desktop panel's tray
    // (`statusNotifier`) has no double-click: its click, "Activate", does the double-click's job.
    static std::optional<Mouse> MouseFor(QSystemTrayIcon::ActivationReason reason,
                                         bool statusNotifier);
    // The tip as the notification area holds it: at most 63 characters.
    static QString CutTip(const QString& tip);

    TovrinTrayIcon(const std::function<void(int)>& onPick,
                   const std::function<void(Mouse)>& onMouse,
                   const std::function<void()>& onNoTray = {});
    TovrinTrayIcon(const TovrinTrayIcon&) = delete;
    TovrinTrayIcon& operator=(const TovrinTrayIcon&) = delete;

    // Whether the desktop has a notification area to show the icon in.
    static bool Available();
    void Add(const QIcon& icon, const QString& tip);
    void Remove();
    // Shows another picture in the notification area.
    void Modify(const QIcon& icon);
    // Opens the tray menu with "Password A&ccounts" as its default entry where the last
    // activation asked for it (the place a desktop panel gives, else the mouse pointer), unless
    // the X11 tray has opened it already for the same click.
    void PopUp();
    // The tick mark of "&Locked".
    void SetLocked(bool pbLocked);

    [[nodiscard]] QIcon Icon() const { return tray_.Icon(); }
    [[nodiscard]] QString Tip() const { return tray_.ToolTip(); }
    [[nodiscard]] bool Shown() const { return tray_.Visible(); }
    [[nodiscard]] QAction& mPop(int index) { return entries_.at(static_cast<size_t>(index)); }
    [[nodiscard]] QMenu& mPopUp() { return mPopUp_; }
    // The window manager's tray icon, whose activations reach `onMouse`.
    [[nodiscard]] QSystemTrayIcon& SystemTrayIcon() { return tray_.X11Icon(); }
    // Whether a desktop panel's tray holds the icon.
    [[nodiscard]] bool OnPanel() const { return tray_.OnPanel(); }

private:
    QMenu mPopUp_;
    std::array<QAction, 12> entries_;
    QPoint menuPlace_;
    // Last: it exports the menu above.
    platform::DesktopTray tray_;
};
