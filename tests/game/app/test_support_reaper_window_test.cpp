// A window test that dies while its compositor runs leaves nothing running: its X server, the
// compositor and the compositor's helper clients end with it. The dying test is played by a part
// of this test in a process of its own, killed with SIGKILL as a crash or a timeout ends it.

#include "tests/support/child_process.h"
#include "tests/support/nested_weston.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::Process;

TEST(TestSupport, AKilledTestLeavesNoCompositorNorServerRunning) {
    testing_support::TempDir dir;
    const std::string listed = dir.File("processes");
    testing_support::HeldChild test([&](const std::function<void()>& ready) {
        testing_support::PrivateDesktop desktop(640, 480, false);
        testing_support::NestedWeston weston(desktop);
        if (!weston.Error().empty()) {
            testing_support::WriteTextFile(listed, weston.Error());
            return false;
        }
        std::string pids;
        for (const Process& p : testing_support::Descendants(getpid()))
            pids += std::to_string(p.pid) + " ";
        if (!testing_support::WriteTextFile(listed, pids))
            return false;
        ready();
        return true;
    });
    ASSERT_TRUE(test.Ready()) << testing_support::ReadTextFile(listed);
    std::vector<Process> started;
    std::vector<std::string> programs;
    std::istringstream pids(testing_support::ReadTextFile(listed));
    for (pid_t pid; pids >> pid;)
        if (const Process p = testing_support::ProcessNow(pid); testing_support::Running(p)) {
            started.push_back(p);
            const std::string program = testing_support::ProgramOf(pid);
            programs.push_back(program.substr(program.rfind('/') + 1));
        }
    // The X server, the compositor and at least its shell.
    EXPECT_GE(started.size(), 3u);
    for (const char* program : {"Xvfb", "weston"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), program), programs.end()) << program;

    test.Kill();
    const auto gone = [&started] {
        for (const Process& p : started)
            if (testing_support::Running(p))
                return false;
        return true;
    };
    EXPECT_TRUE(testing_support::Within(60, gone));
    for (size_t i = 0; i < started.size(); ++i)
        if (testing_support::Running(started[i])) {
            ADD_FAILURE() << programs[i] << " runs on";
            kill(started[i].pid, SIGKILL);
        }
}

} // namespace
