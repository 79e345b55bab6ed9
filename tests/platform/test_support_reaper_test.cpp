// What the test support starts ends with the test process that started it, however that process
// ends: killed (a crash, ctest's timeout) or gone without ending it. The test process is played by
// a part of this test in a process of its own, or by this binary run again; the program it starts
// starts one of its own, as a compositor starts its helpers.

#include "tests/support/child_process.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::Process;

// The processes listed in the file (numbers apart), those still running.
std::vector<Process> RunningOf(const std::string& listed) {
    std::vector<Process> running;
    std::istringstream pids(testing_support::ReadTextFile(listed));
    for (pid_t pid; pids >> pid;)
        if (const Process p = testing_support::ProcessNow(pid); testing_support::Running(p))
            running.push_back(p);
    return running;
}

// Waits up to a minute for the end of every one of them; true when they ended. Those that did not
// are killed.
bool AllEnd(const std::vector<Process>& started) {
    const auto gone = [&started] {
        for (const Process& p : started)
            if (testing_support::Running(p))
                return false;
        return true;
    };
    const bool ended = testing_support::Within(60, gone);
    for (const Process& p : started)
        if (testing_support::Running(p))
            kill(p.pid, SIGKILL);
    return ended;
}

// A program that starts one of its own and both wait.
testing_support::ChildProcess StartProgramWithItsOwn() {
    testing_support::ChildProcess program =
        testing_support::StartChild("/bin/sh", {}, {"-c", "sleep 600 & exec sleep 600"});
    testing_support::Within(60, [&] { return !testing_support::Descendants(program.pid).empty(); });
    return program;
}

// Writes the numbers of every process below this one (and this one's, withThis) into the file,
// whole.
bool ListProcesses(const std::string& listed, bool withThis) {
    std::string pids = withThis ? std::to_string(getpid()) + " " : "";
    for (const Process& p : testing_support::Descendants(getpid()))
        pids += std::to_string(p.pid) + " ";
    return testing_support::WriteTextFile(listed + ".part", pids) &&
           std::rename((listed + ".part").c_str(), listed.c_str()) == 0;
}

class StartedProcesses : public testing::TestWithParam<bool> {};

TEST_P(StartedProcesses, EndWithTheTestProcess) {
    const bool killed = GetParam();
    testing_support::TempDir dir;
    const std::string listed = dir.File("processes");
    testing_support::HeldChild part([&](const std::function<void()>& ready) {
        testing_support::ChildProcess program;
        // From a thread that is gone before the program is looked at: a parent-death signal, which
        // goes with the thread that started the child, would have ended it already.
        std::thread([&program] { program = StartProgramWithItsOwn(); }).join();
        if (testing_support::Descendants(program.pid).empty() || !ListProcesses(listed, false))
            return false;
        ready();
        return true;
    });
    ASSERT_TRUE(part.Ready());
    const std::vector<Process> started = RunningOf(listed);
    EXPECT_EQ(started.size(), 2u) << "the program and its own";

    if (killed)
        part.Kill();
    else
        EXPECT_EQ(part.Release(), 0);
    EXPECT_TRUE(AllEnd(started)) << "the test process's programs run on";
}

INSTANTIATE_TEST_SUITE_P(TestSupport, StartedProcesses, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Killed" : "EndedWithoutEndingThem";
                         });

// Where this binary plays a test binary, the file its death test's child lists itself and what it
// started in.
const char* const DYING_LIST_VAR = "PELORIN_DYING_TEST_LIST";

// GoogleTest runs a death test's statement in a child of its own (the binary run again, with a
// group and a watcher of its own), which the test binary waits for: a test binary killed there (a
// ctest timeout) leaves neither the child nor what the child started. The test binary is played
// by this binary run again for this test alone.
TEST(TestSupport, ADeathTestsChildEndsWithTheKilledTestBinary) {
    if (const char* listed = std::getenv(DYING_LIST_VAR)) {
        EXPECT_EXIT(
            {
                const testing_support::ChildProcess program = StartProgramWithItsOwn();
                if (!testing_support::Descendants(program.pid).empty() &&
                    ListProcesses(listed, true))
                    sleep(600);
                std::_Exit(1);
            },
            testing::ExitedWithCode(0), "");
        return;
    }
    testing_support::TempDir dir;
    const std::string listed = dir.File("processes");
    testing_support::ChildProcess binary = testing_support::StartChild(
        testing_support::ProgramOf(getpid()), {{DYING_LIST_VAR, listed}},
        {"--gtest_filter=TestSupport.ADeathTestsChildEndsWithTheKilledTestBinary"});
    const bool listing =
        testing_support::Within(60, [&] { return !testing_support::ReadTextFile(listed).empty(); });
    const std::vector<Process> started = RunningOf(listed);
    // GoogleTest sends the child's standard error to a file of its own in /tmp, which the binary
    // would have read and removed.
    std::error_code error;
    const std::filesystem::path captured = std::filesystem::read_symlink(
        "/proc/" + std::to_string(started.empty() ? 0 : started.front().pid) + "/fd/2", error);
    // As a ctest timeout ends it.
    kill(binary.pid, SIGKILL);
    int status = -1;
    testing_support::WaitChild(binary, 60, status);
    ASSERT_TRUE(listing) << "the death test's child listed nothing: "
                         << testing_support::ReadErrorOutput(binary);
    close(binary.errorOutput);
    EXPECT_EQ(started.size(), 3u) << "the death test's child, its program and the program's own";
    EXPECT_TRUE(AllEnd(started)) << "the killed test binary's death test left processes running";
    if (captured.filename().string().rfind("gtest_captured_stream.", 0) == 0)
        std::filesystem::remove(captured, error);
}

} // namespace
