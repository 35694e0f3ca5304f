#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

#include "platform/posix/SecureClear.h"
#include "platform/posix/UniqueFd.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/HandOverWatch.h"

struct zwlr_data_control_manager_v1;
struct zwlr_data_control_v1;
struct zwlr_data_control_offer_v1;

namespace platform::wayland {

class WaylandConnection;
class PipeAnswer;

// The Wayland clipboard of the session, set through the compositor's data-control protocol:
// unlike the XWayland bridge of an X11 clipboard, it takes the text whichever window has the
// keyboard focus, so every paste of a sequence into a Wayland-native window gets it. X11
// programs get it through XWayland. It knows the text it put there until it is told to forget
// it, to see whether a program that took the clipboard over (a clipboard manager) holds the same.
class DataControlClipboard final : public Clipboard {
public:
    // Null when the session is not a Wayland one or the compositor offers no data control.
    static std::unique_ptr<DataControlClipboard> Open();
    DataControlClipboard(std::unique_ptr<WaylandConnection> connection,
                         zwlr_data_control_manager_v1* manager);
    ~DataControlClipboard() override;
    DataControlClipboard(const DataControlClipboard&) = delete;
    DataControlClipboard& operator=(const DataControlClipboard&) = delete;

    bool Clear() override;
    bool SetText(const QString& text, bool secret) override;
    // While our text is the clipboard's, or another program holds the very same text: that
    // text is then read from it.
    [[nodiscard]] bool HasTextWePut() const override;
    void Forget() override;
    // Every request made before, the other keyboard's keys among them (it flushed them), is
    // handled before the compositor answers a round trip on this connection.
    void BeginPasteWatch() override;
    [[nodiscard]] bool PasteTaken() override;

private:
    struct Source;
    struct Listeners;

    void answer(const Source& source, const char* type, UniqueFd& pipe);
    void cancelled(const Source& source);
    void offered(zwlr_data_control_offer_v1* offer);
    void offeredType(const zwlr_data_control_offer_v1* offer, const char* type);
    void selectionOffered(zwlr_data_control_offer_v1* offer);
    // What the clipboard's holder gives as text; none when it does not answer in time.
    [[nodiscard]] std::optional<QByteArray> heldText() const;
    void controlFinished();
    [[nodiscard]] bool usable() const;

    std::unique_ptr<WaylandConnection> connection_;
    zwlr_data_control_manager_v1* manager_;
    zwlr_data_control_v1* control_ = nullptr;
    // The compositor's offer of what the clipboard holds now, and its types; ours to destroy.
    zwlr_data_control_offer_v1* selection_ = nullptr;
    std::vector<QByteArray> selectionTypes_;
    // The offer announced last, and its types, until it becomes the clipboard's.
    zwlr_data_control_offer_v1* announced_ = nullptr;
    std::vector<QByteArray> announcedTypes_;
    // Our text's source, while it is the clipboard's.
    std::unique_ptr<Source> own_;
    // The text we put there, until it is forgotten.
    std::optional<SecretText> ownText_;
    HandOverWatch handOver_;
    HandOverWatch::ReadId reads_ = 0;
    // While the round trip of a paste's mark runs, reads come from before it.
    bool marking_ = false;
    std::vector<std::unique_ptr<PipeAnswer>> answers_;
};

}  // namespace platform::wayland
