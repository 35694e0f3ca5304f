/*
 * Puts the tray item on the bus and carries the panel's requests to the callback. SetIcon and
 * SetToolTip change what the properties answer and emit the signals that make the panel read them
 * again. The click slots only queue the request.
 */
#include "platform/ui/StatusNotifierItem.h"

#include <QTimer>

#include <utility>

namespace platform {

StatusNotifierItem::StatusNotifierItem(QString id, QString menuPath,
                                       std::function<void(Request, QPoint)> onRequest)
    : id_(std::move(id)), menuPath_(std::move(menuPath)), onRequest_(std::move(onRequest)) {
    // The pixmap and tooltip types are registered before Export, so the properties of those types
    // can be sent.
    RegisterStatusNotifierTypes();
}

bool StatusNotifierItem::Export(QDBusConnection bus) {
    return bus.registerObject(Path(), this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties);
}

void StatusNotifierItem::SetIcon(const QIcon& icon) {
    pixmaps_ = IconPixmapsOf(icon);
    Q_EMIT NewIcon();
}

void StatusNotifierItem::SetToolTip(const QString& tip) {
    // An unchanged tip sends no signals. Both title and tooltip are read from tip_, so a change
    // announces both.
    if (tip == tip_) {
        return;
    }
    tip_ = tip;
    Q_EMIT NewTitle();
    Q_EMIT NewToolTip();
}

void StatusNotifierItem::Activate(int x, int y) {
    Later(Request::Activate, QPoint(x, y));
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    Later(Request::ContextMenu, QPoint(x, y));
}

void StatusNotifierItem::SecondaryActivate(int x, int y) {
    Later(Request::SecondaryActivate, QPoint(x, y));
}

void StatusNotifierItem::Scroll(int /*delta*/, const QString& /*orientation*/) {}

void StatusNotifierItem::Later(Request request, QPoint where) {
    // What the request does may wait for the user (a dialog, a pause that shows the
    // Navigator); the panel's call is answered first.
    QTimer::singleShot(0, this, [this, request, where] {
        if (onRequest_) {
            onRequest_(request, where);
        }
    });
}

}  // namespace platform
