#include "core/ProgramInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

ProgramInfo ProgramInfo::current() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    if (exe.isSymLink()) {
        exe = QFileInfo(exe.symLinkTarget());
    } else if (QCoreApplication::instance() != nullptr) {
        exe = QFileInfo(QCoreApplication::applicationFilePath());
    }
    ProgramInfo info;
    info.exeName = exe.completeBaseName();
    info.appPath = exe.absolutePath();
    return info;
}
