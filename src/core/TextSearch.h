#pragma once

#include <QString>
#include <QStringMatcher>

#include <algorithm>

// Whether texts hold one search text, answered exactly as QString::contains answers, for many
// texts in turn. A search text without surrogates is matched by one prepared matcher, which folds
// case unit by unit: for such a text that is how contains() folds too, since no character outside
// the basic plane folds to one inside it.
class TextSearch {
public:
    TextSearch(const QString& search, Qt::CaseSensitivity cs)
        : search_(search),
          cs_(cs),
          matcher_(search, cs),
          prepared_(std::none_of(search.cbegin(), search.cend(),
                                 [](QChar c) { return c.isSurrogate(); })) {}

    [[nodiscard]] bool in(const QString& text) const {
        return prepared_ ? matcher_.indexIn(text) >= 0 : text.contains(search_, cs_);
    }

private:
    QString search_;
    Qt::CaseSensitivity cs_;
    QStringMatcher matcher_;
    bool prepared_;
};
