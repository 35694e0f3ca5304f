#include "platform/x11/XTestKeyboard.h"

#include <QString>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <thread>

#include "platform/error/AppError.h"
#include "platform/x11/VirtualKeySyms.h"
#include "platform/x11/XErrorTrap.h"

namespace platform {
namespace {

// Window managers see a chord with Alt (Alt+Tab) only when its key stays down a while.
constexpr std::chrono::milliseconds kChordHold(30);
// How long lent keys keep their characters after the sequence that borrowed them.
constexpr std::chrono::milliseconds kLentKeysReturn(2000);

// Virtual keys for keys that type a character but have no named virtual key.
constexpr std::array<std::pair<quint8, quint8>, 2> kSpareVkRanges = {{{0xC1, 0xDA}, {0xE9, 0xF5}}};
// Virtual keys lent to characters that no key types.
constexpr std::array<std::pair<quint8, quint8>, 2> kLentVkRanges = {{{0x88, 0x8F}, {0x97, 0x9F}}};

constexpr std::array<quint8, 9> kModifierVks = {Vk::Shift, Vk::Control, Vk::Menu, 0xA0, 0xA1,
                                                0xA2,      0xA3,        0xA4,     0xA5};
constexpr std::array<quint8, 3> kAltVks = {Vk::Menu, 0xA4, 0xA5};

const char* lockIndicator(quint8 vk) {
    switch (vk) {
        case Vk::Capital:
            return "Caps Lock";
        case Vk::NumLock:
            return "Num Lock";
        case Vk::Scroll:
            return "Scroll Lock";
        default:
            return nullptr;
    }
}

}  // namespace

std::unique_ptr<XTestKeyboard> XTestKeyboard::Open(const QByteArray& displayName) {
    std::unique_ptr<X11Connection> connection = X11Connection::Open(displayName);
    if (!connection) {
        return nullptr;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(connection->display(), &event, &error, &major, &minor) == False) {
        return nullptr;
    }
    return std::make_unique<XTestKeyboard>(std::move(connection));
}

XTestKeyboard::XTestKeyboard(std::unique_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    returnTimer_.setSingleShot(true);
    returnTimer_.setInterval(kLentKeysReturn);
    QObject::connect(&returnTimer_, &QTimer::timeout, [this] {
        try {
            returnLentKeys();
        } catch (const AppError&) {
            // The display is gone, and the lent keys with it.
        }
    });
    ReadKeyboardMap();
}

XTestKeyboard::~XTestKeyboard() {
    try {
        returnLentKeys();
    } catch (const AppError&) {
        // The display is gone, and the borrowed keys with it.
    }
}

void XTestKeyboard::ReadKeyboardMap() {
    requireConnection();
    Display* display = connection_->display();
    const XErrorTrap trap(display);
    XDisplayKeycodes(display, &minKeycode_, &maxKeycode_);
    const int count = maxKeycode_ - minKeycode_ + 1;
    int perKey = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minKeycode_), count, &perKey);
    map_.clear();
    perKey_ = 0;
    if (syms != nullptr) {
        perKey_ = perKey;
        map_.assign(syms, syms + static_cast<std::size_t>(count) * perKey);
        XFree(syms);
    }
    assignVirtualKeys();
}

KeySym XTestKeyboard::symAt(KeyCode keycode, int level) const {
    if (keycode < minKeycode_ || keycode > maxKeycode_ || level >= perKey_) {
        return NoSymbol;
    }
    const auto row = static_cast<std::size_t>(keycode - minKeycode_);
    return map_.at(row * static_cast<std::size_t>(perKey_) + static_cast<std::size_t>(level));
}

