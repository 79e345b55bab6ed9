// open-descriptors: writes the numbers of the descriptors it was started with on standard output,
// in one line, lowest first: for tests of what a program of the game's own gets from it.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) {
        std::perror("open-descriptors: /proc/self/fd");
        return 2;
    }
    std::vector<int> open;
    while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
            open.push_back(std::atoi(entry->d_name));
    const int own = dirfd(folder);
    open.erase(std::remove(open.begin(), open.end(), own), open.end());
    closedir(folder);
    std::sort(open.begin(), open.end());
    std::string line;
    for (const int fd : open)
        line += (line.empty() ? "" : " ") + std::to_string(fd);
    std::printf("%s\n", line.c_str());
    return 0;
}
