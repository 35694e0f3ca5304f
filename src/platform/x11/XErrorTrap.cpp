#include "platform/x11/XErrorTrap.h"

namespace platform {
namespace {

// Xlib's handlers carry no context: the innermost live trap is found here.
XErrorTrap* innermost = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display)
    : display_(display),
      outer_(innermost),
      previousError_(XSetErrorHandler(&XErrorTrap::onError)),
      previousIOError_(XSetIOErrorHandler(&XErrorTrap::onIOError)) {
    innermost = this;
}

XErrorTrap::~XErrorTrap() {
    // Errors of the requests made under the trap must arrive while it still listens.
    XSync(display_, False);
    innermost = outer_;
    XSetErrorHandler(previousError_);
    XSetIOErrorHandler(previousIOError_);
}

bool XErrorTrap::ok() {
    XSync(display_, False);
    return firstError_ == 0;
}

int XErrorTrap::onError(Display* display, XErrorEvent* event) {
    for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display) {
            if (trap->firstError_ == 0) {
                trap->firstError_ = event->error_code;
            }
            return 0;
        }
    }
    XErrorTrap* outermost = innermost;
    while (outermost != nullptr && outermost->outer_ != nullptr) {
        outermost = outermost->outer_;
    }
    if (outermost != nullptr && outermost->previousError_ != nullptr) {
        return outermost->previousError_(display, event);
    }
    return 0;
}

int XErrorTrap::onIOError(Display* display) {
    XErrorTrap* outermost = nullptr;
    for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display) {
            return 0;
        }
        outermost = trap;
    }
    if (outermost != nullptr && outermost->previousIOError_ != nullptr) {
        return outermost->previousIOError_(display);
    }
    return 0;
}

}  // namespace platform
