#include "tests/support/reaper.h"

#include "tests/support/processes.h"
#include "tests/support/test_rerun.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

constexpr const char* REAPER_ARGUMENT = "--pelorin-reaper";
// The flag with which GoogleTest runs the binary again as a death test's child.
constexpr const char* DEATH_TEST_ARGUMENT = "--gtest_internal_run_death_test=";
constexpr int MINUTE_MS = 60000;
// What a SIGTERM leaves the group to end by itself (an X server removes its lock and socket, a
// compositor its socket), well within the ten seconds a killed test is given to be gone.
constexpr double GRACE_SECONDS = 4;

std::mutex mutex;
pid_t group = -1;
// The write end, held by this process (and its forks) alone: the watcher reads its end until
// every holder is gone.
int lifeline = -1;

bool WatcherGone() {
    // A pipe's write end reports an error once nothing can read it.
    pollfd p{lifeline, 0, 0};
    return lifeline < 0 || (poll(&p, 1, 0) == 1 && (p.revents & POLLERR) != 0);
}

// The test binary run again as the watcher: the test process may have threads, which a bare fork
// would copy in whatever state their locks are.
pid_t StartWatcher() {
    int life[2], report[2];
    if (pipe2(life, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(life[0]);
        close(life[1]);
        return -1;
    }
    char program[] = "/proc/self/exe";
    std::string argument = REAPER_ARGUMENT;
    char* argv[] = {program, argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, life[0], 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    pid_t starter = -1;
    const int failed = posix_spawn(&starter, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(life[0]);
    close(report[1]);
    pid_t leader = -1;
    if (failed == 0) {
        pollfd p{report[0], POLLIN, 0};
        int got;
        while ((got = poll(&p, 1, MINUTE_MS)) < 0 && errno == EINTR) {
        }
        if (got <= 0 || read(report[0], &leader, sizeof leader) != sizeof leader)
            leader = -1;
        // The starter only starts the watcher and ends.
        int status = 0;
        WaitForEnd(starter, MINUTE_MS, status);
    }
    close(report[0]);
    if (leader <= 0) {
        std::fprintf(stderr, "no watcher of the test process: what it starts may outlive it\n");
        close(life[1]);
        return -1;
    }
    lifeline = life[1];
    return leader;
}

// The group's processes but the watcher.
std::vector<Process> Others(pid_t self) {
    std::vector<Process> others;
    for (const Process& p : GroupMembers(self))
        if (p.pid != self)
            others.push_back(p);
    return others;
}

std::string Names(const std::vector<Process>& processes) {
    std::string names;
    for (const Process& p : processes) {
        const std::string program = ProgramOf(p.pid);
        names += (names.empty() ? "" : ", ") + program.substr(program.rfind('/') + 1) + " (" +
                 std::to_string(p.pid) + ")";
    }
    return names;
}

[[noreturn]] void Watch() {
    // Only the end of the test process ends the watcher, not a signal meant for the test's
    // processes (a terminal's ^C, a group's SIGTERM), nor a terminal that stops the writes of a
    // group in the background.
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGTTOU})
        signal(s, SIG_IGN);
    // The starter ends at once: the watcher is no child of the test, which may count its own.
    const pid_t pid = fork();
    if (pid != 0)
        _exit(pid > 0 ? 0 : 1);
    // The leader of a group apart from the test's: ending a re-run's group does not end the
    // re-run's own watcher.
    if (setpgid(0, 0) != 0)
        _exit(1);
    const pid_t self = getpid();
    if (write(1, &self, sizeof self) != sizeof self)
        _exit(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    char buffer[64];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    const std::vector<Process> left = Others(self);
    if (left.empty())
        _exit(0);
    std::fprintf(stderr, "the test process left running: %s; ended\n", Names(left).c_str());
    kill(0, SIGTERM);
    if (Within(GRACE_SECONDS, [self] { return Others(self).empty(); }))
        _exit(0);
    // The watcher goes with the rest.
    kill(0, SIGKILL);
    _exit(1);
}

} // namespace

pid_t ReapedGroup() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (group > 0 && WatcherGone()) {
        close(lifeline);
        lifeline = -1;
        group = -1;
    }
    if (group <= 0)
        group = StartWatcher();
    return group;
}

void JoinReapedGroup(posix_spawnattr_t& attributes) {
    if (const pid_t reaped = ReapedGroup(); reaped > 0) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, reaped);
    }
}

void RunReaperIfAsked(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], REAPER_ARGUMENT) == 0)
        Watch();
}

void EndWithDeathTestParent(int argc, char** argv) {
    bool child = false;
    for (int i = 1; i < argc; ++i)
        child = child ||
                std::strncmp(argv[i], DEATH_TEST_ARGUMENT, std::strlen(DEATH_TEST_ARGUMENT)) == 0;
    if (!child)
        return;
    // GoogleTest, not the test support, starts the child, so it joins no watched group; but it
    // starts it from the thread that runs the tests, which lasts as long as the process, so a
    // parent-death signal fits. Should the parent be gone before the signal was asked for, the
    // child's parent now is another program (init, a subreaper), not this binary.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    struct stat self{}, parent{};
    if (stat("/proc/self/exe", &self) != 0 ||
        stat(("/proc/" + std::to_string(getppid()) + "/exe").c_str(), &parent) != 0 ||
        self.st_dev != parent.st_dev || self.st_ino != parent.st_ino)
        _exit(1);
}

} // namespace testing_support
