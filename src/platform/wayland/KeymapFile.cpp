#include "platform/wayland/KeymapFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform::wayland {

UniqueFd SealedKeymapFile(const std::string& text) {
    UniqueFd fd(::memfd_create("arkelo-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd.valid() || ::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0) {
        return UniqueFd();
    }
    // The NUL goes too: the compositor reads the text as a C string.
    const std::string_view withNul(text.c_str(), text.size() + 1);
    std::size_t written = 0;
    while (written < withNul.size()) {
        const ssize_t wrote = ::write(fd.get(), withNul.data() + written, withNul.size() - written);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return UniqueFd();
        }
        written += static_cast<std::size_t>(wrote);
    }
    if (::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) !=
        0) {
        return UniqueFd();
    }
    return UniqueFd(fd.release());
}

}  // namespace platform::wayland
