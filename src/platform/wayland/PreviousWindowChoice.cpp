#include "platform/wayland/PreviousWindowChoice.h"

#include "platform/wayland/ForeignToplevelWindows.h"
#include "platform/wayland/SwayIpcWindows.h"

#include <QtGlobal>

#include <vector>

namespace platform::wayland {

namespace {

class NoPreviousWindow final : public PreviousWindow {
public:
    Outcome Activate() override { return Outcome::NoWay; }
};

// Asks each way in turn until one raises a window.
class FirstThatActivates final : public PreviousWindow {
public:
    explicit FirstThatActivates(std::vector<std::unique_ptr<PreviousWindow>> ways)
        : ways_(std::move(ways)) {}

    Outcome Activate() override {
        Outcome outcome = Outcome::NoWay;
        for (const std::unique_ptr<PreviousWindow>& way : ways_) {
            const Outcome answer = way->Activate();
            if (answer == Outcome::Activated) {
                return answer;
            }
            if (answer == Outcome::NoneKnown) {
                outcome = answer;
            }
        }
        return outcome;
    }

private:
    std::vector<std::unique_ptr<PreviousWindow>> ways_;
};

}  // namespace

std::unique_ptr<PreviousWindow> OpenPreviousWindow() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return nullptr;
    }
    std::vector<std::unique_ptr<PreviousWindow>> ways;
    if (std::unique_ptr<ForeignToplevelWindows> toplevels = ForeignToplevelWindows::Open()) {
        ways.push_back(std::move(toplevels));
    }
    if (auto sway = std::make_unique<SwayIpcWindows>(); sway->Reachable()) {
        ways.push_back(std::move(sway));
    }
    if (ways.empty()) {
        return std::make_unique<NoPreviousWindow>();
    }
    if (ways.size() == 1) {
        return std::move(ways.front());
    }
    return std::make_unique<FirstThatActivates>(std::move(ways));
}

}  // namespace platform::wayland
