/*
 * Places, pins, hides and shows windows, and converts twips, flags and type names. utAlwaysOnTop
 * finds the window to pin, moves and sizes it to the form when it is another window, and then sets
 * or clears the stay-on-top hint through pin. utShowAllForms restores visible forms and moves them
 * clear of the tray window on the side psNavPos names. The registry position and taskbar height
 * members forward to modUtil.
 */
#include <QWidget>
#include <QWindow>

#include <array>
#include <cmath>
#include <limits>

#include "core/clsUtil.h"
#include "core/clsUtilReraise.h"
#include "core/modUtilPlacement.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"

namespace {

using platform::Form;

// Only ConvertTwipsToPixels and ConvertPixelsToTwips use this fixed ratio; utAlwaysOnTop converts
// with platform::TwipsToPixelsX and platform::TwipsToPixelsY instead.
constexpr qint32 kFixedTwipsPerPixel = 15;
// True is written as a no-break space and False as a plain space; GetFlagFromText accepts only
// this one character as True.
constexpr QChar kFlagTrue = QChar(0x00A0);
// Answered by GetTypeCodeFromText for any name not in kTypeCodes.
constexpr qint32 kVariantCode = 12;

struct TypeCode {
    const char* name;
    qint32 code;
};

// The type names with the automation type codes they stand for, in the order they are tried.
constexpr std::array<TypeCode, 17> kTypeCodes{{{"vbArray", 8192},
                                               {"vbBoolean", 11},
                                               {"vbByte", 17},
                                               {"vbCurrency", 6},
                                               {"vbDataObject", 13},
                                               {"vbDate", 7},
                                               {"vbDecimal", 14},
                                               {"vbDouble", 5},
                                               {"vbEmpty", 0},
                                               {"vbError", 10},
                                               {"vbInteger", 2},
                                               {"vbLong", 3},
                                               {"vbNull", 1},
                                               {"vbObject", 9},
                                               {"vbSingle", 4},
                                               {"vbString", 8},
                                               {"vbUserDefinedType", 36}}};

bool skipped(const Form& form, const QString& psSkipForms) {
    // This is a substring test: a list "frmMain,frmOther" skips a form named "Main", as well as
    // "frmMain".
    return psSkipForms.contains(form.Name(), Qt::CaseInsensitive);
}

void pin(QWidget& window, bool onTop) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Unchanged flags leave the window alone, so pinning an already pinned window does not disturb
    // it.
    if (flags != window.windowFlags()) {
        if (QWindow* handle = window.windowHandle()) {
            // Changing a live window's flags the usual way hides it and shows it again (moved
            // and activated); telling the window system directly keeps its place and focus.
            window.overrideWindowFlags(flags);
            handle->setFlags(flags);
        } else {
            window.setWindowFlags(flags);
        }
    }
    // A hidden window is shown without taking the focus, and the attribute is then put back as it
    // was.
    if (!window.isVisible()) {
        const bool quiet = window.testAttribute(Qt::WA_ShowWithoutActivating);
        window.setAttribute(Qt::WA_ShowWithoutActivating, true);
        window.show();
        window.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
}

}  // namespace

void clsUtil::utAlwaysOnTop(Form& pForm, bool pbSetOnTop, qint64 plHwnd) const {
    replacing("Error in Public Sub utAlwaysOnTop: ", [&] {
        QWidget* own = pForm.Window();
        // Handles above zero are looked up among this program's widgets; zero or a negative handle
        // means the form's own window.
        QWidget* target = plHwnd > 0 ? QWidget::find(static_cast<WId>(plHwnd)) : own;
        if (target == nullptr) {
            return;  // unloaded, or not a window of this program
        }
        // A child widget's handle resolves to its top-level window, which is the one that gets
        // pinned.
        target = target->window();
        if (own != nullptr && target != own) {
            // Another window takes the place and size of `pForm`.
            target->move(platform::TwipsToPixelsX(pForm.Left()),
                         platform::TwipsToPixelsY(pForm.Top()));
            // The form's Width and Height are taken as outer sizes, so the frame's extra width and
            // height are subtracted from the client size.
            const QSize frame = target->frameGeometry().size() - target->size();
            target->resize(platform::TwipsToPixelsX(pForm.Width()) - frame.width(),
                           platform::TwipsToPixelsY(pForm.Height()) - frame.height());
        }
        pin(*target, pbSetOnTop);
    });
}

