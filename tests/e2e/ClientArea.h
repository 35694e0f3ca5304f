#pragma once

#include <QPoint>
#include <QSize>
#include <QtGlobal>

// Where a top-level window's client area starts on the screen, and its size, without the
// window manager's frame.
QPoint ClientOrigin(qint64 window);
QSize ClientSize(qint64 window);
// A left click there, as a person makes it; answers the monotonic time in milliseconds of the
// button's release, which is when a click counts.
qint64 ClickAt(QPoint where);