void XTestKeyboard::assignVirtualKeys() {
    keycodeOfVk_.fill(0);
    vkOfKeycode_.fill(0);
    // The key with the keysym on its lowest level, the lower keycode first.
    const auto keyOf = [&](KeySym keysym) -> KeyCode {
        for (int level = 0; level < perKey_; ++level) {
            for (int code = minKeycode_; code <= maxKeycode_; ++code) {
                if (symAt(static_cast<KeyCode>(code), level) == keysym) {
                    return static_cast<KeyCode>(code);
                }
            }
        }
        return 0;
    };
    const auto assign = [&](quint8 vk, KeyCode keycode) {
        keycodeOfVk_.at(vk) = keycode;
        if (vkOfKeycode_.at(keycode) == 0) {
            vkOfKeycode_.at(keycode) = vk;
        }
    };
    for (const VirtualKeySym& key : NamedVirtualKeys()) {
        if (const KeyCode keycode = keyOf(key.keysym); keycode != 0) {
            assign(key.vk, keycode);
        }
    }
    for (const VirtualKeySym& key : PunctuationVirtualKeys()) {
        const KeyCode keycode = keyOf(key.keysym);
        if (keycode != 0 && vkOfKeycode_.at(keycode) == 0) {
            assign(key.vk, keycode);
        }
    }
    auto range = kSpareVkRanges.begin();
    quint8 next = range->first;
    for (int code = minKeycode_; code <= maxKeycode_ && range != kSpareVkRanges.end(); ++code) {
        const auto keycode = static_cast<KeyCode>(code);
        if (vkOfKeycode_.at(keycode) != 0 || CharacterOf(symAt(keycode, 0)) == 0) {
            continue;
        }
        assign(next, keycode);
        if (next++ == range->second && ++range != kSpareVkRanges.end()) {
            next = range->first;
        }
    }
    for (const Lent& lent : lent_) {
        assign(lent.vk, lent.keycode);
    }
}

qint16 XTestKeyboard::VkKeyScan(char32_t character) {
    if (character == U'\n') {
        // A line feed is Ctrl+Return.
        const quint8 vk = vkOfKeycode_.at(keycodeOfVk_.at(Vk::Return));
        return vk == 0 ? qint16(-1) : static_cast<qint16>(kCtrlBit | vk);
    }
    const std::vector<KeySym> wanted = KeySymsFor(character);
    for (int shifted = 0; shifted < 2; ++shifted) {
        for (int code = minKeycode_; code <= maxKeycode_; ++code) {
            const auto keycode = static_cast<KeyCode>(code);
            KeySym plain = symAt(keycode, 0);
            KeySym upper = symAt(keycode, 1);
            if (upper == NoSymbol) {
                // A letter listed once: its shifted level is its upper case.
                KeySym lower = NoSymbol;
                XConvertCase(plain, &lower, &upper);
                if (upper == lower) {
                    upper = NoSymbol;
                }
            }
            const KeySym sym = shifted == 0 ? plain : upper;
            if (sym == NoSymbol || std::find(wanted.begin(), wanted.end(), sym) == wanted.end()) {
                continue;
            }
            const quint8 vk = vkOfKeycode_.at(keycode);
            if (vk != 0) {
                return static_cast<qint16>((shifted != 0 ? kShiftBit : 0) | vk);
            }
        }
    }
    return -1;
}

quint32 XTestKeyboard::MapVirtualKey(quint32 code, quint32 mapType) {
    if (code > 0xFF) {
        return 0;
    }
    const KeyCode keycode = keycodeOfVk_.at(code);
    if (keycode == 0) {
        return 0;
    }
    if (mapType == 0) {
        return keycode >= 8 ? keycode - 8U : 0U;
    }
    if (mapType == 2) {
        KeySym lower = NoSymbol;
        KeySym upper = NoSymbol;
        XConvertCase(symAt(keycode, 0), &lower, &upper);
        return CharacterOf(upper);
    }
    return 0;
}

qint16 XTestKeyboard::GetKeyState(quint8 vk) {
    requireConnection();
    Display* display = connection_->display();
    const XErrorTrap trap(display);
    int state = 0;
    if (const char* name = lockIndicator(vk)) {
        Bool on = False;
        const Atom indicator = XInternAtom(display, name, False);
        if (XkbGetNamedIndicator(display, indicator, nullptr, &on, nullptr, nullptr) != False &&
            on != False) {
            state |= 0x0001;
        }
    }
    if (const KeyCode keycode = keycodeOfVk_.at(vk); keycode != 0) {
        std::array<char, 32> keys{};
        XQueryKeymap(display, keys.data());
        if ((static_cast<unsigned char>(keys.at(keycode / 8)) & (1U << (keycode % 8))) != 0) {
            state |= 0x8000;
        }
    }
    return static_cast<qint16>(state);
}

bool XTestKeyboard::isModifier(KeyCode keycode) const {
    return std::any_of(kModifierVks.begin(), kModifierVks.end(),
                       [&](quint8 vk) { return keycodeOfVk_.at(vk) == keycode; });
}

