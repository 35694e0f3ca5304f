#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What a person sees of a window: the screen (the root window) captured where the window's
// client area lies, not the window's own contents.
namespace ScreenPaint {

// The screen's pixels over the window's client area now; null when the window is not shown.
QImage Capture(qint64 window);
// Whether nearly every pixel has one colour: a window left black, or blank.
bool Uniform(const QImage& image);
// Waits until the window shows painted on the screen. When it stays uniform, the capture is
// saved as `name` in the screenshot folder and the answer is false.
bool WaitPainted(qint64 window, const QString& name, int timeoutMs = 10000);

// Whether the window manager stacks `upper` above `lower` (_NET_CLIENT_LIST_STACKING).
bool StackedAbove(qint64 upper, qint64 lower);

// What the window lacks for the desktop to show it as this program's: its icon
// (_NET_WM_ICON) and its class (WM_CLASS "arkelo", "arkelo", which the desktop entry's
// StartupWMClass names); empty when nothing.
QStringList IdentityProblems(qint64 window);

}  // namespace ScreenPaint
