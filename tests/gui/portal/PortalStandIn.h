#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A D-Bus session bus of the test's own, that starts no service by itself: what answers on it
// is what the test started.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    [[nodiscard]] const QString& address() const { return address_; }
    [[nodiscard]] QDBusConnection connection() const;

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString connectionName_;
};

// The test's own desktop portal (desktop-portal beside this file) on a private bus; the calls
// it took are read from its log.
class PortalStandIn {
public:
    PortalStandIn(const PrivateBus& bus, const QStringList& options);
    ~PortalStandIn();
    PortalStandIn(const PortalStandIn&) = delete;
    PortalStandIn& operator=(const PortalStandIn&) = delete;

    // Every call so far, one a line.
    [[nodiscard]] QStringList calls() const;
    // The key events so far, as "0xKEYSYM STATE".
    [[nodiscard]] QStringList keys() const;
    // How often the user was asked for consent.
    [[nodiscard]] int consentsAsked() const;
    void clearCalls() const;
    // Ends every session from the portal's side.
    void stopSessions() const;

private:
    QDBusConnection bus_;
    QTemporaryDir dir_;
    QString log_;
    QProcess process_;
};
