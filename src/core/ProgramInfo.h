#pragma once

#include <QString>

// What the running program knows of itself: its executable's base name, its folder and its
// build-time title.
struct ProgramInfo {
    QString exeName;
    QString appPath;
    QString title = QStringLiteral("Arkelo");

    // Read from the running executable.
    static ProgramInfo current();
};
