#include "platform/ui/Form.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"

namespace platform {
namespace {

std::vector<Form*>& loadedForms() {
    static std::vector<Form*> forms;
    return forms;
}

}  // namespace

// Turns the window's close and hide events into the form's own handling.
class Form::WindowWatch final : public QObject {
public:
    explicit WindowWatch(Form& form) : form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_.Window()) {
            if (event->type() == QEvent::Close) {
                event->ignore();
                form_.closeRequested();
                return true;
            }
            if (event->type() == QEvent::Hide) {
                form_.windowHidden();
            }
            if (event->type() == QEvent::WindowActivate) {
                form_.Form_Activate();
            }
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                event->type() == QEvent::Show) {
                form_.applyPendingOuterSize();
            }
            if (event->type() == QEvent::Resize) {
                form_.Form_Resize();
            }
            if (event->type() == QEvent::Paint && !paintPending_) {
                // A handler that hides or moves windows must not run inside the paint.
                paintPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    paintPending_ = false;
                    if (form_.IsLoaded()) {
                        form_.Form_Paint();
                    }
                });
            }
        }
        return false;
    }

private:
    Form& form_;
    bool paintPending_ = false;
};

Form::Form(QString name) : name_(std::move(name)) {}

Form::~Form() {
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

qint64 Form::hWnd() const {
    return window_ && window_->testAttribute(Qt::WA_WState_Created)
               ? static_cast<qint64>(window_->winId())
               : 0;
}

void Form::Load() {
    if (window_) {
        return;
    }
    std::unique_ptr<QWidget> window = CreateWindow();
    window->setObjectName(name_);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    watch_ = std::make_unique<WindowWatch>(*this);
    window->installEventFilter(watch_.get());
    owned_ = std::move(window);
    window_ = owned_.get();
    loadedForms().push_back(this);
    Form_Load();
}

void Form::Show(bool modal) {
    Load();
    if (!window_) {
        return;
    }
    if (!modal) {
        window_->show();
        return;
    }
    if (modalLoop_ != nullptr) {
        return;  // already shown modally; the loop on the stack ends it
    }
    window_->hide();
    window_->setWindowModality(Qt::ApplicationModal);
    if (State() == WindowState::Minimized) {
        // Shown iconic, the window would hold the program in a wait that nobody can see.
        SetState(WindowState::Normal);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Showing runs the window's own handlers, which may have hidden or unloaded it already.
    if (!Visible()) {
        return;
    }
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    if (IsLoaded()) {
        window_->setWindowModality(Qt::NonModal);
    }
}

void Form::Hide() {
    if (window_) {
        window_->hide();
    }
}

bool Form::Unload() {
    if (!window_) {
        return true;
    }
    if (!Form_QueryUnload(UnloadMode::Code)) {
        return false;
    }
    Form_Unload();
    dropWindow();
    return true;
}

void Form::dropWindow() {
    pendingOuterSize_.reset();
    framed_ = false;
    if (owned_) {
        auto& forms = loadedForms();
        forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
        window_.clear();
        owned_->removeEventFilter(watch_.get());
        owned_->hide();
        // A handler of this window may still be on the stack: free it from the event loop.
        owned_.release()->deleteLater();
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->quit();
    }
}

void Form::windowHidden() {
    // Minimising sends a hide event too, but the window stays shown: only the program hides it.
    if (modalLoop_ != nullptr && !Visible()) {
        modalLoop_->quit();
    }
}

bool Form::closeRequested() {
    if (!Form_QueryUnload(UnloadMode::ControlMenu)) {
        return false;
    }
    Form_Unload();
    dropWindow();
    return true;
}

bool Form::Visible() const {
    return window_ && window_->isVisible();
}

bool Form::WaitUntilExposed(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    const auto exposed = [this] {
        return window_ && window_->isVisible() && window_->windowHandle() != nullptr &&
               window_->windowHandle()->isExposed();
    };
    while (!exposed() && window_ && window_->isVisible() && waited.elapsed() < timeoutMs) {
        PauseProcessingEvents(10);
    }
    return exposed();
}

QString Form::Caption() const {
    return window_ ? window_->windowTitle() : QString();
}

void Form::SetCaption(const QString& caption) {
    if (window_) {
        window_->setWindowTitle(caption);
    }
}

QIcon Form::Icon() const {
    return window_ ? window_->windowIcon() : QIcon();
}

void Form::SetIcon(const QIcon& icon) {
    if (window_) {
        window_->setWindowIcon(icon);
    }
}

int Form::Left() const {
    return window_ ? PixelsToTwipsX(window_->frameGeometry().x()) : 0;
}

int Form::Top() const {
    return window_ ? PixelsToTwipsY(window_->frameGeometry().y()) : 0;
}

int Form::Width() const {
    if (!window_) {
        return 0;
    }
    return PixelsToTwipsX(pendingOuterSize_ ? pendingOuterSize_->width()
                                            : window_->frameGeometry().width());
}

int Form::Height() const {
    if (!window_) {
        return 0;
    }
    return PixelsToTwipsY(pendingOuterSize_ ? pendingOuterSize_->height()
                                            : window_->frameGeometry().height());
}

void Form::Move(int left, int top) {
    if (window_) {
        window_->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    }
}

void Form::CenterOnScreen() {
    Move(static_cast<int>(std::lround((ScreenWidthTwips() - Width()) / 2.0)),
         static_cast<int>(std::lround((ScreenHeightTwips() - Height()) / 2.0)));
}

void Form::Resize(int width, int height) {
    if (!window_) {
        return;
    }
    // The size given is the outer size; the widget's own size is its client area.
    const QSize outer(TwipsToPixelsX(width), TwipsToPixelsY(height));
    const QSize frame = frameSize();
    const QSize client(std::max(0, outer.width() - frame.width()),
                       std::max(0, outer.height() - frame.height()));
    // Until the window system frames the window its frame is unknown, and the window would grow
    // by it: the outer size is kept and given again once the window is framed.
    if (frame.isNull() && !framed_) {
        pendingOuterSize_ = outer;
    } else {
        pendingOuterSize_.reset();
    }
    window_->resize(client);
    // A size the window refuses (a fixed size) is not kept.
    if (pendingOuterSize_ && window_->size() != client) {
        pendingOuterSize_.reset();
    }
}

QSize Form::frameSize() const {
    return window_->frameGeometry().size() - window_->geometry().size();
}

void Form::applyPendingOuterSize() {
    if (!window_) {
        return;
    }
    const QSize frame = frameSize();
    if (frame.isNull()) {
        return;
    }
    framed_ = true;
    if (!pendingOuterSize_) {
        return;
    }
    const QSize outer = *pendingOuterSize_;
    pendingOuterSize_.reset();
    window_->resize(std::max(0, outer.width() - frame.width()),
                    std::max(0, outer.height() - frame.height()));
}

WindowState Form::State() const {
    if (!window_) {
        return WindowState::Normal;
    }
    if (window_->isMinimized()) {
        return WindowState::Minimized;
    }
    return window_->isMaximized() ? WindowState::Maximized : WindowState::Normal;
}

void Form::SetState(WindowState state) {
    if (!window_) {
        return;
    }
    Qt::WindowStates states = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == WindowState::Minimized) {
        states |= Qt::WindowMinimized;
    } else if (state == WindowState::Maximized) {
        states |= Qt::WindowMaximized;
    }
    if (!window_->isVisible()) {
        // Kept for the next showing. Told to the X11 window manager now, a minimise would make
        // the hidden window iconic and a restore would map it again.
        window_->overrideWindowState(states);
        return;
    }
    window_->setWindowState(states);
}

std::vector<Form*> Form::LoadedForms() {
    return loadedForms();
}

}  // namespace platform
