#pragma once

// What the Navigator asks of each secondary window ("Password Accounts", "Preferences",
// "Administration Screen") when it opens one: whether it was opened modally. A modal window
// (only the start's creation of a user) leaves the Navigator alone when it closes.
class SecondaryScreen {
public:
    virtual ~SecondaryScreen() = default;
    [[nodiscard]] virtual bool IAmModal() const = 0;
    virtual void SetIAmModal(bool pbFlag) = 0;
};
