#pragma once

#include <QLocale>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;
namespace platform {
class Form;
}  // namespace platform

// Where the windows were: each window's placement in the logged-on user's "_FORM_POSN" section,
// and the height of the taskbar the Navigator docks beside.
namespace modUtil {

// Saves (`pbSave`) or restores the placement of `poMyForm` under the application
// `psAppEXEName`. A saved value that does not read as a number is passed over, so the window
// keeps its design value for it. Always answers false.
bool FormWinRegPos(const QString& psAppEXEName, platform::Form& poMyForm, bool pbSave = false,
                   const platform::Form* pfrmOffset = nullptr, const QWidget* pctrlOffset = nullptr,
                   bool pbUseFullCaption = true, bool pbUseFrmName = false);

// The taskbar's height in twips, taking the taskbar to sit at the bottom of the screen.
qint32 GetTaskbarHeight();

// The distance in twips from the work area's bottom edge to the screen's; 0 when the taskbar
// sits at the top or a side.
qint32 TaskbarHeightTwips(const QRect& screenPixels, const QRect& workAreaPixels,
                          double twipsPerPixelY);

// A stored placement number, written in `locale`'s format or as plain digits; nothing when the
// text is not a number that fits a window coordinate.
std::optional<qint32> ReadPlacementNumber(const QString& psText,
                                          const QLocale& locale = QLocale::system());

}  // namespace modUtil
