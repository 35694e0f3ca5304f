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

// The Navigator's notification-area icon and its tray menu `mPopUp`. Picking entry i runs
// `onPick(i)` with the entry's index; the mouse over the icon runs `onMouse`. The icon docks
// again by itself when the notification area is re-created.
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
                   const std::function<void(Mouse)>& onMouse);
    TovrinTrayIcon(const TovrinTrayIcon&) = delete;
    TovrinTrayIcon& operator=(const TovrinTrayIcon&) = delete;

    // Whether the desktop has a notification area to show the icon in.
    static bool Available();
    void Add(const QIcon& icon, const QString& tip);
    void Remove();
    // Shows another picture in the notification area.
    void Modify(const QIcon& icon);
    // Opens the tray menu at `where` with "Password A&ccounts" as its default entry, unless the
    // X11 tray has opened it already for the same click.
    void PopUp(const QPoint& where);
    // The tick mark of "&Locked".
    void SetLocked(bool pbLocked);

    [[nodiscard]] QIcon Icon() const { return icon_.icon(); }
    [[nodiscard]] QString Tip() const { return icon_.toolTip(); }
    [[nodiscard]] bool Shown() const { return icon_.isVisible(); }
    [[nodiscard]] QAction& mPop(int index) { return entries_.at(static_cast<size_t>(index)); }
    [[nodiscard]] QMenu& mPopUp() { return mPopUp_; }
    // The icon itself, whose activations reach `onMouse`.
    [[nodiscard]] QSystemTrayIcon& SystemTrayIcon() { return icon_; }

private:
    QSystemTrayIcon icon_;
    QMenu mPopUp_;
    std::array<QAction, 12> entries_;
};
