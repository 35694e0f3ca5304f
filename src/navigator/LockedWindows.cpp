/*
 * Remember records the visible windows as guarded pointers, which turn null when their window is
 * destroyed. ShowAgain later shows those that are still loaded and now hidden.
 */
#include "navigator/LockedWindows.h"

#include <algorithm>

#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxWindow.h"

void LockedWindows::Remember() {
    shown_.clear();
    for (const platform::Form* form : platform::Form::LoadedForms()) {
        if (form->Visible()) {
            shown_.emplace_back(form->Window());
        }
    }
    platform::HideMessageBoxes();
}

void LockedWindows::ShowAgain() {
    // The list is taken out first, so it is empty afterwards whatever ShowAgain meets; the clear
    // puts the moved-from vector into a known empty state.
    const std::vector<QPointer<QWidget>> shown = std::move(shown_);
    shown_.clear();
    for (const platform::Form* form : platform::Form::LoadedForms()) {
        QWidget* window = form->Window();
        const bool wasShown = std::any_of(shown.begin(), shown.end(),
                                          [window](const auto& each) { return each == window; });
        // A window unloaded since, and loaded again, is another window: it is not brought back.
        if (wasShown && !form->Visible()) {
            window->show();
        }
    }
}
