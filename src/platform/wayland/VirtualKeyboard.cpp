#include "platform/wayland/VirtualKeyboard.h"

#include <QString>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <thread>

#include "platform/error/AppError.h"
#include "platform/posix/SecureClear.h"
#include "platform/wayland/KeymapFile.h"
#include "virtual-keyboard-unstable-v1-client.h"

namespace platform::wayland {
namespace {

// The compositor drops the first keys that follow a new keymap by less than this.
constexpr std::chrono::milliseconds kKeymapSettle(50);
// How long lent keys keep their characters after the sequence that borrowed them.
constexpr std::chrono::milliseconds kLentKeysReturn(2000);
constexpr std::uint32_t kManagerVersion = 1;

std::uint32_t nowMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Wipes the keymap text when it goes: it may name the characters of a password.
class WipedText {
public:
    explicit WipedText(std::string text) : text_(std::move(text)) {}
    ~WipedText() { SecureZero(text_.data(), text_.capacity()); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace

void VirtualKeyboard::XkbFree::operator()(xkb_context* context) const {
    xkb_context_unref(context);
}
void VirtualKeyboard::XkbFree::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}
void VirtualKeyboard::XkbFree::operator()(xkb_state* state) const {
    xkb_state_unref(state);
}

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::Open() {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
    if (!connection || !connection->Offers(zwp_virtual_keyboard_manager_v1_interface)) {
        return nullptr;
    }
    auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        connection->Bind(zwp_virtual_keyboard_manager_v1_interface, kManagerVersion));
    if (manager == nullptr) {
        return nullptr;
    }
    auto keyboard = std::make_unique<VirtualKeyboard>(std::move(connection), manager);
    // A compositor that refuses us answers with a protocol error, which breaks the connection.
    if (keyboard->xkbState_ == nullptr || !keyboard->sendKeymap() ||
        !keyboard->connection_->Roundtrip()) {
        return nullptr;
    }
    return keyboard;
}

VirtualKeyboard::VirtualKeyboard(std::unique_ptr<WaylandConnection> connection,
                                 zwp_virtual_keyboard_manager_v1* manager)
    : connection_(std::move(connection)),
      manager_(manager),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    keyboard_ =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, connection_->seat());
    if (xkb_) {
        const std::string text = keymap_.Text();
        xkbKeymap_.reset(xkb_keymap_new_from_string(
            xkb_.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    if (xkbKeymap_) {
        xkbState_.reset(xkb_state_new(xkbKeymap_.get()));
    }
    returnTimer_.setSingleShot(true);
    returnTimer_.setInterval(kLentKeysReturn);
    QObject::connect(&returnTimer_, &QTimer::timeout, [this] {
        try {
            returnLentKeys();
        } catch (const AppError&) {
            // The compositor is gone, and the lent keys with it.
        }
    });
}

VirtualKeyboard::~VirtualKeyboard() {
    if (!connection_->broken()) {
        // Keys still down would stay down for the compositor.
        for (std::size_t keycode = 0; keycode < down_.size(); ++keycode) {
            if (down_.at(keycode)) {
                zwp_virtual_keyboard_v1_key(keyboard_, nowMs(),
                                            static_cast<std::uint32_t>(keycode - 8),
                                            WL_KEYBOARD_KEY_STATE_RELEASED);
            }
        }
    }
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    zwp_virtual_keyboard_manager_v1_destroy(manager_);
    connection_->Flush();
}

bool VirtualKeyboard::sendKeymap() {
    const WipedText text(keymap_.Text());
    const UniqueFd file = SealedKeymapFile(text.text());
    if (!file.valid()) {
        return false;
    }
    // The request takes a copy of the descriptor; ours closes when this returns.
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.get(),
                                   static_cast<std::uint32_t>(text.text().size() + 1));
    const bool sent = connection_->Flush();
    keymapSettled_ = std::chrono::steady_clock::now() + kKeymapSettle;
    return sent;
}

void VirtualKeyboard::sendModifiersIfChanged() {
    xkb_state* state = xkbState_.get();
    const Modifiers now{xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                        xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                        xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                        xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE)};
    if (now == sentModifiers_) {
        return;
    }
    const auto& [depressed, latched, locked, group] = now;
    zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, latched, locked, group);
    sentModifiers_ = now;
}

