// Helper for the tests of two processes: saves one enciphered key `count` times into a section of
// the store at `path`, each time with the value "value <n>", as the program's saves do. Exit code
// 0 means every save succeeded.
#include <QString>

#include <cstdio>
#include <exception>
#include <memory>

#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "platform/store/SettingsStore.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: CryptWriter <store> <section> <key> <count>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString key = QString::fromLocal8Bit(argv[3]);
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    const QString app = QStringLiteral("arkelo");
    try {
        platform::SettingsStore store(path);
        goUtil = std::make_unique<clsUtil>(store, ProgramInfo{app, QString()});
        for (int i = 0; i < count; ++i) {
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            modUtil::SaveCryptSetting(app, section, key, QStringLiteral("value %1").arg(i));
        }
        goUtil.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CryptWriter: %s\n", e.what());
        return 1;
    }
    return 0;
}
