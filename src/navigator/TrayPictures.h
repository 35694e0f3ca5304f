#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>

// The pictures of the notification-area icon and the clipboard buttons, drawn rather than shipped:
// a padlock with a spark that circles it; a clipboard with a red tick, the clear button's picture
// and the warning the icon shows while a password is on the clipboard; and that clipboard beside
// a small grey machine, the button that generates a password.
namespace TrayPictures {

// The pictures are drawn in a square of this many units a side.
constexpr int kUnits = 32;

// Frame 1 to 4 of the animation; frame 1 is the icon at rest.
QPixmap Frame(int frame);
// Draws that frame with `painter`, in a square of kUnits units from its origin; the program's
// icon files are drawn from frame 1 at every size.
void DrawFrame(QPainter& painter, int frame);
// The program's icon for its windows and the task list: frame 1 drawn sharp at the sizes that
// window managers and task lists ask for.
QIcon ProgramIcon();
QPixmap ClipboardWarning();
QPixmap PasswordGenerator();

}  // namespace TrayPictures