bool XTestKeyboard::altDown() const {
    return std::any_of(kAltVks.begin(), kAltVks.end(), [&](quint8 vk) {
        const KeyCode keycode = keycodeOfVk_.at(vk);
        return keycode != 0 && down_.at(keycode);
    });
}

void XTestKeyboard::SendKeyEvent(const KeyEvent& event) {
    requireConnection();
    const KeyCode keycode = keycodeOfVk_.at(event.vk);
    if (keycode == 0) {
        return;
    }
    Display* display = connection_->display();
    const XErrorTrap trap(display);
    if (event.up() && down_.at(keycode) && !isModifier(keycode) && altDown()) {
        XFlush(display);
        std::this_thread::sleep_until(downSince_.at(keycode) + kChordHold);
    }
    XTestFakeKeyEvent(display, keycode, event.up() ? False : True, CurrentTime);
    down_.at(keycode) = !event.up();
    if (!event.up()) {
        downSince_.at(keycode) = std::chrono::steady_clock::now();
    }
}

void XTestKeyboard::Flush() {
    requireConnection();
    XSync(connection_->display(), False);
    requireConnection();
}

void XTestKeyboard::setKeySyms(KeyCode keycode, const std::vector<KeySym>& keysyms) {
    std::vector<KeySym> row(static_cast<std::size_t>(std::max(perKey_, 1)), NoSymbol);
    std::copy_n(keysyms.begin(), std::min(keysyms.size(), row.size()), row.begin());
    Display* display = connection_->display();
    const XErrorTrap trap(display);
    XChangeKeyboardMapping(display, keycode, static_cast<int>(row.size()), row.data(), 1);
    if (perKey_ > 0) {
        std::copy(row.begin(), row.end(),
                  map_.begin() + static_cast<std::ptrdiff_t>(keycode - minKeycode_) * perKey_);
    }
}

quint8 XTestKeyboard::BorrowKey(char32_t character) {
    requireConnection();
    // A new sequence uses the keys still lent, and gives them back in its own time.
    returnTimer_.stop();
    if (const auto held =
            std::find_if(lent_.begin(), lent_.end(),
                         [&](const Lent& lent) { return lent.character == character; });
        held != lent_.end()) {
        return held->vk;
    }
    const std::vector<KeySym> keysyms = KeySymsFor(character);
    if (keysyms.empty()) {
        return 0;
    }
    quint8 vk = 0;
    for (const auto& [first, last] : kLentVkRanges) {
        for (int candidate = first; candidate <= last && vk == 0; ++candidate) {
            if (keycodeOfVk_.at(candidate) == 0) {
                vk = static_cast<quint8>(candidate);
            }
        }
    }
    KeyCode keycode = 0;
    for (int code = maxKeycode_; code >= minKeycode_ && keycode == 0; --code) {
        bool empty = vkOfKeycode_.at(code) == 0 && !down_.at(code);
        for (int level = 0; level < perKey_ && empty; ++level) {
            empty = symAt(static_cast<KeyCode>(code), level) == NoSymbol;
        }
        if (empty) {
            keycode = static_cast<KeyCode>(code);
        }
    }
    if (vk == 0 || keycode == 0) {
        return 0;
    }
    // Both levels, so that Shift held by the user changes nothing.
    setKeySyms(keycode, {keysyms.back(), keysyms.back()});
    lent_.push_back({vk, keycode, character});
    keycodeOfVk_.at(vk) = keycode;
    vkOfKeycode_.at(keycode) = vk;
    return vk;
}

void XTestKeyboard::ReturnBorrowedKeys() {
    if (!lent_.empty()) {
        returnTimer_.start();
    }
}

void XTestKeyboard::returnLentKeys() {
    returnTimer_.stop();
    if (lent_.empty()) {
        return;
    }
    requireConnection();
    std::vector<Lent> lent;
    lent.swap(lent_);
    for (const Lent& key : lent) {
        setKeySyms(key.keycode, {});
        keycodeOfVk_.at(key.vk) = 0;
        vkOfKeycode_.at(key.keycode) = 0;
    }
    XSync(connection_->display(), False);
}

void XTestKeyboard::requireConnection() const {
    if (connection_->broken()) {
        throw AppError(ErrNum::InternalError, QStringLiteral("XTestKeyboard"),
                       QStringLiteral("The connection to the X display was lost"));
    }
}

}  // namespace platform
