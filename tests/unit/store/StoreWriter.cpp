// Helper for the tests of two processes: writes `count` keys into a section of the store at
// `path`, reading each back at once, then checks the whole section, which must hold nothing else
// unless "append" follows. Exit code 0 means all is well.
#include <QString>

#include <cstdio>
#include <exception>

#include "platform/store/SettingsStore.h"

namespace {

QString valueFor(const QString& section, int i) {
    return QStringLiteral("%1 value %2 \u00DE\u00F1").arg(section).arg(i);
}

int fail(const QString& message) {
    std::fprintf(stderr, "StoreWriter: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool appending = argc == 5 && QString::fromLocal8Bit(argv[4]) == QLatin1String("append");
    if (argc != 4 && !appending) {
        std::fprintf(stderr, "usage: StoreWriter <store> <section> <count> [append]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    const QString app = QStringLiteral("arkelo");
    try {
        platform::SettingsStore store(path);
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("key%1").arg(i);
            store.SaveSetting(app, section, key, valueFor(section, i));
            if (store.GetSetting(app, section, key) != valueFor(section, i)) {
                return fail(QStringLiteral("%1 did not read back").arg(key));
            }
        }
        if (appending) {
            return 0;
        }
        const auto pairs = store.GetAllSettings(app, section);
        if (pairs.size() != static_cast<size_t>(count)) {
            return fail(QStringLiteral("the section holds %1 keys").arg(pairs.size()));
        }
        for (int i = 0; i < count; ++i) {
            if (pairs[static_cast<size_t>(i)].second != valueFor(section, i)) {
                return fail(QStringLiteral("entry %1 is out of place").arg(i));
            }
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
