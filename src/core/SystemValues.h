#pragma once

#include <QString>
#include <QtGlobal>

// The system values of the utility object in the form its callers and the error log expect.
namespace SystemValues {

// The millisecond counter as a signed 32-bit number: it wraps, so it turns negative after
// about 24.8 days and back to 0 after about 49.7.
QString tickCountText(quint64 millisecondsSinceBoot);

// The six lines of the system-version text, each ending in CR LF, filled from the kernel's
// release ("6.1.0-18-amd64") and version texts; empty texts give zeros and an empty last line.
QString osVersionText(const QString& kernelRelease, const QString& kernelVersion);

}  // namespace SystemValues
