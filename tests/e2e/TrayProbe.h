#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

// What the notification area, the window manager and the mouse do, seen and done from a
// connection of the test's own. Rectangles are in root-window pixels.
namespace TrayProbe {

// The icon a process has docked in the notification area: its window, the tray window that
// embeds it (a new one each time the tray is re-created) and where it shows.
struct DockedIcon {
    qint64 window = 0;
    qint64 embedder = 0;
    QRect rect;
};
// The shown icon of process `pid` in the notification area; window 0 when it has none.
DockedIcon IconOf(qint64 pid);

// Whether some program hosts the notification area of the screen (owns its selection).
bool TrayHostRunning();

// A shown pop-up menu of process `pid` (a window of its own that the window manager does not
// frame, not a tooltip); 0 when none is open.
qint64 PopupMenuOf(qint64 pid);

// The window's outer rectangle with the window manager's frame; null when it is not shown.
QRect FramedRect(qint64 window);
// Whether _NET_WM_STATE holds `state` (such as "_NET_WM_STATE_ABOVE").
bool HasState(qint64 window, const char* state);
// The work area the window manager leaves beside its panels (_NET_WORKAREA).
QRect WorkArea();
QRect Screen();

// Asks the window manager to move the window's frame, as a drag of its title bar would, and
// when `size` is given to size it too, as a drag of its border would.
bool MoveFrame(qint64 window, QPoint topLeft, QSize size = QSize());

// Moves the pointer there and clicks `button` (1 left, 3 right) `count` times in quick
// succession, as a person does.
void Click(QPoint where, unsigned int button, int count = 1);

}  // namespace TrayProbe
