#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QEventLoop;

namespace platform {

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
// The border styles the windows are designed with.
enum class BorderStyle {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4,
    SizableToolWindow = 5
};
// Why a window is asked whether it may unload.
enum class UnloadMode { ControlMenu = 0, Code = 1 };

// A window object that lives for the whole run while its window is loaded and unloaded many
// times. Showing it modally runs a nested event loop that ends when the program hides or unloads
// the window, not when the window is minimised; timers keep ticking in it. Unloading defers the
// window's destruction to the event loop, so a handler still on the stack never uses a freed
// widget. Geometry is in twips.
class Form {
public:
    explicit Form(QString name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // The window's name: its error-report class name and its objectName.
    [[nodiscard]] const QString& Name() const { return name_; }
    [[nodiscard]] bool IsLoaded() const { return !window_.isNull(); }
    // The window while loaded, else nullptr.
    [[nodiscard]] QWidget* Window() const { return window_.data(); }
    // The native window id while loaded and shown once, else 0.
    [[nodiscard]] qint64 hWnd() const;

    // Builds the window and runs Form_Load; nothing when already loaded.
    void Load();
    // Loads when needed. A modal show returns once the program hides or unloads the window; a
    // minimised window is restored first.
    void Show(bool modal = false);
    void Hide();
    // Asks Form_QueryUnload(Code); when allowed, runs Form_Unload and drops the window.
    // Answers whether the window is gone.
    bool Unload();
    [[nodiscard]] bool Visible() const;
    // Lets window messages run until the window manager has put the shown window on screen, at
    // most `timeoutMs`; answers whether it is there.
    bool WaitUntilExposed(int timeoutMs);
    [[nodiscard]] bool IsShownModally() const { return modalLoop_ != nullptr; }

    [[nodiscard]] QString Caption() const;
    void SetCaption(const QString& caption);
    [[nodiscard]] QIcon Icon() const;
    void SetIcon(const QIcon& icon);

    [[nodiscard]] int Left() const;
    [[nodiscard]] int Top() const;
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    void Move(int left, int top);
    // Places the window in the middle of the screen, its size as it is.
    void CenterOnScreen();
    void Resize(int width, int height);
    void SetLeft(int left) { Move(left, Top()); }
    void SetTop(int top) { Move(Left(), top); }
    void SetWidth(int width) { Resize(width, Height()); }
    void SetHeight(int height) { Resize(Width(), height); }
    [[nodiscard]] WindowState State() const;
    // On a hidden window the state takes effect at its next showing.
    void SetState(WindowState state);
    [[nodiscard]] BorderStyle Border() const { return border_; }

    // The windows loaded now, in the order they were loaded.
    static std::vector<Form*> LoadedForms();

protected:
    // Builds the window with its controls named as designed; called by each load.
    virtual std::unique_ptr<QWidget> CreateWindow() = 0;
    virtual void Form_Load() {}
    // The window became the active one.
    virtual void Form_Activate() {}
    // The window's size changed (also on its first showing).
    virtual void Form_Resize() {}
    // The window was repainted; runs once the paint is done, once for paints that come together.
    virtual void Form_Paint() {}
    // Answers whether the window may unload.
    virtual bool Form_QueryUnload(UnloadMode /*mode*/) { return true; }
    virtual void Form_Unload() {}
    void SetBorder(BorderStyle border) { border_ = border; }

private:
    class WindowWatch;
    void windowHidden();
    bool closeRequested();
    void dropWindow();
    // The window's frame as the window system reports it now; null before it was framed.
    [[nodiscard]] QSize frameSize() const;
    void applyPendingOuterSize();

    QString name_;
    std::unique_ptr<QWidget> owned_;
    // Null once the window is unloaded, also while its deferred deletion is pending.
    QPointer<QWidget> window_;
    std::unique_ptr<WindowWatch> watch_;
    QEventLoop* modalLoop_ = nullptr;
    // An outer size (pixels) asked for before the window had a frame: its size until the
    // window system frames it, then given again without the frame.
    std::optional<QSize> pendingOuterSize_;
    // The window system has framed the window of this load.
    bool framed_ = false;
    BorderStyle border_ = BorderStyle::FixedSingle;
};

}  // namespace platform
