#pragma once

#include "RunBenchmarks.h"

#include <QApplication>

namespace bench {

// The main of a bench program whose benchmarks need widgets: every one runs on Qt's offscreen
// platform, so that no display is needed.
inline int RunOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}

}  // namespace bench
