#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {
class WindowSystem;
}  // namespace platform

// The partial caption search over the desktop's top-level windows.
namespace modUtil {

// Match methods of the search.
inline constexpr qint32 kCaptionBegins = 0;
inline constexpr qint32 kCaptionContains = 1;
inline constexpr qint32 kCaptionEquals = 2;
// At most this many characters of a caption take part in a comparison.
inline constexpr qsizetype kCaptionCompareLength = 255;

// The first top-level window, front to back, whose caption matches `AppTitle` by `Method`
// (any other method matches nothing); 0 when none does. Without `CaseSensitive` both are
// upper-cased first; with `MustBeVisible` hidden windows are skipped. A window without a
// caption never matches; an empty text matches the first captioned window under methods 0
// and 1.
qint64 FindWindowPartial(const QString& AppTitle, qint32 Method, bool CaseSensitive,
                         bool MustBeVisible);

// The same search over the given windows.
qint64 FindWindowPartialIn(platform::WindowSystem& windows, const QString& AppTitle, qint32 Method,
                           bool CaseSensitive, bool MustBeVisible);

}  // namespace modUtil
