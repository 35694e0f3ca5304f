#pragma once

#include <QString>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "accounts/AccountSectionWriter.h"

class clsUtil;

inline const QString kApp = QStringLiteral("arkelo");

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Fills an enciphered section entry by entry, in listing order, with the odd entries a damaged
// or hand-made section can hold.
class SectionBuilder {
public:
    // Saved as SaveCryptSetting saves it.
    SectionBuilder& entry(const QString& key, const QString& value);
    // A stored name that is no enciphered text.
    SectionBuilder& badName(const QString& value = QStringLiteral("any"));
    // A value that fails the integrity test.
    SectionBuilder& badValue(const QString& key);
    // A value that is no enciphered text at all.
    SectionBuilder& malformedValue(const QString& key);
    SectionBuilder& emptyValue(const QString& key);
    // An entry whose plain name is the stored name of entry `of` (counted from 0, before or
    // after this one), cut there by a marker; its value fails the integrity test when `damaged`.
    SectionBuilder& namedAfter(std::size_t of, const QString& value, bool damaged = false);

    void write(clsUtil& util, const QString& section) const;

private:
    enum class Kind { Entry, BadName, BadValue, Malformed, Empty, NamedAfter };
    struct Spec {
        Kind kind;
        QString key;
        QString value;
        std::size_t of = 0;
        bool damaged = false;
    };
    std::vector<Spec> specs_;
};

// What reading every account of a section hands over, and the error it stops at.
struct Reading {
    std::vector<std::pair<QString, QString>> handed;
    bool failed = false;
    qint32 number = 0;
    QString source;
    QString description;
};

// The account store's reading steps, one by one, as written; each value read with the key
// finder's walk over the section's names, or with the program's GetCryptSetting.
enum class ReadBy { Walking, GetCryptSetting };
Reading readLiterally(const QString& section, ReadBy readBy);
Reading readWithReader(const QString& section);

// The account store's writing steps as written: remove every account entry, stopping at a name
// that does not decipher, then save each account with SaveCryptSetting, passing over the ones
// that fail.
void replaceLiterally(const QString& section, const std::vector<accounts::AccountToSave>& list);

// Every entry of a section deciphered: (plain name, plain value); "?" for what does not decipher.
std::vector<std::pair<QString, QString>> deciphered(const QString& section);

// A fresh utility object on the same store and program, its seed not yet set up.
void restartUtil();