qint32 clsUtil::ConvertTwipsToPixels(qint32 plTwips) const {
    return replacing("Error in Public Function ConvertTwipsToPixels: ", [&] {
        // std::lround rounds halves away from zero: 22 twips is about 1.47 and gives 1, 23 gives
        // 2, and -23 gives -2.
        return static_cast<qint32>(std::lround(static_cast<double>(plTwips) / kFixedTwipsPerPixel));
    });
}

qint32 clsUtil::ConvertPixelsToTwips(qint32 plPixels) const {
    return replacing("Error in Public Function ConvertPixelsToTwips: ", [&] {
        // The product is formed in 64 bits so the range check can see overflow: 200,000,000 pixels
        // gives 3,000,000,000 twips and raises Overflow.
        const qint64 twips = static_cast<qint64>(plPixels) * kFixedTwipsPerPixel;
        if (twips < std::numeric_limits<qint32>::min() ||
            twips > std::numeric_limits<qint32>::max()) {
            throw AppError(ErrNum::Overflow, QString(), QStringLiteral("Overflow"));
        }
        return static_cast<qint32>(twips);
    });
}

QString clsUtil::GetFlagText(bool pbFlag) const {
    return replacing("Error in Public Function GetFlagText: ",
                     [&] { return pbFlag ? QString(kFlagTrue) : QStringLiteral(" "); });
}

bool clsUtil::GetFlagFromText(const QString& psFlagText) const {
    return replacing("Error in Public Function GetFlagFromText: ",
                     [&] { return psFlagText == QString(kFlagTrue); });
}

qint32 clsUtil::GetTypeCodeFromText(const QString& psTypeText) const {
    return replacing("Error in Public Function GetTypeCodeFromText: ", [&] {
        for (const TypeCode& type : kTypeCodes) {
            // The whole name must match, without regard to case, and the first match wins:
            // "VBLONG" gives 3.
            if (psTypeText.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0) {
                return type.code;
            }
        }
        return kVariantCode;
    });
}

bool clsUtil::utFormWinRegPos(const QString& psAppEXEName, Form& poMyForm, bool pbSave,
                              const Form* pfrmOffset, const QWidget* pctrlOffset,
                              bool pbUseFullCaption, bool pbUseFrmName) const {
    return modUtil::FormWinRegPos(psAppEXEName, poMyForm, pbSave, pfrmOffset, pctrlOffset,
                                  pbUseFullCaption, pbUseFrmName);
}

void clsUtil::utHideAllForms(const std::vector<Form*>& goForms, const QString& psSkipForms) const {
    appending("Public Sub utHideAllForms", [&] {
        for (Form* form : goForms) {
            // Null entries and skipped forms are passed over; the others are hidden one by one.
            if (form != nullptr && !skipped(*form, psSkipForms)) {
                form->Hide();
            }
        }
    });
}

void clsUtil::utShowAllForms(const std::vector<Form*>& goForms, const Form& oTovrinTray,
                             const QString& psNavPos, const QString& psSkipForms) const {
    appending("Public Sub utShowAllForms", [&] {
        // Exactly "LEFT": any other spelling docks to the right.
        const bool navOnLeft = psNavPos == QStringLiteral("LEFT");
        for (Form* form : goForms) {
            // A window unloaded meanwhile is not brought back.
            if (form == nullptr || !form->IsLoaded() || skipped(*form, psSkipForms)) {
                continue;
            }
            // Hidden and maximized forms keep their position and are only shown below.
            if (form->Visible() && form->State() != platform::WindowState::Maximized) {
                form->SetState(platform::WindowState::Normal);
                if (!navOnLeft) {
                    // Docked right, a form reaching past the tray's left edge is pulled back: tray
                    // Left 10000, form Left 8000 and Width 3000 gives a right edge of 11000, so
                    // the form moves to Left 7000.
                    if (form->Left() + form->Width() > oTovrinTray.Left()) {
                        form->SetLeft(oTovrinTray.Left() - form->Width());
                    }
                } else if (form->Left() < oTovrinTray.Width()) {
                    form->SetLeft(oTovrinTray.Left() + oTovrinTray.Width());
                }
            }
            try {
                form->Show();
            } catch (const std::exception&) {
                // A window that cannot be shown now stays as it is; the others still are.
            }
        }
    });
}

qint32 clsUtil::utGetTaskbarHeight() const {
    return modUtil::GetTaskbarHeight();
}
