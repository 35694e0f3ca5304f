#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "navigator/KeyStrokes.h"

namespace platform {
class Clipboard;
class PreviousWindow;
}  // namespace platform
struct NodeCommand;

// What a click on a node runs: opening an address, pasting into the previous window by the
// clipboard and keystrokes, logging on there in one step, showing notes, opening a screen. A
// sequence that would type something wrong stops and tells the user why ("Paste Stopped").
class PasteSequence {
public:
    // What a sequence asks of the rest of the Navigator.
    class Host {
    public:
        virtual ~Host() = default;
        // Puts a text on the clipboard, sensitive or plain; false when it did not go there.
        virtual bool PlaceText(const QString& psText, bool pbSensitive) = 0;
        // The clipboard the text went to, to see whether the target took it.
        virtual platform::Clipboard& PlacedOn() = 0;
        virtual void OpenAddress(const QString& psAddress) = 0;
        virtual void ShowText(const QString& psText) = 0;
        // Any other command word: the secondary window it names, if any.
        virtual void OpenScreen(const QString& psWord) = 0;
    };

    explicit PasteSequence(Host& host);
    ~PasteSequence();
    PasteSequence(const PasteSequence&) = delete;
    PasteSequence& operator=(const PasteSequence&) = delete;

    // Each keystroke sequence makes a fresh keystroke object from it.
    void SetKeyStrokesFactory(KeyStrokesFactory factory) { keyStrokes_ = std::move(factory); }
    // Whether one of the program's own windows has the keyboard focus; by default whether the
    // application has a focus window.
    void SetOwnWindowFocused(std::function<bool()> probe) { ownWindowFocused_ = std::move(probe); }
    // Where a synthetic Alt+Tab does not bring back the window the user came from (a Wayland
    // compositor), the sequences raise that window through the desktop instead.
    void SetPreviousWindow(std::unique_ptr<platform::PreviousWindow> previous);

    // Runs a node's command. A sequence that must not go on raises PasteStopped, for the user to
    // be told why; any other failure is raised as it is.
    void RunNodeCommand(const NodeCommand& command);
    // False when a key could not be sent; the sequence must then stop.
    bool SelectAppAndPaste(bool pbPaste, bool pbSkipAltTab);
    bool PressKey(qint32 plKeyCode, bool pbHold, bool pbRelease, bool pbCompatible,
                  const QString& psText, bool pbDoEvents);

private:
    // Alt+Tab, or the desktop's own way back to the previous window; raises PasteStopped when
    // that window cannot be told, before anything is typed.
    void ReturnToPreviousWindow();
    // Waits, answering other programs, until the target has taken the clipboard's text for its
    // Ctrl+V; false after the time-out.
    bool WaitUntilTaken();
    [[nodiscard]] std::unique_ptr<KeyStrokes> NewKeyStrokes() const;

    Host& host_;
    KeyStrokesFactory keyStrokes_;
    std::function<bool()> ownWindowFocused_;
    std::unique_ptr<platform::PreviousWindow> previousWindow_;
};
