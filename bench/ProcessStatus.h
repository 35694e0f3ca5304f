#pragma once

#include <fstream>
#include <string>

namespace bench {

// A figure of a process's /proc status ("VmHWM", "VmRSS"...) in MB; 0 when it is not there.
inline double statusMB(const char* field, const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stod(line.substr(prefix.size())) / 1024.0;
        }
    }
    return 0;
}

}  // namespace bench
