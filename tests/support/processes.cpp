/*
 * Reads the process table from /proc, where a process's stat line gives its state, parent, group
 * and start time. A number together with a start time tells a process from a later one that reuses
 * the number. Descendants and GroupMembers scan every /proc entry once, and Within polls a
 * condition.
 */
#include "tests/support/processes.h"

#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <limits.h>
#include <sstream>
#include <unistd.h>

namespace testing_support {

namespace {

// The fields of /proc/<pid>/stat after the command's name (the state first); none once it is gone.
std::vector<std::string> StatFields(pid_t pid) {
    const std::string stat = ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name sits in parentheses and may itself hold spaces or ')', so the last ')' ends
    // it. For "42 (a b) S 1 42 ..." the fields are "S", "1", "42": index 1 is the parent, 2 the
    // group and 19 the start time.
    const size_t name = stat.rfind(')');
    std::vector<std::string> fields;
    if (name == std::string::npos)
        return fields;
    std::istringstream rest(stat.substr(name + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

} // namespace

Process ProcessNow(pid_t pid) {
    const std::vector<std::string> fields = StatFields(pid);
    // An empty stat, from a process that is gone or unreadable, leaves fewer than 20 fields, and
    // the result is the default Process with pid 0.
    return fields.size() > 19 ? Process{pid, fields[19]} : Process{};
}

std::vector<Process> Descendants(pid_t pid) {
    std::vector<std::pair<pid_t, Process>> all; // parent, process
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t p = static_cast<pid_t>(std::atoi(entry->d_name));
            const std::vector<std::string> fields =
                p > 0 ? StatFields(p) : std::vector<std::string>();
            if (fields.size() > 19)
                all.push_back({std::stoi(fields[1]), Process{p, fields[19]}});
        }
        closedir(proc);
    }
    std::vector<Process> found;
    // Walks one snapshot of the table: each process found is pushed so that its own children are
    // looked up, and processes started after the scan are never seen.
    std::vector<pid_t> parents = {pid};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto& [up, process] : all)
            if (up == parent) {
                found.push_back(process);
                parents.push_back(process.pid);
            }
    }
    return found;
}

bool Running(const Process& p) {
    const std::vector<std::string> fields = StatFields(p.pid);
    // The start time must match too, so a new process that took the number does not count.
    return p.pid > 0 && fields.size() > 19 && fields[19] == p.started && fields[0] != "Z";
}

std::vector<Process> GroupMembers(pid_t group) {
    std::vector<Process> found;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t p = static_cast<pid_t>(std::atoi(entry->d_name));
            const std::vector<std::string> fields =
                p > 0 ? StatFields(p) : std::vector<std::string>();
            if (fields.size() > 19 && fields[0] != "Z" && std::stoi(fields[2]) == group)
                found.push_back(Process{p, fields[19]});
        }
        closedir(proc);
    }
    return found;
}

std::vector<std::string> Arguments(pid_t pid) {
    const std::string line = ReadTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    // cmdline ends each argument with a NUL, so "a\0b\0" gives {"a", "b"}; a last argument with no
    // NUL is still taken whole.
    for (size_t at = 0; at < line.size();) {
        const size_t end = line.find('\0', at);
        args.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? line.size() : end + 1;
    }
    return args;
}

std::string ProgramOf(pid_t pid) {
    char path[PATH_MAX];
    const ssize_t length =
        readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::optional<SystemCall> BlockedCall(pid_t pid, pid_t thread) {
    // "7 0x55d0c 0x1 0x32 0x0 0x0 0x0 0x7ffd 0x7f12" (the number, six arguments, the stack and
    // instruction pointers), "-1 0x7ffd 0x7f12" outside a call, or "running".
    const std::string text = ReadTextFile("/proc/" + std::to_string(pid) + "/task/" +
                                          std::to_string(thread) + "/syscall");
    if (text.empty())
        return std::nullopt;
    std::istringstream fields(text);
    SystemCall call;
    // "-1 ..." and "running" (which is not a number) both give the default call with number -1, as
    // do fewer than six hex arguments.
    if (!(fields >> call.number) || call.number == -1)
        return SystemCall{};
    for (std::string argument; call.arguments.size() < 6 && fields >> argument;)
        call.arguments.push_back(std::stoul(argument, nullptr, 16));
    return call.arguments.size() == 6 ? call : SystemCall{};
}

bool Within(double seconds, const std::function<bool()>& done) {
    // Checks every 20 ms. For 2 seconds the loop checks 101 times, and one more check after the
    // loop counts even though it comes late.
    for (int i = 0; i <= static_cast<int>(seconds * 50); ++i) {
        if (done())
            return true;
        usleep(20000);
    }
    return done();
}

} // namespace testing_support
