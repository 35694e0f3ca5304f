#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

#include "platform/ui/DBusMenuExporter.h"
#include "platform/ui/StatusNotifierItem.h"

namespace platform {

// The program's one icon in whichever notification area the desktop has: a desktop panel's
// (StatusNotifierItem over D-Bus, with the menu exported) while a StatusNotifierWatcher runs,
// else a window manager's (XEmbed). It moves when the watcher comes or goes, and says when
// neither is there. Qt picks its own tray icon's protocol once per process, so the X11 icon is
// made only while no watcher runs, and the panel's side is this program's own.
class DesktopTray {
public:
    // An activation by its meaning, where the tray asks for the menu, and whether it came from
    // a desktop panel's tray.
    using Activated =
        std::function<void(QSystemTrayIcon::ActivationReason reason, QPoint where, bool panel)>;

    DesktopTray(QMenu& menu, Activated onActivated, std::function<void()> onNoTray);
    ~DesktopTray();
    DesktopTray(const DesktopTray&) = delete;
    DesktopTray& operator=(const DesktopTray&) = delete;

    // Whether the desktop has a notification area that shows the icon.
    static bool Available();

    void SetIcon(const QIcon& icon);
    void SetToolTip(const QString& tip);
    void Show();
    void Hide();

    [[nodiscard]] QIcon Icon() const { return icon_; }
    [[nodiscard]] QString ToolTip() const { return tip_; }
    [[nodiscard]] bool Visible() const { return shown_; }
    // Whether a desktop panel's tray holds the icon now.
    [[nodiscard]] bool OnPanel() const { return onPanel_; }
    // The window manager's tray icon, made when first asked for.
    QSystemTrayIcon& X11Icon();

private:
    // Puts the icon where the notification area now is.
    void Follow();
    // Offers the icon to the watcher that runs now.
    void RegisterItem();
    void OfferItem(bool offered);

    QMenu& menu_;
    Activated onActivated_;
    std::function<void()> onNoTray_;
    QDBusConnection bus_;
    QString serviceName_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<DBusMenuExporter> menuExport_;
    std::unique_ptr<StatusNotifierItem> item_;
    std::unique_ptr<QSystemTrayIcon> x11_;
    QIcon icon_;
    QString tip_;
    bool shown_ = false;
    bool onPanel_ = false;
    bool offered_ = false;
};

}  // namespace platform
