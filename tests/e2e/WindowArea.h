#pragma once

#include <QRect>
#include <QtGlobal>

// Whether that area of a shown window (in its own pixels) holds more than one colour: text or
// a picture painted there, not the bare background. False when it cannot be read.
bool AreaShowsSomething(qint64 window, const QRect& area);
