#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Sets the process's time zone (a name of the system's zone database) for the scope.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (had_) {
            qputenv("TZ", saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray saved_ = qgetenv("TZ");
    bool had_ = qEnvironmentVariableIsSet("TZ");
};
