/*
 * Declares the D-Bus face of the tray item: the Q_PROPERTY list is what the panel reads, the
 * public slots are the methods it calls, and the signals tell it to read again. Static getters
 * return the same value on every read. Only the id, title, pictures, tooltip and menu path come
 * from the object's fields, and of these the title, pictures and tooltip change through SetIcon
 * and SetToolTip.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

#include "platform/ui/StatusNotifierTypes.h"

namespace platform {

// The program's icon as a desktop panel's tray sees it over D-Bus (org.kde.StatusNotifierItem):
// its pictures, its tooltip and the path of its menu; the panel's requests reach `onRequest`
// with the place the panel gives, once the panel's call has been answered.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(QList<platform::IconPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(QList<platform::IconPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(QList<platform::IconPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(platform::ToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    enum class Request { Activate, ContextMenu, SecondaryActivate };

    // Every instance uses this same path, so only one item can be exported per connection.
    static QString Path() { return QStringLiteral("/StatusNotifierItem"); }

    StatusNotifierItem(QString id, QString menuPath,
                       std::function<void(Request, QPoint)> onRequest);
    // Offers the item on `bus`; false when the path is taken.
    bool Export(QDBusConnection bus);

    void SetIcon(const QIcon& icon);
    void SetToolTip(const QString& tip);

    [[nodiscard]] static QString category() { return QStringLiteral("ApplicationStatus"); }
    [[nodiscard]] QString id() const { return id_; }
    [[nodiscard]] QString title() const { return tip_; }
    [[nodiscard]] static QString status() { return QStringLiteral("Active"); }
    [[nodiscard]] static int windowId() { return 0; }
    // Serves every icon-name property; with no names, the panel has only the pictures of
    // IconPixmap to show.
    [[nodiscard]] static QString emptyText() { return {}; }
    [[nodiscard]] QList<platform::IconPixmap> iconPixmap() const { return pixmaps_; }
    [[nodiscard]] static QList<platform::IconPixmap> noPixmaps() { return {}; }
    // The tooltip has no icon of its own: tip_ fills the title and the description stays empty.
    [[nodiscard]] platform::ToolTip toolTip() const { return {QString(), {}, tip_, QString()}; }
    [[nodiscard]] static bool itemIsMenu() { return false; }
    // Builds the object path from menuPath_ on each read; the panel looks for the item's menu
    // there.
    [[nodiscard]] QDBusObjectPath menu() const { return QDBusObjectPath(menuPath_); }

public Q_SLOTS:  // NOLINT(readability-redundant-access-specifiers)
    void Activate(int x, int y);
    void ContextMenu(int x, int y);
    void SecondaryActivate(int x, int y);
    // Exists so the method is on the bus; the wheel changes nothing.
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    void Later(Request request, QPoint where);

    // Fixed at construction and returned as the Id property.
    QString id_;
    QString menuPath_;
    std::function<void(Request, QPoint)> onRequest_;
    QList<platform::IconPixmap> pixmaps_;
    QString tip_;
};

}  // namespace platform
