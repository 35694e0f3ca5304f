#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "ProcessStatus.h"

namespace bench {

// How far `prepare` and then `run` raise the memory of a fresh child process: `prepare` first
// (what the program holds before), then the peak of `run` above that, in MB. A child of its own,
// so that neither memory that earlier runs freed nor their peak hides the figure.
inline double PeakGrowthInChild(const std::function<void()>& prepare,
                                const std::function<void()>& run) {
    std::array<int, 2> pipeFds{};
    if (::pipe(pipeFds.data()) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        prepare();
        const double before = statusMB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        run();
        const double growth = statusMB("VmHWM") - before;
        const bool sent = ::write(pipeFds[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    double growth = -1;
    const bool got = ::read(pipeFds[0], &growth, sizeof growth) == sizeof growth;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the measuring child failed\n");
        std::exit(1);
    }
    return growth;
}

}  // namespace bench
