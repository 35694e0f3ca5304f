#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Runs the benchmarks the arguments select; the caller has made the application object its
// benchmarks need.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
