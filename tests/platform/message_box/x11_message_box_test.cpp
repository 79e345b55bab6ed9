// The icon that the game hands its box program: read back whole from the sealed file it is made
// into, and from nothing else that may stand on the program's standard input.

#include "platform/message_box/x11_message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::detail::IconFile;
using platform::detail::ReadIconFile;
using platform::detail::TIconItems;

// A 2x1 icon and a 1x1 one.
const TIconItems TWO_SIZES = {2, 1, 0xFF102030u, 0x80405060u, 1, 1, 0x00000000u};

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
};

// The items in a file in memory, sealed or left open to change.
int MemoryFile(const TIconItems& items, bool sealed) {
    const int fd = memfd_create("icon-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    const auto size = static_cast<ssize_t>(items.size() * sizeof(uint32_t));
    if (write(fd, items.data(), static_cast<size_t>(size)) != size ||
        (sealed &&
         fcntl(fd, F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(BoxIcon, ReadsBackWhatTheGameHandsOverFromItsStartWhereverTheFileStands) {
    const Descriptor file{IconFile(TWO_SIZES)};
    ASSERT_GE(file.fd, 0);
    // The program shares the file's offset with the game, which wrote it to its end.
    EXPECT_EQ(ReadIconFile(file.fd), TWO_SIZES);
    EXPECT_EQ(lseek(file.fd, 0, SEEK_SET), 0);
    EXPECT_EQ(ReadIconFile(file.fd), TWO_SIZES);
    // Nothing to hand over: no file.
    EXPECT_EQ(IconFile({}), -1);
}

TEST(BoxIcon, ReadsNothingButASealedFileOfWholeSizes) {
    struct Case {
        const char* name;
        TIconItems items;
        bool sealed;
    };
    const Case cases[] = {
        {"a file anyone may change", TWO_SIZES, false},
        {"a size cut short", {2, 2, 1, 2, 3}, true},
        {"a size without its height", {1, 1, 7, 1}, true},
        {"an empty size", {0, 0, 1, 1, 7}, true},
        {"a size too large for the file", {0xFFFFFFFFu, 0xFFFFFFFFu, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Descriptor file{MemoryFile(c.items, c.sealed)};
        ASSERT_GE(file.fd, 0);
        EXPECT_EQ(ReadIconFile(file.fd), TIconItems{});
    }
    // A pipe, as a terminal or a redirection would leave on standard input.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const Descriptor in{ends[0]}, out{ends[1]};
    ASSERT_EQ(write(out.fd, TWO_SIZES.data(), TWO_SIZES.size() * sizeof(uint32_t)),
              static_cast<ssize_t>(TWO_SIZES.size() * sizeof(uint32_t)));
    EXPECT_EQ(ReadIconFile(in.fd), TIconItems{});
    EXPECT_EQ(ReadIconFile(-1), TIconItems{});
}

} // namespace
