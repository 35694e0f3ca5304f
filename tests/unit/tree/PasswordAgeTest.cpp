// The folder an account shows for the age of its password.
#include <gtest/gtest.h>

#include <vector>

#include "TimeZoneScope.h"
#include "navigator/NodeKey.h"
#include "navigator/PasswordAge.h"
#include "platform/error/AppError.h"

namespace {

struct AgeCase {
    const char* zone;
    const char* dateModified;
    int weeks;
    QDate today;
    int image;
};

// Only the days between the two dates count, in any time zone, also for a time of day that the
// local clock skipped or passed twice.
TEST(PasswordAge, CountsTheDaysFromTheDayOfTheLastChange) {
    const std::vector<AgeCase> cases = {
        {"UTC", "2024 03/31 23:59:59", 6, QDate(2024, 5, 18), kClosedFolder},
        {"UTC", "2024 03/31 00:00:00", 6, QDate(2024, 5, 19), kClosedRedFolder},
        {"Europe/Berlin", "2024 03/31 02:30:00", 6, QDate(2024, 5, 18), kClosedFolder},
        {"Europe/Berlin", "2024 03/31 02:30:00", 6, QDate(2024, 5, 19), kClosedRedFolder},
        {"Europe/Berlin", "2024 10/27 02:30:00", 1, QDate(2024, 11, 10), kClosedRedFolder},
        {"America/New_York", "2024 03/10 02:15:00", 1, QDate(2024, 3, 24), kClosedRedFolder},
        {"America/New_York", "2024 03/10 02:15:00", 1, QDate(2024, 3, 23), kClosedFolder},
        {"Pacific/Kiritimati", "2024 12/31 23:59:59", 52, QDate(2025, 12, 31), kClosedFolder},
        {"UTC", "2030 01/01 00:00:00", 1, QDate(2024, 1, 1), kClosedFolder},
    };
    for (const AgeCase& c : cases) {
        const TimeZoneScope zone(c.zone);
        EXPECT_EQ(PasswordAge::AccountImage(QString::fromLatin1(c.dateModified), c.weeks, c.today),
                  c.image)
            << c.zone << " " << c.dateModified;
    }
}

TEST(PasswordAge, AModifiedDateThatIsNoDateRaisesOnlyWhileTheFlagIsOn) {
    for (const char* text : {"", "not a date", "2024 02/30 10:00:00", "2024 03/05 24:00:00"}) {
        EXPECT_THROW(PasswordAge::AccountImage(QString::fromLatin1(text), 6, QDate(2024, 5, 1)),
                     AppError)
            << text;
        EXPECT_EQ(PasswordAge::AccountImage(QString::fromLatin1(text), 0, QDate(2024, 5, 1)),
                  kClosedFolder)
            << text;
    }
}

}  // namespace
