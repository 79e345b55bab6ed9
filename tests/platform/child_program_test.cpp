#include "platform/child_program_internal.h"

#include "platform/system.h"
#include "tests/support/processes.h"
#include "tests/support/system_call_filter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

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

} // namespace
