#pragma once
// The processes of the machine as /proc has them, for tests that check what a program leaves
// running: its children, theirs, and whether one still runs.

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// A process of the machine, told apart from a later one of the same number by its start time.
struct Process {
    pid_t pid = 0;
    std::string started; // clock ticks after boot, as /proc has it
};

// The process of that number as it is now; pid 0 when there is none.
Process ProcessNow(pid_t pid);
// Every process below pid: its children, theirs, and so on.
std::vector<Process> Descendants(pid_t pid);
// True while the process runs: a zombie only waits to be reaped.
bool Running(const Process& p);
// The running processes of a process group.
std::vector<Process> GroupMembers(pid_t group);
// The arguments the process was started with.
std::vector<std::string> Arguments(pid_t pid);
// The program the process runs ("" once it is gone).
std::string ProgramOf(pid_t pid);
// The system call a thread of a process is blocked in (or, taken from its processor, was in), with
// its arguments, as /proc has it: number -1 while the thread runs or is outside a call; nothing
// once it is gone or where this process may not look.
struct SystemCall {
    long number = -1;
    std::vector<unsigned long> arguments;
};
std::optional<SystemCall> BlockedCall(pid_t pid, pid_t thread);
// Waits up to seconds for done; true once it holds.
bool Within(double seconds, const std::function<bool()>& done);

} // namespace testing_support