qint16 VirtualKeyboard::VkKeyScan(char32_t character) {
    requireConnection();
    return keymap_.VkKeyScan(character);
}

quint32 VirtualKeyboard::MapVirtualKey(quint32 code, quint32 mapType) {
    requireConnection();
    return keymap_.MapVirtualKey(code, mapType);
}

qint16 VirtualKeyboard::GetKeyState(quint8 vk) {
    requireConnection();
    // The protocol lets no client read the seat's own locks without a focused surface of its
    // own: the locks are those our keyboard set, starting off.
    int state = 0;
    const auto locked = [&](const char* modifier) {
        return xkb_state_mod_name_is_active(xkbState_.get(), modifier, XKB_STATE_MODS_LOCKED) > 0;
    };
    if ((vk == Vk::Capital && locked(XKB_MOD_NAME_CAPS)) ||
        (vk == Vk::NumLock && locked(XKB_MOD_NAME_NUM)) || (vk == Vk::Scroll && scrollLock_)) {
        state |= 0x0001;
    }
    if (const std::uint32_t keycode = keymap_.KeycodeOf(vk); keycode != 0 && down_.at(keycode)) {
        state |= 0x8000;
    }
    return static_cast<qint16>(state);
}

void VirtualKeyboard::SendKeyEvent(const KeyEvent& event) {
    requireConnection();
    const std::uint32_t keycode = keymap_.KeycodeOf(event.vk);
    if (keycode == 0) {
        return;
    }
    std::this_thread::sleep_until(keymapSettled_);
    const bool up = event.up();
    zwp_virtual_keyboard_v1_key(
        keyboard_, nowMs(), keycode - 8,
        up ? WL_KEYBOARD_KEY_STATE_RELEASED : WL_KEYBOARD_KEY_STATE_PRESSED);
    if (!up && !down_.at(keycode) && keymap_.KeySymOf(keycode) == XKB_KEY_Scroll_Lock) {
        scrollLock_ = !scrollLock_;
    }
    xkb_state_update_key(xkbState_.get(), keycode, up ? XKB_KEY_UP : XKB_KEY_DOWN);
    down_.at(keycode) = !up;
    sendModifiersIfChanged();
    connection_->Flush();
}

void VirtualKeyboard::Flush() {
    requireConnection();
    connection_->Roundtrip();
    requireConnection();
}

quint8 VirtualKeyboard::BorrowKey(char32_t character) {
    requireConnection();
    // A new sequence uses the keys still lent, and gives them back in its own time.
    returnTimer_.stop();
    const std::size_t keys = keymap_.keys().size();
    const quint8 vk = keymap_.Lend(character);
    if (vk != 0 && keymap_.keys().size() != keys && !sendKeymap()) {
        requireConnection();
        // The system gave no file for the keymap.
        keymap_.ReturnLastLentKey();
        return 0;
    }
    return vk;
}

void VirtualKeyboard::ReturnBorrowedKeys() {
    if (keymap_.HasLentKeys()) {
        returnTimer_.start();
    }
}

void VirtualKeyboard::returnLentKeys() {
    returnTimer_.stop();
    if (!keymap_.HasLentKeys()) {
        return;
    }
    requireConnection();
    keymap_.ReturnLentKeys();
    static_cast<void>(sendKeymap());
}

void VirtualKeyboard::requireConnection() const {
    if (connection_->broken()) {
        throw AppError(ErrNum::InternalError, QStringLiteral("VirtualKeyboard"),
                       QStringLiteral("The connection to the Wayland compositor was lost"));
    }
}

}  // namespace platform::wayland
