#include "platform/portal/PortalRequest.h"

#include <QDBusObjectPath>
#include <QRandomGenerator>

#include <utility>

#include "platform/portal/PortalNames.h"

namespace platform {
namespace {

// How long the portal may take to return a call (it may be started by the call itself).
constexpr std::chrono::milliseconds kReplyWait(5000);
// How often a wait for an answer looks whether it came.
constexpr int kAnswerPoll = 10;

}  // namespace

PortalRequest::PortalRequest(QDBusConnection bus, PortalPause pause)
    : bus_(std::move(bus)), pause_(std::move(pause)) {}

PortalRequest::~PortalRequest() {
    stopListening();
}

QString PortalRequest::NewToken() {
    return QStringLiteral("arkelo%1")
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QString PortalRequest::SenderElement(const QDBusConnection& bus) {
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) {
        sender.remove(0, 1);
    }
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

bool PortalRequest::listen(const QString& path) {
    stopListening();
    if (!bus_.connect(QString(portal::kService), path, QString(portal::kRequest),
                      QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)))) {
        return false;
    }
    listening_ = path;
    return true;
}

void PortalRequest::stopListening() {
    if (!listening_.isEmpty()) {
        bus_.disconnect(QString(portal::kService), listening_, QString(portal::kRequest),
                        QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
        listening_.clear();
    }
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    answered_ = true;
    response_ = response;
    results_ = results;
}

PortalRequest::Answer PortalRequest::Run(QDBusMessage call, QVariantMap options,
                                         std::chrono::milliseconds wait) {
    const QString token = NewToken();
    options.insert(QStringLiteral("handle_token"), token);
    call << options;
    answered_ = false;
    results_.clear();
    const QString expected = QString(portal::kPath) + QStringLiteral("/request/") +
                             SenderElement(bus_) + QLatin1Char('/') + token;
    if (!listen(expected)) {
        return {};
    }
    const QDBusMessage reply = bus_.call(call, QDBus::Block, static_cast<int>(kReplyWait.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        stopListening();
        return {};
    }
    const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    // Portals older than the handle token choose the path themselves.
    if (handle != expected && !answered_ && !listen(handle)) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!answered_ && std::chrono::steady_clock::now() < deadline) {
        pause_(kAnswerPoll);
    }
    stopListening();
    if (!answered_) {
        // Takes the dialog away, so that no late consent starts a session nobody uses.
        bus_.call(
            QDBusMessage::createMethodCall(QString(portal::kService), handle,
                                           QString(portal::kRequest), QStringLiteral("Close")),
            QDBus::Block, static_cast<int>(kReplyWait.count()));
        return {Outcome::NoAnswer, {}};
    }
    switch (response_) {
        case portal::kResponseSuccess:
            return {Outcome::Granted, results_};
        case portal::kResponseCancelled:
            return {Outcome::Refused, {}};
        default:
            return {Outcome::Failed, {}};
    }
}

}  // namespace platform
