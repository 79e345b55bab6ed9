#pragma once
// System calls refused to a process, as a sandbox or an older kernel refuses them, for tests of
// what the program does without them.

#include <initializer_list>

namespace testing_support {

// True where the kernel has system-call filters for a process to install.
bool SystemCallFiltersAvailable();

// From now on the system calls (by number, __NR_...) fail with ENOSYS in this process and every
// process it starts, as on a kernel without them. Never undone: only for a process of the test's
// own (a re-run, a child), not the test's. False where the kernel has no system-call filters.
bool RefuseSystemCalls(std::initializer_list<long> calls);

// RefuseSystemCalls of pidfd_open: a kernel without process descriptors (before 5.3).
bool RefuseProcessDescriptors();

} // namespace testing_support
