#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

// How a paste target of the tests reads the clipboard: afresh on each call, and with word of
// every change of the clipboard's owner.
class ToolkitReads {
public:
    using Done = std::function<void(const QByteArray& text)>;

    ToolkitReads() = default;
    virtual ~ToolkitReads() = default;
    ToolkitReads(const ToolkitReads&) = delete;
    ToolkitReads& operator=(const ToolkitReads&) = delete;

    // Reads the clipboard's text; `done` gets it, empty when nothing came.
    virtual void read(Done done) = 0;
    // Runs at every change of the clipboard's owner.
    void onOwnerChanged(std::function<void()> changed) { ownerChanged_ = std::move(changed); }

protected:
    void ownerChanged() const {
        if (ownerChanged_) {
            ownerChanged_();
        }
    }

private:
    std::function<void()> ownerChanged_;
};

// On X11, through Qt's clipboard, which hears of owner changes from XFixes and reads at once.
std::unique_ptr<ToolkitReads> X11Reads();
// On Wayland, through the compositor's data control: a read drains the pipe slowly, and a read
// not finished when the owner changes is dropped and made again from the new owner, as GTK and
// Chromium do. Null without data control.
std::unique_ptr<ToolkitReads> WaylandReads();
