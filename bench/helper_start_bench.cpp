// bench_helper_start_bench [starts] [rounds] (defaults 40 and 5): starts of a program of the
// layer's own (as the message box and the sound probe are started), with the soft limit of
// descriptors raised to 2^20 (or to the hard limit where it cannot be raised so far), as some game
// launchers raise it for every game. Each round measures, each in a process of its own, one after
// the other: the bare baseline, where close_range closes the game's descriptors in the child at
// once, and the same starts where close_range is refused (a kernel from 5.3 to 5.8, a sandbox's
// filter), so that the child closes them one by one. Prints the median time of a start up to the
// program's end, each round's ratio to its baseline, and the medians over the rounds.

#include "platform/child_program_internal.h"
#include "tests/support/system_call_filter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr rlim_t CEILING = 1u << 20;

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Self() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// The soft limit at the ceiling, the hard one raised to it where this process may: the limit set.
rlim_t RaiseLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    rlimit raised{CEILING, std::max(limit.rlim_max, CEILING)};
    if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
        raised = {std::min(limit.rlim_max, CEILING), limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &raised);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// In a process of its own: the median microseconds of a start to the program's end, on standard
// output; status 1 where the starts fail.
int Measure(bool refused, int starts) {
    RaiseLimit();
    if (refused && !testing_support::RefuseSystemCalls({__NR_close_range})) {
        std::fprintf(stderr, "no system-call filter here\n");
        return 1;
    }
    const std::string self = Self();
    const std::string name = self.substr(self.find_last_of('/') + 1);
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) {
        const auto start = std::chrono::steady_clock::now();
        platform::detail::TChildProgram program(name, {"--exit"}, false);
        if (!program.Started() || !program.WaitForEnd(60000))
            return 1;
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::printf("%.1f\n", Median(times));
    return 0;
}

// One measuring process's figure; negative where it failed.
double Run(const std::string& self, bool refused, int starts) {
    const std::string command =
        "'" + self + "' --measure " + (refused ? "refused " : "allowed ") + std::to_string(starts);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double value = -1;
    if (std::fscanf(pipe, "%lf", &value) != 1)
        value = -1;
    return pclose(pipe) == 0 ? value : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--exit") == 0)
        return 0;
    if (argc > 3 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(std::strcmp(argv[2], "refused") == 0, std::atoi(argv[3]));
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string self = Self();
    std::printf("soft limit of descriptors: %llu; %d starts a round\n",
                static_cast<unsigned long long>(RaiseLimit()), starts);
    std::printf("%-6s %18s %18s %8s\n", "round", "close_range (us)", "refused (us)", "ratio");
    std::vector<double> bare, refused, ratios;
    for (int round = 1; round <= rounds; ++round) {
        const double b = Run(self, false, starts), r = Run(self, true, starts);
        if (b <= 0 || r <= 0) {
            std::fprintf(stderr, "round %d: a measuring process failed\n", round);
            return 1;
        }
        bare.push_back(b);
        refused.push_back(r);
        ratios.push_back(r / b);
        std::printf("%-6d %18.1f %18.1f %8.2f\n", round, b, r, r / b);
    }
    std::printf("%-6s %18.1f %18.1f %8.2f\n", "median", Median(bare), Median(refused),
                Median(ratios));
    return 0;
}
