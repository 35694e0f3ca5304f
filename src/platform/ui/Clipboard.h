#pragma once

#include <QString>

namespace platform {

// The system clipboard as the Navigator puts text on it for other programs to paste.
class Clipboard {
public:
    Clipboard() = default;
    virtual ~Clipboard() = default;
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // Empties it, whoever holds it; false when the clipboard refused.
    virtual bool Clear() = 0;
    // Puts `text` on it as plain text; `secret` text is marked so that clipboard managers keep no
    // copy of it. False when the clipboard did not take it.
    virtual bool SetText(const QString& text, bool secret) = 0;
    // Whether its text is still the text this object last put there, whoever holds it now.
    [[nodiscard]] virtual bool HasTextWePut() const = 0;
    // Lets go of, and wipes, its note of the text it put there, once another text has taken its
    // place: that note may be the last copy of a password in this program.
    virtual void Forget() = 0;
    // Empties it while its text is still ours, whoever holds it now; otherwise only forgets that
    // text. True when it emptied it.
    bool ClearIfTextWePut() {
        if (HasTextWePut()) {
            return Clear();
        }
        Forget();
        return false;
    }
    // Marks the start of a paste, once every key before its V has reached the desktop and before
    // the V goes out: only what another program reads from then on counts for it.
    virtual void BeginPasteWatch() = 0;
    // Whether another program has taken the text since the mark: one read of the text reached it
    // whole, and it has left the clipboard alone for a while since (HandOverWatch). Where no other
    // program can ask (no display), always.
    [[nodiscard]] virtual bool PasteTaken() = 0;
};

// The MIME type and value that tell clipboard managers the text is a password.
inline constexpr const char* kPasswordHintType = "x-kde-passwordManagerHint";
inline constexpr const char* kPasswordHintSecret = "secret";

}  // namespace platform
