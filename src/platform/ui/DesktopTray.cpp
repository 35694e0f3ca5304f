/*
 * Shows the program's tray icon either as a StatusNotifierItem on the session bus, with its menu
 * exported beside it, or as a QSystemTrayIcon, depending on whether the watcher's bus name has an
 * owner. Follow makes that choice from the constructor, from Show, and on each change of that
 * name's owner. The icon and tooltip are kept in fields so that whichever side is built later
 * starts with them. The panel side takes a bus name of its own and asks the watcher to register
 * it. Giving the name up withdraws the item.
 */
#include "platform/ui/DesktopTray.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace platform {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// Available can block this long on each property query.
constexpr int kAnswerMs = 1000;

bool watcherRuns(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface() != nullptr &&
           bus.interface()->isServiceRegistered(kWatcher).value();
}

// Asks the watcher's IsStatusNotifierHostRegistered property through the standard Properties
// interface. No answer in time, an error, or a value that is not true all give false.
bool hostRegistered(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, kAnswerMs);
    return reply.isValid() && reply.value().variant().toBool();
}

// Turns the panel's requests into the reasons the X11 icon reports, so one handler serves both.
// SecondaryActivate, and any value outside the enum, give MiddleClick.
QSystemTrayIcon::ActivationReason reasonFor(StatusNotifierItem::Request request) {
    switch (request) {
        case StatusNotifierItem::Request::Activate:
            return QSystemTrayIcon::Trigger;
        case StatusNotifierItem::Request::ContextMenu:
            return QSystemTrayIcon::Context;
        case StatusNotifierItem::Request::SecondaryActivate:
            break;
    }
    return QSystemTrayIcon::MiddleClick;
}

}  // namespace

// With pid 4321 the name is "org.kde.StatusNotifierItem-4321-1", so each process owns a distinct
// name.
DesktopTray::DesktopTray(QMenu& menu, Activated onActivated, std::function<void()> onNoTray)
    : menu_(menu),
      onActivated_(std::move(onActivated)),
      onNoTray_(std::move(onNoTray)),
      bus_(QDBusConnection::sessionBus()),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                       .arg(QCoreApplication::applicationPid())) {
    // Without a bus no watcher is made, watcherRuns stays false, and only the X11 icon is ever
    // used. The connection's context is the watcher, so it ends when the watcher goes.
    if (bus_.isConnected()) {
        watcher_ = std::make_unique<QDBusServiceWatcher>(kWatcher, bus_,
                                                         QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, watcher_.get(),
                         [this] { Follow(); });
    }
    // Since shown_ starts false, this call only sets onPanel_; nothing appears before Show.
    Follow();
}

DesktopTray::~DesktopTray() {
    // The name goes first so that the watcher drops the item before its objects leave the bus.
    // Both objects were exported only if item_ was made.
    OfferItem(false);
    if (item_) {
        bus_.unregisterObject(StatusNotifierItem::Path());
        bus_.unregisterObject(DBusMenuExporter::Path());
    }
}

// Static and independent of any tray: while a watcher runs, only a registered host counts, and
// Qt's own check is asked only when no watcher runs.
bool DesktopTray::Available() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (watcherRuns(bus)) {
        return hostRegistered(bus);
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void DesktopTray::SetIcon(const QIcon& icon) {
    icon_ = icon;
    if (item_) {
        item_->SetIcon(icon);
    }
    if (x11_) {
        x11_->setIcon(icon);
    }
}

void DesktopTray::SetToolTip(const QString& tip) {
    tip_ = tip;
    if (item_) {
        item_->SetToolTip(tip);
    }
    if (x11_) {
        x11_->setToolTip(tip);
    }
}

void DesktopTray::Show() {
    shown_ = true;
    Follow();
}

// Keeps the item and its exported objects, so a later Show only takes the name again.
void DesktopTray::Hide() {
    shown_ = false;
    OfferItem(false);
    if (x11_) {
        x11_->hide();
    }
}

// QSystemTrayIcon's activation carries no position, so the cursor's position stands in for where
// the menu is asked for.
QSystemTrayIcon& DesktopTray::X11Icon() {
    if (!x11_) {
        x11_ = std::make_unique<QSystemTrayIcon>(icon_);
        x11_->setToolTip(tip_);
        // The X11 tray opens the menu itself on the right button.
        x11_->setContextMenu(&menu_);
        QObject::connect(x11_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             onActivated_(reason, QCursor::pos(), false);
                         });
    }
    return *x11_;
}

// onPanel_ is refreshed even while hidden. When a watcher appears, the X11 icon is hidden before
// the item is offered.
void DesktopTray::Follow() {
    onPanel_ = watcherRuns(bus_);
    if (onPanel_) {
        if (x11_) {
            x11_->hide();
        }
        if (shown_) {
            RegisterItem();
        }
        return;
    }
    if (!shown_) {
        return;
    }
    X11Icon().show();
    // Runs on each Follow that shows the X11 icon while Qt reports no tray, so repeated Shows call
    // it again.
    if (!QSystemTrayIcon::isSystemTrayAvailable() && onNoTray_) {
        onNoTray_();
    }
}

// The menu and item are exported before the name is taken, so a watcher that reads at once finds
// them. The register call goes out each time, so a watcher that has just taken its name also
// learns of the item.
void DesktopTray::RegisterItem() {
    if (!item_) {
        menuExport_ = std::make_unique<DBusMenuExporter>(menu_);
        item_ = std::make_unique<StatusNotifierItem>(
            QCoreApplication::applicationName(), DBusMenuExporter::Path(),
            [this](StatusNotifierItem::Request request, QPoint where) {
                onActivated_(reasonFor(request), where, true);
            });
        item_->SetIcon(icon_);
        item_->SetToolTip(tip_);
        menuExport_->Export(bus_);
        item_->Export(bus_);
    }
    OfferItem(true);
    QDBusMessage add = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher,
                                                      QStringLiteral("RegisterStatusNotifierItem"));
    add << serviceName_;
    // The watcher may read the item's properties before it answers.
    bus_.asyncCall(add);
}

// Acts only on a change, so Hide and the destructor can both call it. Without a bus, offered_
// stays false.
void DesktopTray::OfferItem(bool offered) {
    if (offered == offered_ || !bus_.isConnected()) {
        return;
    }
    offered_ = offered;
    if (offered) {
        bus_.registerService(serviceName_);
    } else {
        // A watcher forgets an item whose name goes.
        bus_.unregisterService(serviceName_);
    }
}

}  // namespace platform
