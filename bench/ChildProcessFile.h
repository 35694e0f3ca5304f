#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

// Makes the file at `path` with `make` in a child process, so that this process's memory stays
// as it was at its start (the peak-memory counters measure from there). Ends the benchmark
// program when the child fails.
inline void MakeInChildProcess(const QString& path,
                               const std::function<void(const QString&)>& make) {
    const pid_t child = ::fork();
    if (child == 0) {
        int rc = 0;
        try {
            make(path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "filling %s: %s\n", qPrintable(path), e.what());
            rc = 1;
        }
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not fill %s\n", qPrintable(path));
        std::exit(1);
    }
}
