// without-process-descriptors program [argument...]: runs the program where pidfd_open is refused
// (ENOSYS), as a sandbox's system-call filter or a kernel older than 5.3 refuses it, for tests of
// the real executable there. Its number is the program's: the test signals and waits for it.
#include "tests/support/system_call_filter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: without-process-descriptors program [argument...]\n");
        return 2;
    }
    if (!testing_support::RefuseProcessDescriptors()) {
        std::perror("without-process-descriptors: no system-call filter");
        return 2;
    }
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "without-process-descriptors: %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
