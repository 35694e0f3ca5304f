#pragma once

#include <sys/types.h>

// A loaded machine, as when a build or a backup runs beside the user: busy shell loops at
// normal priority, `perCore` for every core this process may run on, in one process group of
// their own. They end with the object, and with this process however it ends.
class BusyLoad {
public:
    explicit BusyLoad(int perCore);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

    // How many loops run.
    int count() const { return count_; }

private:
    pid_t group_ = 0;
    int count_ = 0;
};
