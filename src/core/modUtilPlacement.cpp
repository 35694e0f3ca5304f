/*
 * Saves and restores a window's state, position and size as numbers in the store, and measures the
 * taskbar from the primary screen. FormWinRegPos builds a Placement for the logged-on user's
 * "_FORM_POSN" section, keyed by the window's name and caption tag, and hands it to save or
 * restore. With a parent window, positions are stored as offsets from it. Stored text comes back
 * through ReadPlacementNumber, so an unreadable value is skipped rather than raised.
 */
#include "core/modUtilPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <limits>

#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"

namespace modUtil {
namespace {

using platform::Form;
using platform::WindowState;

constexpr int kOffScreenMargin = 100;

template <class Body>
auto fiveLineReraising(const char* heading, Body&& body) {
    return ErrorShapes::reraising(std::forward<Body>(body), [heading](const AppError& e) {
        return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(), QString::fromUtf8(heading));
    });
}

// The window's part of every key: its name and the tag made of its caption (or name).
QString keyPrefix(const Form& form, bool pbUseFullCaption, bool pbUseFrmName) {
    const QString source = pbUseFrmName ? form.Name() : form.Caption();
    if (pbUseFullCaption) {
        return form.Name() + source + QLatin1Char(' ');
    }
    // The tag is cut at the caption's first blank even when the name is its source: name "frmA"
    // with caption "Main Window" gives "frmAMain ", a caption without a blank gives "frmA", and
    // pbUseFullCaption gives "frmAMain Window ".
    const qsizetype blank = form.Caption().indexOf(QLatin1Char(' '));
    return form.Name() + (blank < 0 ? QString() : source.left(blank + 1));
}

// One window's five values in the store.
class Placement {
public:
    Placement(platform::SettingsStore& store, QString app, QString section, QString prefix)
        : store_(store),
          app_(std::move(app)),
          section_(std::move(section)),
          prefix_(std::move(prefix)) {}

    void write(const char* suffix, qint32 value) {
        store_.SaveSetting(app_, section_, key(suffix), QString::number(value));
    }

    // Nothing when the key was never written or holds no number.
    [[nodiscard]] std::optional<qint32> read(const char* suffix) const {
        return ReadPlacementNumber(store_.GetSetting(app_, section_, key(suffix)));
    }

    [[nodiscard]] std::optional<WindowState> readState() const {
        const std::optional<qint32> state = read("_WindowState");
        // A number outside Normal to Maximized is treated as missing, so it does not reach
        // SetState.
        if (!state || *state < static_cast<qint32>(WindowState::Normal) ||
            *state > static_cast<qint32>(WindowState::Maximized)) {
            return std::nullopt;
        }
        return static_cast<WindowState>(*state);
    }

private:
    [[nodiscard]] QString key(const char* suffix) const {
        return prefix_ + QString::fromUtf8(suffix);
    }

    platform::SettingsStore& store_;
    QString app_;
    QString section_;
    QString prefix_;
};

int controlTop(const QWidget* control) {
    return control != nullptr ? platform::PixelsToTwipsY(control->y()) : 0;
}

// The window's outer rectangle in twips as it is, or as it will be once no longer maximized.
QRect normalPlace(const Form& form) {
    const QWidget& window = *form.Window();
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    QRect normal = window.normalGeometry();
    // When Qt reports no valid normal geometry, the current client rectangle stands in.
    if (!normal.isValid()) {
        normal = client;
    }
    // The frame's margins are put back around the normal client rectangle: a client at x=108 in a
    // frame at x=100 places the outer x 8 pixels left of the normal x, and the width grows by
    // frame width minus client width.
    const QRect outer(normal.x() - (client.x() - frame.x()), normal.y() - (client.y() - frame.y()),
                      normal.width() + frame.width() - client.width(),
                      normal.height() + frame.height() - client.height());
    return {platform::PixelsToTwipsX(outer.x()), platform::PixelsToTwipsY(outer.y()),
            platform::PixelsToTwipsX(outer.width()), platform::PixelsToTwipsY(outer.height())};
}

void save(Placement& placement, Form& form, const Form* parent, const QWidget* control) {
    const WindowState state = form.State();
    // Written first; restore applies the state last, after the geometry.
    placement.write("_WindowState", static_cast<qint32>(state));
    QRect place(form.Left(), form.Top(), form.Width(), form.Height());
    if (state != WindowState::Normal) {
        // The geometry stored is that of the normal window. Read before leaving the state:
        // the window system reports the new geometry only later.
        place = normalPlace(form);
        // A window that was maximized or minimized is left shown and in the normal state after
        // saving.
        form.Show();
        form.SetState(WindowState::Normal);
    }
    qint32 top = place.y();
    qint32 left = place.x();
    // With a parent, the stored position is an offset from the parent's corner and the control's
    // top; restore adds the same amounts back.
    if (parent != nullptr) {
        top -= parent->Top() + controlTop(control);
        left -= parent->Left();
    } else {
        const int screenHeight = platform::ScreenHeightTwips();
        const int screenWidth = platform::ScreenWidthTwips();
        // Without a parent, the position is clamped to the screen and the window is moved to
        // match: a top of 20000 on a 15360-twip screen is stored as 15260.
        if (top < 0) {
            top = 0;
        } else if (top > screenHeight) {
            top = screenHeight - kOffScreenMargin;
        }
        if (left < 0) {
            left = 0;
        } else if (left > screenWidth) {
            left = screenWidth - kOffScreenMargin;
        }
        if (top != place.y() || left != place.x()) {
            form.Move(left, top);
        }
    }
    placement.write("_Top", top);
    placement.write("_Left", left);
    placement.write("_Height", place.height());
    placement.write("_Width", place.width());
}

void restore(const Placement& placement, Form& form, const Form* parent, const QWidget* control) {
    // Geometry is applied to the normal window; the saved state, if any, is set again at the end.
    if (form.State() != WindowState::Normal) {
        form.SetState(WindowState::Normal);
    }
    const std::optional<qint32> top = placement.read("_Top");
    if (parent != nullptr) {
        // With a parent, a missing top counts as the window's own top, so the window still shifts
        // by the parent's top and the control's top.
        form.SetTop(top.value_or(form.Top()) + parent->Top() + controlTop(control));
    } else if (top) {
        form.SetTop(*top);
    }
    const std::optional<qint32> left = placement.read("_Left");
    if (parent != nullptr) {
        form.SetLeft(left.value_or(form.Left()) + parent->Left());
    } else if (left) {
        form.SetLeft(*left);
    }
    // Only sizable windows take a stored size; windows with fixed borders keep theirs.
    if (form.Border() == platform::BorderStyle::Sizable ||
        form.Border() == platform::BorderStyle::SizableToolWindow) {
        if (const std::optional<qint32> height = placement.read("_Height")) {
            form.SetHeight(*height);
        }
        if (const std::optional<qint32> width = placement.read("_Width")) {
            form.SetWidth(*width);
        }
    }
    if (const std::optional<WindowState> state = placement.readState()) {
        form.SetState(*state);
    }
}

}  // namespace

