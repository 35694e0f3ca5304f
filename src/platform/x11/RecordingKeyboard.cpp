/*
 * Stands in for the keyboard in tests. The constructor fills lookup maps from two fixed tables,
 * the query methods answer from those maps, and SendKeyEvent records each event while tracking
 * which keys are held and which locks are on. Borrowed keys live in their own map, which is
 * consulted before the fixed characters, until ReturnBorrowedKeys empties it. failAtEvent,
 * setSpareKeys and setLockOn let a test set up a failure, a full keyboard or a lock state before
 * the calls under test.
 */
#include "platform/x11/RecordingKeyboard.h"

#include <array>
#include <utility>

#include "platform/error/AppError.h"

namespace platform {
namespace {

// The virtual keys lent for characters the map lacks.
constexpr quint8 kFirstLentKey = 0x88;

// One printing key: the character it types plain and with Shift, its virtual key and its scan
// code.
struct KeyRow {
    char32_t plain;
    char32_t shifted;
    quint8 vk;
    quint8 scan;
};

// The printing keys of a US keyboard.
constexpr std::array<KeyRow, 47> kPrintingKeys = {{
    {U'1', U'!', 0x31, 0x02},  {U'2', U'@', 0x32, 0x03},  {U'3', U'#', 0x33, 0x04},
    {U'4', U'$', 0x34, 0x05},  {U'5', U'%', 0x35, 0x06},  {U'6', U'^', 0x36, 0x07},
    {U'7', U'&', 0x37, 0x08},  {U'8', U'*', 0x38, 0x09},  {U'9', U'(', 0x39, 0x0A},
    {U'0', U')', 0x30, 0x0B},  {U'-', U'_', 0xBD, 0x0C},  {U'=', U'+', 0xBB, 0x0D},
    {U'q', U'Q', 0x51, 0x10},  {U'w', U'W', 0x57, 0x11},  {U'e', U'E', 0x45, 0x12},
    {U'r', U'R', 0x52, 0x13},  {U't', U'T', 0x54, 0x14},  {U'y', U'Y', 0x59, 0x15},
    {U'u', U'U', 0x55, 0x16},  {U'i', U'I', 0x49, 0x17},  {U'o', U'O', 0x4F, 0x18},
    {U'p', U'P', 0x50, 0x19},  {U'[', U'{', 0xDB, 0x1A},  {U']', U'}', 0xDD, 0x1B},
    {U'a', U'A', 0x41, 0x1E},  {U's', U'S', 0x53, 0x1F},  {U'd', U'D', 0x44, 0x20},
    {U'f', U'F', 0x46, 0x21},  {U'g', U'G', 0x47, 0x22},  {U'h', U'H', 0x48, 0x23},
    {U'j', U'J', 0x4A, 0x24},  {U'k', U'K', 0x4B, 0x25},  {U'l', U'L', 0x4C, 0x26},
    {U';', U':', 0xBA, 0x27},  {U'\'', U'"', 0xDE, 0x28}, {U'`', U'~', 0xC0, 0x29},
    {U'\\', U'|', 0xDC, 0x2B}, {U'z', U'Z', 0x5A, 0x2C},  {U'x', U'X', 0x58, 0x2D},
    {U'c', U'C', 0x43, 0x2E},  {U'v', U'V', 0x56, 0x2F},  {U'b', U'B', 0x42, 0x30},
    {U'n', U'N', 0x4E, 0x31},  {U'm', U'M', 0x4D, 0x32},  {U',', U'<', 0xBC, 0x33},
    {U'.', U'>', 0xBE, 0x34},  {U'/', U'?', 0xBF, 0x35},
}};

// The other keys: virtual key, scan code, character (0 for none).
struct OtherKey {
    quint8 vk;
    quint8 scan;
    char32_t character;
};

// Several virtual keys share a scan code here (0x10 and 0xA0 both give 0x2A), so MapVirtualKey
// type 0 is not one-to-one.
constexpr std::array<OtherKey, 38> kOtherKeys = {{
    {0x08, 0x0E, 8}, {0x09, 0x0F, 9}, {0x0D, 0x1C, 13}, {0x10, 0x2A, 0},  {0x11, 0x1D, 0},
    {0x12, 0x38, 0}, {0x13, 0x45, 0}, {0x14, 0x3A, 0},  {0x1B, 0x01, 27}, {0x20, 0x39, U' '},
    {0x21, 0x49, 0}, {0x22, 0x51, 0}, {0x23, 0x4F, 0},  {0x24, 0x47, 0},  {0x25, 0x4B, 0},
    {0x26, 0x48, 0}, {0x27, 0x4D, 0}, {0x28, 0x50, 0},  {0x2D, 0x52, 0},  {0x2E, 0x53, 0},
    {0x70, 0x3B, 0}, {0x71, 0x3C, 0}, {0x72, 0x3D, 0},  {0x73, 0x3E, 0},  {0x74, 0x3F, 0},
    {0x75, 0x40, 0}, {0x76, 0x41, 0}, {0x77, 0x42, 0},  {0x78, 0x43, 0},  {0x79, 0x44, 0},
    {0x7A, 0x57, 0}, {0x7B, 0x58, 0}, {0x90, 0x45, 0},  {0x91, 0x46, 0},  {0xA0, 0x2A, 0},
    {0xA1, 0x36, 0}, {0xA2, 0x1D, 0}, {0xA4, 0x38, 0},
}};

bool isLockKey(quint8 vk) {
    return vk == Vk::Capital || vk == Vk::NumLock || vk == Vk::Scroll;
}

}  // namespace

RecordingKeyboard::RecordingKeyboard() {
    for (const KeyRow& row : kPrintingKeys) {
        layout_[row.plain] = row.vk;
        // The shifted character is the same key with the Shift bit, e.g. 'A' gives 0x100 | 0x41 =
        // 0x141.
        layout_[row.shifted] = static_cast<qint16>(kShiftBit | row.vk);
        scanCodes_[row.vk] = row.scan;
        // Letters answer in upper case.
        characters_[row.vk] = (row.plain >= U'a' && row.plain <= U'z') ? row.shifted : row.plain;
    }
    for (const OtherKey& key : kOtherKeys) {
        scanCodes_[key.vk] = key.scan;
        // Keys without a character get no entry, so MapVirtualKey type 2 answers 0 for them.
        if (key.character != 0) {
            characters_[key.vk] = key.character;
        }
    }
    // The control characters are mapped by hand. '\n' is typed as Ctrl+Return (0x200 | 0x0D =
    // 0x20D), so it differs from '\r'. Any character not listed here or in the printing table
    // answers -1 from VkKeyScan.
    layout_[U' '] = 0x20;
    layout_[U'\t'] = 0x09;
    layout_[U'\r'] = 0x0D;
    layout_[U'\n'] = static_cast<qint16>(kCtrlBit | 0x0D);
    layout_[U'\b'] = 0x08;
    layout_[0x1B] = 0x1B;
}

qint16 RecordingKeyboard::VkKeyScan(char32_t character) {
    const auto found = layout_.find(character);
    return found == layout_.end() ? qint16(-1) : found->second;
}

quint32 RecordingKeyboard::MapVirtualKey(quint32 code, quint32 mapType) {
    // Checked before the narrowing cast, since otherwise 0x141 would wrap to 0x41 and answer for
    // the 'A' key.
    if (code > 0xFF) {
        return 0;
    }
    const auto vk = static_cast<quint8>(code);
    if (mapType == 0) {
        const auto found = scanCodes_.find(vk);
        return found == scanCodes_.end() ? 0 : found->second;
    }
    if (mapType == 2) {
        // A lent key reports the character it was lent, ahead of any fixed meaning.
        if (const auto lent = borrowed_.find(vk); lent != borrowed_.end()) {
            return lent->second;
        }
        const auto found = characters_.find(vk);
        return found == characters_.end() ? 0 : found->second;
    }
    return 0;
}

qint16 RecordingKeyboard::GetKeyState(quint8 vk) {
    int state = 0;
    if (toggled_.contains(vk)) {
        state |= 0x0001;
    }
    if (held_.contains(vk)) {
        // Because qint16 is signed, a held key makes the returned state negative.
        state |= 0x8000;
    }
    return static_cast<qint16>(state);
}

void RecordingKeyboard::SendKeyEvent(const KeyEvent& event) {
    // Zero means off. Otherwise the count goes down, and the event that reaches zero throws before
    // it is recorded, so that event is missing from events() and changes no key state.
    if (failIn_ > 0 && --failIn_ == 0) {
        throw AppError(ErrNum::InternalError, QStringLiteral("RecordingKeyboard"),
                       QStringLiteral("The key event could not be sent"));
    }
    events_.push_back(event);
    ++unflushed_;
    if (event.up()) {
        held_.erase(event.vk);
        return;
    }
    // A lock flips only on a fresh press. A repeated down while the key is already held leaves it
    // as it is, and the up event never flips it.
    if (isLockKey(event.vk) && !held_.contains(event.vk)) {
        setLockOn(event.vk, !toggled_.contains(event.vk));
    }
    held_.insert(event.vk);
}

void RecordingKeyboard::Flush() {
    unflushed_ = 0;
}

quint8 RecordingKeyboard::BorrowKey(char32_t character) {
    // Asking again for a character already lent returns the same key instead of using another one.
    for (const auto& [vk, lent] : borrowed_) {
        if (lent == character) {
            return vk;
        }
    }
    if (static_cast<int>(borrowed_.size()) >= spareKeys_) {
        return 0;
    }
    // Keys are handed out in order from kFirstLentKey: with the default of 4 spare keys that is
    // 0x88 to 0x8B, and a fifth distinct character gets 0. Because the index comes from the map's
    // size, numbering restarts at 0x88 after ReturnBorrowedKeys.
    const auto vk = static_cast<quint8>(kFirstLentKey + borrowed_.size());
    borrowed_[vk] = character;
    return vk;
}

void RecordingKeyboard::ReturnBorrowedKeys() {
    borrowed_.clear();
}

void RecordingKeyboard::setLockOn(quint8 vk, bool on) {
    if (on) {
        toggled_.insert(vk);
    } else {
        toggled_.erase(vk);
    }
}

}  // namespace platform
