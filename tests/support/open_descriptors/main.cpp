// open-descriptors: writes the numbers of the descriptors it was started with (up to 65535) on
// standard output, in one line, lowest first: for tests of what a program of the game's own gets
// from it. Each number is asked of the kernel, so that it tells also where /proc cannot be read.
#include <fcntl.h>

#include <cstdio>
#include <string>

int main() {
    std::string line;
    for (int fd = 0; fd < 65536; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            line += (line.empty() ? "" : " ") + std::to_string(fd);
    std::printf("%s\n", line.c_str());
    return 0;
}
