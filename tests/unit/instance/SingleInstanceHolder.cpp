// A program instance for the single-instance tests. Its argument is the executable name it
// takes the lock under. It prints "running" when another instance holds that lock, or
// "first <lock file>" and then keeps the lock until its input ends; "error <text>" on a failure.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

#include "platform/error/AppError.h"
#include "platform/shell/SingleInstance.h"

namespace {

void answer(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        answer("error no executable name given");
        return 2;
    }
    try {
        platform::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
        if (instance.PreviousInstanceRunning()) {
            answer("running");
            return 0;
        }
        answer("first " + QFile::encodeName(instance.lockFilePath()));
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    } catch (const AppError& e) {
        answer("error " + e.description().toUtf8());
        return 2;
    }
}
