#include "platform/child_program_internal.h"

#include "platform/system.h"
#include "tests/support/processes.h"
#include "tests/support/system_call_filter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Where process descriptors are refused (a kernel before 5.3, a sandbox's system-call filter), a
// program of the layer's own counts as missing: its start returns at once, not started, and the
// child forked for it is gone, reaped here or, with SIGCHLD ignored, by the kernel. Made in a
// process of its own whose descriptors are refused; the alarm ends a start that waits for good.
TEST(ChildProgramDeathTest, WhereProcessDescriptorsAreRefusedAProgramCountsAsMissing) {
    if (!testing_support::SystemCallFiltersAvailable())
        GTEST_SKIP() << "the kernel has no system-call filters";
    const std::string probe = platform::AppDir() + "pelorin-audio-probe";
    ASSERT_EQ(access(probe.c_str(), X_OK), 0) << probe;
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGCHLD ignored" : "SIGCHLD at its default");
        EXPECT_EXIT(
            {
                alarm(60);
                signal(SIGCHLD, ignored ? SIG_IGN : SIG_DFL);
                if (!testing_support::RefuseProcessDescriptors())
                    _exit(2);
                platform::detail::TChildProgram program("pelorin-audio-probe", {}, false);
                if (program.Started())
                    _exit(3);
                _exit(testing_support::Descendants(getpid()).empty() ? 7 : 4);
            },
            testing::ExitedWithCode(7), "");
    }
}

// Programs started from several threads at once, where neither process descriptors nor close_range
// (Linux 5.9) are there: each child must still close the copies of the other threads' ends that it
// was forked with, or two children each hold the end the other waits to see closed and neither
// start ever returns.
TEST(ChildProgramDeathTest, StartsFromSeveralThreadsEndWithoutCloseRange) {
    if (!testing_support::SystemCallFiltersAvailable())
        GTEST_SKIP() << "the kernel has no system-call filters";
    EXPECT_EXIT(
        {
            alarm(60);
            if (!testing_support::RefuseSystemCalls({__NR_pidfd_open, __NR_close_range}))
                _exit(2);
            std::atomic<int> started{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([&] {
                    for (int i = 0; i < 25; ++i)
                        if (platform::detail::TChildProgram("pelorin-audio-probe", {}, false)
                                .Started())
                            ++started;
                });
            for (std::thread& thread : threads)
                thread.join();
            if (started != 0)
                _exit(3);
            _exit(testing_support::Descendants(getpid()).empty() ? 7 : 4);
        },
        testing::ExitedWithCode(7), "");
}

// Where close_range is refused, a program of the layer's own still gets none of the game's
// descriptors but its standard ones: also one opened before the limit of descriptors was lowered
// below it, and where /proc cannot be listed either (its folder read refused), one below the limit.
TEST(ChildProgramDeathTest, WithoutCloseRangeNoDescriptorOfTheGameReachesTheProgram) {
    if (!testing_support::SystemCallFiltersAvailable())
        GTEST_SKIP() << "the kernel has no system-call filters";
    constexpr int HIGH = 5000, LIMIT = 1024;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max <= static_cast<rlim_t>(HIGH))
        GTEST_SKIP() << "the hard limit of descriptors is " << limit.rlim_max;
    for (const bool procListed : {true, false}) {
        SCOPED_TRACE(procListed ? "/proc listed" : "/proc not listed");
        const int held = procListed ? HIGH : LIMIT - 24;
        EXPECT_EXIT(
            {
                alarm(60);
                rlimit changed = limit;
                changed.rlim_cur = HIGH + 1;
                const int file = open("/dev/null", O_RDONLY);
                if (setrlimit(RLIMIT_NOFILE, &changed) != 0 || file < 0 || dup2(file, held) != held)
                    _exit(2);
                changed.rlim_cur = LIMIT;
                if (setrlimit(RLIMIT_NOFILE, &changed) != 0 ||
                    !(procListed ? testing_support::RefuseSystemCalls({__NR_close_range})
                                 : testing_support::RefuseSystemCalls(
                                       {__NR_close_range, __NR_getdents64})))
                    _exit(2);
                platform::detail::TChildProgram program("open-descriptors", {}, false);
                if (!program.Started() || !program.WaitForEnd(30000))
                    _exit(3);
                // Standard input, output (the answer) and error, each where the game has one.
                const std::string open = program.Answer();
                std::fprintf(stderr, "open: %s", open.c_str());
                std::istringstream numbers(open);
                int fd = 0;
                while (numbers >> fd)
                    if (fd > STDERR_FILENO)
                        _exit(4);
                _exit(7);
            },
            testing::ExitedWithCode(7), "");
    }
}

} // namespace
