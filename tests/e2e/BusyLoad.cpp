#include "BusyLoad.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return 1;
    }
    return CPU_COUNT(&set);
}

}  // namespace

BusyLoad::BusyLoad(int perCore) {
    const int wanted = perCore * usableCores();
    const pid_t parent = getpid();
    for (int i = 0; i < wanted; ++i) {
        const pid_t pid = fork();
        if (pid < 0) {
            break;
        }
        if (pid == 0) {
            // A test killed at its time limit takes its load with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(0);
            }
            setpgid(0, group_);
            execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Set on both sides, so that the group exists whichever runs first.
        setpgid(pid, group_);
        if (group_ == 0) {
            group_ = pid;
        }
        ++count_;
    }
}

BusyLoad::~BusyLoad() {
    if (group_ == 0) {
        return;
    }
    kill(-group_, SIGKILL);
    for (int i = 0; i < count_; ++i) {
        if (waitpid(-group_, nullptr, 0) < 0) {
            break;
        }
    }
}
