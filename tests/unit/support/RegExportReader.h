#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// A registry export file read back by the tests, independently of the program's writer: the
// keys in file order, each with its values in file order.
struct RegExportKey {
    QString path;
    std::vector<std::pair<QString, QString>> values;
};

struct RegExportFile {
    std::vector<RegExportKey> keys;
};

// Reads the file's bytes: UTF-16LE after a byte-order mark, CR LF line ends, the version line,
// "[key]" lines, "name"="text" and "name"=hex(1): values (continued lines too). Nothing, with the
// reason in `error`, when anything departs from that form.
std::optional<RegExportFile> ReadRegExport(const QByteArray& bytes, QString* error = nullptr);

// The store's whole application as the file should hold it, in the same form: the application
// key `keyPath` first, then each section ordered ignoring case with its entries in store order.
namespace platform {
class SettingsStore;
}
RegExportFile ExpectedRegExport(const platform::SettingsStore& store, const QString& app,
                                const QString& keyPath);
