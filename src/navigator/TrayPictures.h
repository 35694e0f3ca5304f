#pragma once

#include <QPixmap>

// The pictures of the notification-area icon, drawn rather than shipped: a padlock with a spark
// that circles it, and the warning shown while a password is on the clipboard.
namespace TrayPictures {

// Frame 1 to 4 of the animation; frame 1 is the icon at rest.
QPixmap Frame(int frame);
QPixmap ClipboardWarning();

}  // namespace TrayPictures
