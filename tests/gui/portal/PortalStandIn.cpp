#include "PortalStandIn.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QThread>

#include <chrono>

namespace {

constexpr std::chrono::seconds kStartWait(15);
const char* const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus() {
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString::fromLatin1(kBusConfig).arg(dir_.path()).toUtf8());
    file.close();
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon as this process's own child, so terminate reaches it;
    // --print-address writes the bus address as the first line of standard output, which is read
    // below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    // If the daemon does not start or prints nothing within 30 seconds, the failure shows its
    // standard error and the constructor returns with an empty address and no connection.
    if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(30000)) {
        ADD_FAILURE() << "dbus-daemon did not start: "
                      << daemon_.readAllStandardError().toStdString();
        return;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // The temporary directory's path makes the connection name unique, so two buses in one test
    // process do not share a connection.
    connectionName_ = QStringLiteral("test-bus-") + dir_.path();
    if (!QDBusConnection::connectToBus(address_, connectionName_).isConnected()) {
        ADD_FAILURE() << "cannot connect to the private bus " << address_.toStdString();
    }
}

PrivateBus::~PrivateBus() {
    QDBusConnection::disconnectFromBus(connectionName_);
    daemon_.terminate();
    daemon_.waitForFinished();
}

QDBusConnection PrivateBus::connection() const {
    return QDBusConnection(connectionName_);
}

PortalStandIn::PortalStandIn(const PrivateBus& bus, const QStringList& options)
    : bus_(bus.connection()), log_(dir_.filePath(QStringLiteral("calls"))) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QStringLiteral(ARKELO_DESKTOP_PORTAL), QStringList{log_} + options);
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!bus_.interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                .value()) {
        if (process_.state() == QProcess::NotRunning ||
            std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the stand-in portal did not come up";
            return;
        }
        QThread::msleep(20);
    }
}

PortalStandIn::~PortalStandIn() {
    process_.terminate();
    if (!process_.waitForFinished()) {
        process_.kill();
        process_.waitForFinished();
    }
}

QStringList PortalStandIn::calls() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList PortalStandIn::keys() const {
    QStringList keys;
    for (const QString& call : calls()) {
        if (call.startsWith(QStringLiteral("Keysym "))) {
            // mid(7) drops the seven characters of "Keysym ", so a line "Keysym Return" yields
            // "Return".
            keys << call.mid(7);
        }
    }
    return keys;
}

int PortalStandIn::consentsAsked() const {
    // Only lines that are exactly "Start asked" count, one per consent request.
    return static_cast<int>(calls().count(QStringLiteral("Start asked")));
}

void PortalStandIn::clearCalls() const {
    QFile(log_).resize(0);
}

void PortalStandIn::stopSessions() const {
    bus_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                             QStringLiteral("/org/freedesktop/portal/desktop"),
                                             QStringLiteral("org.arkelo.Test"),
                                             QStringLiteral("StopSessions")));
}
