// What the test support starts ends with the test process that started it, however that process
// ends: killed (a crash, ctest's timeout) or gone without ending it. The test process is played by
// a part of this test in a process of its own; the program it starts starts one of its own, as a
// compositor starts its helpers.

#include "tests/support/child_process.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::Process;

class StartedProcesses : public testing::TestWithParam<bool> {};

TEST_P(StartedProcesses, EndWithTheTestProcess) {
    const bool killed = GetParam();
    testing_support::TempDir dir;
    const std::string listed = dir.File("processes");
    testing_support::HeldChild part([&](const std::function<void()>& ready) {
        testing_support::ChildProcess program;
        // From a thread that is gone before the program is looked at: a parent-death signal, which
        // goes with the thread that started the child, would have ended it already.
        std::thread([&program] {
            program =
                testing_support::StartChild("/bin/sh", {}, {"-c", "sleep 600 & exec sleep 600"});
        }).join();
        if (!testing_support::Within(
                60, [&] { return !testing_support::Descendants(program.pid).empty(); }))
            return false;
        std::string pids;
        for (const Process& p : testing_support::Descendants(getpid()))
            pids += std::to_string(p.pid) + " ";
        if (!testing_support::WriteTextFile(listed, pids))
            return false;
        ready();
        return true;
    });
    ASSERT_TRUE(part.Ready());
    std::vector<Process> started;
    std::istringstream pids(testing_support::ReadTextFile(listed));
    for (pid_t pid; pids >> pid;)
        if (const Process p = testing_support::ProcessNow(pid); testing_support::Running(p))
            started.push_back(p);
    EXPECT_EQ(started.size(), 2u) << "the program and its own";

    if (killed)
        part.Kill();
    else
        EXPECT_EQ(part.Release(), 0);
    const auto gone = [&started] {
        for (const Process& p : started)
            if (testing_support::Running(p))
                return false;
        return true;
    };
    EXPECT_TRUE(testing_support::Within(60, gone)) << "the test process's programs run on";
    for (const Process& p : started)
        if (testing_support::Running(p))
            kill(p.pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(TestSupport, StartedProcesses, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Killed" : "EndedWithoutEndingThem";
                         });

} // namespace
