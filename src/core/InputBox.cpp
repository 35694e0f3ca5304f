/*
 * Asks the user for one line of text in a small fixed-size dialog and returns what was accepted
 * with OK, or "" for any other end. MyInputBox creates a frmInputBox, loads it, which makes its
 * InputBoxWindow through CreateWindow, fills in caption, prompt, default text and password mask,
 * places it, borrows an icon and shows it, then reads Answer once Show(true) returns and unloads
 * the box. OK stores the text in answer_ before hiding; Cancel, Esc and the close box clear the
 * field and hide without storing anything. A short timer started on load brings the box to the top
 * and selects its text once it is up.
 */
#include "core/InputBox.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

#include "core/ErrorShapes.h"
#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"

namespace {

// Characters the answer field accepts; SetText is cut to this too.
constexpr int kMaxAnswerLength = 50;
// Milliseconds after load before TimerShow runs.
constexpr int kTimerShowMs = 10;

QFont arial(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

// The box's controls as designed. A dialog, so that Enter presses the default button and Esc
// the cancel button.
class InputBoxWindow final : public QDialog {
public:
    InputBoxWindow() {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        // Sizes are given in twips and converted to pixels per axis, so the box scales with the
        // screen's resolution.
        setFixedSize(platform::TwipsToPixelsX(6375), platform::TwipsToPixelsY(1935));
        setFont(arial(9.75));
        setWindowTitle(QStringLiteral("Input Box"));

        framPrompt.setObjectName(QStringLiteral("framPrompt"));
        framPrompt.setGeometry(platform::TwipsRect(120, 0, 6135, 855));
        lblPrompt.setObjectName(QStringLiteral("lblPrompt"));
        lblPrompt.setGeometry(platform::TwipsRect(120, 240, 5895, 495));
        lblPrompt.setFont(arial(8.25));
        lblPrompt.setWordWrap(true);
        lblPrompt.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblPrompt.setTextFormat(Qt::PlainText);

        txtInput.setObjectName(QStringLiteral("txtInput"));
        txtInput.setGeometry(platform::TwipsRect(120, 960, 6135, 360));
        platform::SetTextLimit(txtInput, kMaxAnswerLength);

        cmdCancel.setObjectName(QStringLiteral("cmdCancel"));
        cmdCancel.setText(QStringLiteral("&Cancel"));
        cmdCancel.setGeometry(platform::TwipsRect(120, 1440, 975, 375));
        cmdOK.setObjectName(QStringLiteral("cmdOK"));
        cmdOK.setText(QStringLiteral("&Ok"));
        cmdOK.setGeometry(platform::TwipsRect(5280, 1440, 975, 375));
        // As the default button, OK receives Enter from the dialog.
        cmdOK.setDefault(true);

        // Tab runs from the answer field to Cancel and then to OK.
        setTabOrder(&txtInput, &cmdCancel);
        setTabOrder(&cmdCancel, &cmdOK);
        txtInput.setFocus();
    }

    QGroupBox framPrompt{this};
    QLabel lblPrompt{&framPrompt};
    QLineEdit txtInput{this};
    QPushButton cmdCancel{this};
    QPushButton cmdOK{this};

protected:
    // Esc and any other rejection go through Cancel's click, so they clear the field the same way
    // Cancel does.
    void reject() override { cmdCancel.click(); }
};

class frmInputBox final : public platform::Form {
public:
    frmInputBox() : Form(QStringLiteral("frmInputBox")) { TimerShow.SetInterval(kTimerShowMs); }

    void SetPrompt(const QString& prompt) {
        // ui_ is a QPointer, so it becomes null once the window is gone; each setter then does
        // nothing.
        if (ui_) {
            ui_->lblPrompt.setText(prompt);
        }
    }
    // Longer texts are cut to the box's limit.
    void SetText(const QString& text) {
        if (ui_) {
            ui_->txtInput.setText(text);
        }
    }
    // What OK accepted; "" for every other end, a hide or unload by the program included (the
    // idle lock hides every window, and a half-typed password is no answer).
    [[nodiscard]] QString Answer() const { return answer_; }
    void SetPasswordChar(const QString& mask) {
        if (!ui_) {
            return;
        }
        if (mask.isEmpty()) {
            ui_->txtInput.setEchoMode(QLineEdit::Normal);
            ui_->txtInput.setStyleSheet(QString());
        } else {
            ui_->txtInput.setEchoMode(QLineEdit::Password);
            // Only the first character of `mask` is used, given to the style sheet as its Unicode
            // code; an empty mask switches back to plain echo.
            ui_->txtInput.setStyleSheet(
                QStringLiteral("lineedit-password-character: %1").arg(mask.at(0).unicode()));
        }
    }

protected:
    std::unique_ptr<QWidget> CreateWindow() override {
        auto window = std::make_unique<InputBoxWindow>();
        // handlers_ is the context object, so the connections end when the box is destroyed, even
        // if the window outlives it.
        QObject::connect(&window->cmdOK, &QPushButton::clicked, &handlers_,
                         [this] { cmdOK_Click(); });
        QObject::connect(&window->cmdCancel, &QPushButton::clicked, &handlers_,
                         [this] { cmdCancel_Click(); });
        ui_ = window.get();
        return window;
    }

    void Form_Load() override {
        // Cleared on each load so that an earlier answer is never returned.
        answer_.clear();
        TimerShow.SetEnabled(true);
    }
    void Form_Unload() override { TimerShow.SetEnabled(false); }

    bool Form_QueryUnload(platform::UnloadMode mode) override {
        // Only the window's close box is intercepted; an unload asked for by the program goes
        // ahead.
        if (mode != platform::UnloadMode::ControlMenu) {
            return true;
        }
        // The close box cancels; the program that asked unloads the box.
        if (ui_) {
            ui_->txtInput.clear();
        }
        Hide();
        // Returning false keeps the box loaded, so MyInputBox still reads the empty answer and
        // unloads it itself.
        return false;
    }

private:
    static QString ClassName() { return QStringLiteral("frmInputBox"); }

    void TimerShow_Timer() {
        // Disabled first so that the timer acts once per load.
        TimerShow.SetEnabled(false);
        loggedReport(ClassName(), "Private Sub TimerShow_Timer", [this] {
            // The box may have been unloaded before the timer fired; then nothing is done.
            if (!goUtil || !IsLoaded()) {
                return;
            }
            goUtil->utAlwaysOnTop(*this, true, hWnd());
            goUtil->utSelText(&ui_->txtInput);
        });
    }

    void cmdOK_Click() {
        if (ui_) {
            // Taken before Hide, because hiding is what ends the wait in MyInputBox.
            answer_ = ui_->txtInput.text();
        }
        loggedReport(ClassName(), "Private Sub cmdOK_Click", [] {
            // Skipped when there is no goUtil or no session.
            if (goUtil && goUtil->userSession() != nullptr) {
                goUtil->userSession()->SetMinInactive(0);
            }
        });
        Hide();
    }

    void cmdCancel_Click() {
        if (ui_) {
            ui_->txtInput.clear();
        }
        Hide();
    }

    QPointer<InputBoxWindow> ui_;
    QString answer_;
    // Receives the controls' signals; its end with the box cuts them off.
    QObject handlers_;
    // Declared after handlers_ and ui_, which its callback uses.
    platform::Timer TimerShow{[this] { TimerShow_Timer(); }};
};

// A button lends its picture, a window its icon; anything else nothing.
std::optional<QIcon> lentIcon(const QObject* source) {
    // A null source fails both casts and lends nothing; a button is checked first, so a button
    // that is also a window lends its button picture.
    if (const auto* button = qobject_cast<const QAbstractButton*>(source)) {
        return button->icon();
    }
    if (const auto* widget = qobject_cast<const QWidget*>(source);
        widget != nullptr && widget->isWindow()) {
        return widget->windowIcon();
    }
    return std::nullopt;
}

}  // namespace

namespace modUtil {

QString MyInputBox(const QString& psPrompt, const QString& psTitle, const QString& psDefault,
                   int plLeft, int plTop, const QString& psPasswordChar,
                   const QObject* poUseMyIcon) {
    return ErrorShapes::reraising(
        [&] {
            // A local box per call, so each call starts from a freshly loaded form.
            frmInputBox box;
            box.Load();
            box.SetCaption(psTitle);
            box.SetPrompt(psPrompt);
            box.SetText(psDefault);
            box.SetPasswordChar(psPasswordChar);
            // Both zero means centred; any other pair is used as given, so (0, 5) moves the box to
            // the left edge.
            if (plLeft != 0 || plTop != 0) {
                box.Move(plLeft, plTop);
            } else {
                box.CenterOnScreen();
            }
            if (const std::optional<QIcon> icon = lentIcon(poUseMyIcon)) {
                box.SetIcon(*icon);
            }
            box.Show(true);
            // Copied before Unload, which ends the form that holds it.
            QString answer = box.Answer();
            box.Unload();
            return answer;
        },
        [](const AppError& e) {
            return ErrorShapes::fiveLine(e, goUtil ? goUtil->program().exeName : QString(),
                                         ClassName(), QStringLiteral("Public Function MyInputBox"));
        });
}

}  // namespace modUtil
