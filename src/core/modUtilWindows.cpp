/*
 * Finds a window whose caption begins with, contains or equals a given text, optionally among
 * visible windows only, and answers its handle or 0. FindWindowPartialIn fills a CaptionSearch and
 * upper-cases the text when case is ignored. It then lets the window system enumerate windows
 * through EnumWindowsProc, which compares each caption and records the first match.
 * FindWindowPartial runs the same search on the desktop's windows.
 */
#include "core/modUtilWindows.h"

#include "core/ErrorShapes.h"
#include "core/modUtil.h"
#include "platform/x11/WindowSystem.h"

namespace modUtil {
namespace {

// What one search looks for and what it found. Each search has its own, so a search started
// from an event handler while another waits cannot disturb it.
struct CaptionSearch {
    QString text;
    qint32 method = kCaptionBegins;
    bool caseSensitive = false;
    // 0 means no window matched; the search answers it unchanged then.
    qint64 found = 0;
};

bool captionMatches(const QString& caption, const CaptionSearch& search) {
    switch (search.method) {
        case kCaptionBegins:
            return caption.startsWith(search.text);
        case kCaptionContains:
            return caption.contains(search.text);
        case kCaptionEquals:
            return caption == search.text;
        // An unknown method matches nothing, so the search answers 0.
        default:
            return false;
    }
}

// Called once per window; answers whether the enumeration goes on.
bool EnumWindowsProc(platform::WindowSystem& windows, platform::WindowHandle hwnd,
                     bool MustBeVisible, CaptionSearch& search) {
    return ErrorShapes::reraising(
        [&] {
            if (MustBeVisible && !windows.IsVisible(hwnd)) {
                return true;
            }
            // Only the first kCaptionCompareLength characters are compared, so a search text
            // longer than that cannot match by equals or contains.
            QString caption = windows.Caption(hwnd).left(kCaptionCompareLength);
            if (caption.isEmpty()) {
                return true;
            }
            // For a case-blind search both sides end up upper-cased; the search text was
            // upper-cased once before the enumeration.
            if (!search.caseSensitive) {
                caption = caption.toUpper();
            }
            if (captionMatches(caption, search)) {
                search.found = hwnd;
                // false stops the enumeration at the first match.
                return false;
            }
            return true;
        },
        [](const AppError& e) {
            return ErrorShapes::replaced(
                e, ClassName(), QStringLiteral("Error in Private Function EnumWindowsProc: "),
                false);
        });
}

}  // namespace

qint64 FindWindowPartialIn(platform::WindowSystem& windows, const QString& AppTitle, qint32 Method,
                           bool CaseSensitive, bool MustBeVisible) {
    return ErrorShapes::reraising(
        [&] {
            CaptionSearch search;
            search.method = Method;
            search.caseSensitive = CaseSensitive;
            search.text = CaseSensitive ? AppTitle : AppTitle.toUpper();
            windows.EnumWindows([&](platform::WindowHandle hwnd) {
                return EnumWindowsProc(windows, hwnd, MustBeVisible, search);
            });
            return search.found;
        },
        [](const AppError& e) {
            return ErrorShapes::replaced(
                e, ClassName(), QStringLiteral("Error in Public Function FindWindowPartial: "),
                false);
        });
}

qint64 FindWindowPartial(const QString& AppTitle, qint32 Method, bool CaseSensitive,
                         bool MustBeVisible) {
    return FindWindowPartialIn(platform::DesktopWindows(), AppTitle, Method, CaseSensitive,
                               MustBeVisible);
}

}  // namespace modUtil
