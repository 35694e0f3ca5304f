#pragma once

#include <memory>
#include <vector>

#include "platform/posix/UniqueFd.h"
#include "platform/ui/Clipboard.h"

struct zwlr_data_control_manager_v1;
struct zwlr_data_control_v1;
struct zwlr_data_control_offer_v1;

namespace platform::wayland {

class WaylandConnection;
class PipeAnswer;

// The Wayland clipboard of the session, set through the compositor's data-control protocol:
// unlike the XWayland bridge of an X11 clipboard, it takes the text whichever window has the
// keyboard focus, so every paste of a sequence into a Wayland-native window gets it. X11
// programs get it through XWayland. The text is ours until another program's takes its place.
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
    // Only while no other text has taken its place: the compositor tells which, not what.
    [[nodiscard]] bool HasTextWePut() const override;
    void Forget() override;
    void ResetFetched() override;
    [[nodiscard]] bool Fetched() const override;

private:
    struct Source;
    struct Listeners;

    void answer(const Source& source, const char* type, UniqueFd& pipe);
    void cancelled(const Source& source);
    void selectionOffered(zwlr_data_control_offer_v1* offer);
    void controlFinished();
    [[nodiscard]] bool usable() const;

    std::unique_ptr<WaylandConnection> connection_;
    zwlr_data_control_manager_v1* manager_;
    zwlr_data_control_v1* control_ = nullptr;
    // The compositor's offer of what the clipboard holds now; ours to destroy.
    zwlr_data_control_offer_v1* selection_ = nullptr;
    // Our text, while it is the clipboard's.
    std::unique_ptr<Source> own_;
    std::vector<std::unique_ptr<PipeAnswer>> answers_;
    unsigned long fetches_ = 0;
    unsigned long seen_ = 0;
};

}  // namespace platform::wayland
