#pragma once
// Every process the test support starts (a program under test, a compositor, an X server, a re-run
// of the test) joins a process group of the test process's own, whose leader watches that process:
// once it is gone, however it ended (a crash, a SIGKILL, ctest's timeout), the watcher ends what is
// left of the group, so that nothing a test started runs on without it.

#include <spawn.h>
#include <sys/types.h>

namespace testing_support {

// The group for a process that this process starts; its watcher is started at the first call (and
// again should it be gone). -1 when no watcher could be started.
pid_t ReapedGroup();
// Sets a spawn's attributes so that the process joins that group (left as they are without one).
void JoinReapedGroup(posix_spawnattr_t& attributes);

// First thing in main: in a process started as a watcher, watches and never returns.
void RunReaperIfAsked(int argc, char** argv);
// Next in main: a death test's child (GoogleTest's: the binary run again for one statement, by the
// thread that runs the test) is killed as soon as the test process that started it ends, however
// that ends; what the child started ends with it through its own watcher. A child whose test
// process is gone already ends at once.
void EndWithDeathTestParent(int argc, char** argv);

} // namespace testing_support
