#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>

#include "platform/portal/RestoreTokenStore.h"

namespace platform {

// One call of the desktop portal that answers through a Request object and its Response
// signal. The signal is listened for before the call is made: a portal may answer before the
// call itself returns, and an answer missed then never comes again.
class PortalRequest final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Granted,
        Refused,  // the user said no, or closed the dialog
        Failed,   // the portal could not do it, or the call failed
        NoAnswer  // nothing came within the wait; the request was closed
    };
    struct Answer {
        Outcome outcome = Outcome::Failed;
        QVariantMap results;
    };

    PortalRequest(QDBusConnection bus, PortalPause pause);
    ~PortalRequest() override;
    PortalRequest(const PortalRequest&) = delete;
    PortalRequest& operator=(const PortalRequest&) = delete;

    // Makes `call` with `options` (the handle token added) as its last argument and waits up to
    // `wait` for the answer.
    Answer Run(QDBusMessage call, QVariantMap options, std::chrono::milliseconds wait);

    // A fresh name for the last element of a request's or session's object path.
    static QString NewToken();
    // The element of the portal's object paths that stands for this connection.
    static QString SenderElement(const QDBusConnection& bus);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:  // NOLINT(readability-redundant-access-specifiers)
    bool listen(const QString& path);
    void stopListening();

    QDBusConnection bus_;
    PortalPause pause_;
    QString listening_;
    bool answered_ = false;
    uint response_ = 0;
    QVariantMap results_;
};

}  // namespace platform
