#pragma once

#include <QtGlobal>

#include <X11/X.h>

#include <span>
#include <vector>

namespace platform {

// The X keysym that stands for a named virtual key (Tab, Return, Shift, letters, digits,
// F-keys, arrows, the keys of US punctuation...).
struct VirtualKeySym {
    quint8 vk;
    KeySym keysym;
};

// Named keys first; the punctuation keys, whose virtual keys depend on the keyboard, last.
std::span<const VirtualKeySym> NamedVirtualKeys();
std::span<const VirtualKeySym> PunctuationVirtualKeys();

// The keysyms that type `character`: its Latin-1 or Unicode keysym and the older ones a map
// may use instead (Tab, Return, the euro sign...). Empty for none.
std::vector<KeySym> KeySymsFor(char32_t character);
// The character a keysym types, or 0 for a key without one.
char32_t CharacterOf(KeySym keysym);

}  // namespace platform
