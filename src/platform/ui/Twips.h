#pragma once

#include <QRect>

// Window geometry is kept in twips, 1440 to the inch; pixels appear only at the widgets.
namespace platform {

double TwipsPerPixelX();
double TwipsPerPixelY();
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
// A control's designed place and size in twips, as pixels.
QRect TwipsRect(int left, int top, int width, int height);

// The primary screen, and the part of it that panels and docks leave free, in twips.
int ScreenWidthTwips();
int ScreenHeightTwips();
QRect WorkAreaTwips();

}  // namespace platform
