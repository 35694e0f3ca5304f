// The file a keymap travels in: the whole text with its NUL, owner-only, sealed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

#include "platform/wayland/KeymapFile.h"

// The file reports mode 0600 and a size one byte longer than the text, because the trailing NUL is
// stored too: the 15 characters here give 16 bytes.
TEST(KeymapFileTest, HoldsTheTextWithItsNulOwnerOnlyAndSealed) {
    const std::string text = "xkb_keymap { };";
    const platform::UniqueFd file = platform::wayland::SealedKeymapFile(text);
    ASSERT_TRUE(file.valid());

    struct stat status {};
    ASSERT_EQ(::fstat(file.get(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    EXPECT_EQ(status.st_size, static_cast<off_t>(text.size() + 1));

    // The buffer is larger than the file, so the count pread returns shows where the file ends,
    // and the byte at index 15 must be the NUL.
    std::array<char, 64> back{};
    ASSERT_EQ(::pread(file.get(), back.data(), back.size(), 0),
              static_cast<ssize_t>(text.size() + 1));
    EXPECT_EQ(std::string(back.data()), text);
    EXPECT_EQ(back.at(text.size()), '\0');

    // All three seals must be set. With the write seal, even this descriptor's own pwrite fails
    // with -1. The descriptor must also carry FD_CLOEXEC.
    const int seals = ::fcntl(file.get(), F_GET_SEALS);
    EXPECT_NE(seals & F_SEAL_WRITE, 0);
    EXPECT_NE(seals & F_SEAL_SHRINK, 0);
    EXPECT_NE(seals & F_SEAL_GROW, 0);
    EXPECT_EQ(::pwrite(file.get(), "x", 1, 0), -1);
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0);
}
