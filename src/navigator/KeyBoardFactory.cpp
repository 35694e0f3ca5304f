/*
 * Makes the factories that give each keystroke sequence a clsKeyBoard. The factory built on an
 * opener keeps one keyboard across sequences and checks it with Refresh before each. It opens the
 * keyboard again when Refresh failed or when there was none. If no keyboard opens, the sequence
 * gets NoKeyboard, which raises on every key operation.
 */
#include "navigator/KeyBoardFactory.h"

#include <QString>

#include <utility>

#include "navigator/clsKeyBoard.h"
#include "platform/error/AppError.h"

namespace {

// Stands in for the keyboard while no X display with XTest can be reached.
class NoKeyboard final : public platform::KeyboardDevice {
public:
    qint16 VkKeyScan(char32_t /*character*/) override { fail(); }
    quint32 MapVirtualKey(quint32 /*code*/, quint32 /*mapType*/) override { fail(); }
    qint16 GetKeyState(quint8 /*vk*/) override { fail(); }
    void SendKeyEvent(const platform::KeyEvent& /*event*/) override { fail(); }
    // Flush and ReturnBorrowedKeys do nothing instead of raising, since there is nothing to flush
    // or give back.
    void Flush() override {}
    quint8 BorrowKey(char32_t /*character*/) override { fail(); }
    void ReturnBorrowedKeys() override {}

private:
    [[noreturn]] static void fail() {
        throw AppError(ErrNum::InternalError, QStringLiteral("clsKeyBoard"),
                       QStringLiteral("No keyboard of the desktop (an X display with the XTest "
                                      "extension, or a Wayland way to type) is available for "
                                      "keystrokes"));
    }
};

}  // namespace

KeyStrokesFactory makeKeyBoardFactory(KeyboardOpener open) {
    // A shared holder, so every call of the returned factory, and every copy of it, sees and
    // replaces the same keyboard.
    auto keyboard = std::make_shared<std::shared_ptr<platform::KeyboardDevice>>();
    return [keyboard, open = std::move(open)]() -> std::unique_ptr<KeyStrokes> {
        std::shared_ptr<platform::KeyboardDevice>& device = *keyboard;
        try {
            if (device) {
                device->Refresh();
            }
        } catch (const AppError&) {
            device.reset();
        }
        if (!device) {
            device = open();
        }
        if (!device) {
            return std::make_unique<clsKeyBoard>(std::make_shared<NoKeyboard>());
        }
        return std::make_unique<clsKeyBoard>(device);
    };
}

KeyStrokesFactory makeKeyBoardFactory(std::shared_ptr<platform::KeyboardDevice> device,
                                      std::shared_ptr<KeyBoardPauses> pauses) {
    // Every sequence shares the given keyboard and pauses, which are never refreshed or opened
    // again.
    return [device = std::move(device), pauses = std::move(pauses)] {
        return std::unique_ptr<KeyStrokes>(std::make_unique<clsKeyBoard>(device, pauses));
    };
}
