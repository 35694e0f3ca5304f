#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace accounts {

// Names matched as the key finder matches them, without regard to case, each remembered with
// the place it was added at; a look-up finds the earliest of the equal ones.
class CaselessNames {
public:
    void add(const QString& name, qsizetype place);
    // The earliest place of a name equal to `text`.
    [[nodiscard]] std::optional<qsizetype> first(const QString& text) const;
    // The same, forgetting that name.
    std::optional<qsizetype> takeFirst(const QString& text);

private:
    struct Entry {
        QString name;
        qsizetype place;
    };
    // Case folding keeps lengths and matches exactly what a case-insensitive comparison matches;
    // a name is folded only when some name of its length is held.
    [[nodiscard]] const std::vector<Entry>* bucket(const QString& text) const;
    QHash<QString, std::vector<Entry>> byFold_;
    QHash<qsizetype, qsizetype> lengths_;
};

}  // namespace accounts