bool FormWinRegPos(const QString& psAppEXEName, Form& poMyForm, bool pbSave, const Form* pfrmOffset,
                   const QWidget* pctrlOffset, bool pbUseFullCaption, bool pbUseFrmName) {
    return fiveLineReraising("Public Function FormWinRegPos", [&] {
        // goUtil is checked directly; a missing utility object is raised as object required.
        if (!goUtil) {
            throw AppError(ErrNum::ObjectRequired, QString(), QStringLiteral("Object required"));
        }
        if (!poMyForm.IsLoaded()) {
            // Its geometry would read as zeros and overwrite the saved placement.
            throw AppError(ErrNum::ObjectRequired, QString(),
                           QStringLiteral("Object required: the window ") + poMyForm.Name() +
                               QStringLiteral(" is not loaded"));
        }
        const UserSession* session = goUtil->userSession();
        const QString user = session != nullptr ? session->UserName() : QString();
        Placement placement(goUtil->store(), psAppEXEName, user + QStringLiteral("_FORM_POSN"),
                            keyPrefix(poMyForm, pbUseFullCaption, pbUseFrmName));
        if (pbSave) {
            save(placement, poMyForm, pfrmOffset, pctrlOffset);
        } else {
            restore(placement, poMyForm, pfrmOffset, pctrlOffset);
        }
        return false;
    });
}

qint32 GetTaskbarHeight() {
    return fiveLineReraising("Public Function GetTaskbarHeight", [] {
        // Without a GUI application there is no screen to ask, and the height is 0.
        const QScreen* screen =
            qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                ? QGuiApplication::primaryScreen()
                : nullptr;
        if (screen == nullptr) {
            return 0;
        }
        return TaskbarHeightTwips(screen->geometry(), screen->availableGeometry(),
                                  platform::TwipsPerPixelY());
    });
}

qint32 TaskbarHeightTwips(const QRect& screenPixels, const QRect& workAreaPixels,
                          double twipsPerPixelY) {
    // Bottom edges as the window system counts them: one past the last row.
    const int screenBottom = screenPixels.y() + screenPixels.height();
    const int workAreaBottom = workAreaPixels.y() + workAreaPixels.height();
    return static_cast<qint32>(std::lround((screenBottom - workAreaBottom) * twipsPerPixelY));
}

std::optional<qint32> ReadPlacementNumber(const QString& psText, const QLocale& locale) {
    const QString text = psText.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // Under a locale with a decimal comma, "12,5" reads as 12.5; text the locale refuses is tried
    // again in the C locale, with "." as the decimal point.
    double value = locale.toDouble(text, &ok);
    if (!ok) {
        // Written under another number format, or by hand.
        value = QLocale::c().toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Rounding is half away from zero, so 12.5 gives 13 and -12.5 gives -13; a value beyond qint32
    // after rounding is refused rather than wrapped.
    const double rounded = std::round(value);
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(rounded);
}

}  // namespace modUtil
