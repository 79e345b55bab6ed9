/*
 * Installs a seccomp BPF filter under which chosen system calls fail with ENOSYS, and checks /proc
 * for whether the kernel can take one.
 */
#include "tests/support/system_call_filter.h"

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace testing_support {

bool SystemCallFiltersAvailable() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // Only the presence of the Seccomp_filters field is tested, not its value.
    while (std::getline(status, line))
        if (line.rfind("Seccomp_filters:", 0) == 0)
            return true;
    return false;
}

bool RefuseSystemCalls(std::initializer_list<long> calls) {
    // One comparison for each call, which on a match jumps past the rest to the refusal at the end.
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    // Each jump's true offset counts the instructions after it up to the refusal: with three calls
    // the first jumps 3, over two comparisons and the allow, and the last jumps 1.
    auto left = static_cast<unsigned char>(calls.size());
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), left, 0));
        --left;
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // No-new-privileges comes first, since an unprivileged process may not install a filter
    // without it.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool RefuseProcessDescriptors() {
    return RefuseSystemCalls({__NR_pidfd_open});
}

} // namespace testing_support
