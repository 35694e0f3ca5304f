#include "core/SystemValues.h"

#include <QRegularExpression>

namespace SystemValues {
namespace {

// The size of the version structure the log has always reported.
constexpr int kVersionInfoSize = 148;
// Linux is given its own platform number, one past the 0 to 3 that Windows' systems report
// there, so that a log is never read as coming from one of them.
constexpr int kLinuxPlatformId = 4;

}  // namespace

QString tickCountText(quint64 millisecondsSinceBoot) {
    // Only the low 32 bits count, read as two's complement.
    const auto low = static_cast<quint32>(millisecondsSinceBoot & 0xFFFFFFFFU);
    return QString::number(static_cast<qint32>(low));
}

QString osVersionText(const QString& kernelRelease, const QString& kernelVersion) {
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(kernelRelease);
    const auto part = [&](int index) {
        return match.hasMatch() ? match.captured(index).toUInt() : 0U;
    };
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("Build Number: ") + QString::number(part(3)) + crLf +
           QStringLiteral("Major Version: ") + QString::number(part(1)) + crLf +
           QStringLiteral("Minor Verison: ") + QString::number(part(2)) + crLf +
           QStringLiteral("OS VS Info Size: ") + QString::number(kVersionInfoSize) + crLf +
           QStringLiteral("Platform ID: ") + QString::number(kLinuxPlatformId) + crLf +
           QStringLiteral("CSD Version: ") + kernelVersion + crLf;
}

}  // namespace SystemValues
