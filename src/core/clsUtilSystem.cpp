/*
 * Answers questions about the running machine from POSIX calls: milliseconds since boot, host
 * name, the current user's name from the password database, and kernel release and version text.
 * Tick count and OS version are formatted by SystemValues. Each method wraps its body in
 * replacing, so a thrown AppError leaves with this class's lead-in.
 */
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <vector>

#include "core/SystemValues.h"
#include "core/clsUtilReraise.h"

QString clsUtil::utGetTickCount() const {
    return replacing("Error in Public Function utGetTickCount: ", [] {
        timespec now{};
        // CLOCK_BOOTTIME also counts time spent suspended, unlike CLOCK_MONOTONIC; a failed read
        // throws instead of returning zero.
        if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
            throw AppError(ErrNum::InternalError, QString(),
                           QStringLiteral("The system's millisecond counter cannot be read"));
        }
        // 12 s and 345,678,901 ns give 12,000 + 345 = 12,345 ms; the sub-millisecond part is
        // truncated.
        const quint64 milliseconds =
            static_cast<quint64>(now.tv_sec) * 1000U + static_cast<quint64>(now.tv_nsec) / 1000000U;
        return SystemValues::tickCountText(milliseconds);
    });
}

QString clsUtil::utGetMyComputerName() const {
    return replacing("Error in Public Function utGetMyComputerName: ", [] {
        // Room for 255 characters and the terminating NUL, which a cut name may lack.
        std::array<char, 256> buffer{};
        if (::gethostname(buffer.data(), buffer.size() - 1) != 0) {
            // A failed lookup yields an empty name rather than an error.
            return QString();
        }
        return QString::fromLocal8Bit(buffer.data());
    });
}

QString clsUtil::utGetMyUserName() const {
    return replacing("Error in Public Function utGetMyUserName: ", [] {
        const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // When sysconf gives no hint (it returns -1), the search starts with 16,384 bytes.
        std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384U);
        passwd entry{};
        passwd* found = nullptr;
        constexpr std::size_t kMostBuffer = 1U << 20U;
        // ERANGE means the buffer was too small: it is doubled until 1 MiB (1 << 20). Any other
        // result ends the loop, and if ERANGE persists at the cap, found stays null and the name
        // is empty.
        while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
               buffer.size() < kMostBuffer) {
            buffer.resize(buffer.size() * 2);
        }
        // Without an entry for our user (some containers) there is no name to give.
        return found != nullptr ? QString::fromLocal8Bit(found->pw_name) : QString();
    });
}

QString clsUtil::utGetSystemDir() const {
    // A fixed path; nothing is queried.
    return replacing("Error in Public Function utGetSystemDir: ",
                     [] { return QStringLiteral("/usr/bin"); });
}

QString clsUtil::utGetWinOSVersion() const {
    return replacing("Error in Public Function utGetWinOSVersion: ", [] {
        utsname system{};
        if (::uname(&system) != 0) {
            // When uname fails, both parts reach osVersionText as empty strings.
            return SystemValues::osVersionText(QString(), QString());
        }
        return SystemValues::osVersionText(QString::fromLocal8Bit(system.release),
                                           QString::fromLocal8Bit(system.version));
    });
}
