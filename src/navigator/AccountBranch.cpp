/*
 * Builds the tree nodes of one account from a compact copy of its values, and rebuilds each node's
 * key, text, picture and command when the tree asks. The constructor packs the URL, user name,
 * enciphered password and notes end to end in one byte block, records where each ends, and keeps
 * the name, Key and root apart. sizeOf, append and appendPacked read values back by those ends.
 * WriteKey, TextOf, ImageOf and CommandOf take a part index into kAccountNodes, whose form gives
 * that part's word, picture and list of values.
 */
#include "navigator/AccountBranch.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/TextBlanks.h"

namespace {

// Indexed with at(), so a part outside kAccountNodes throws rather than reading past the table.
const AccountNodeForm& formOf(int part) {
    return kAccountNodes.at(static_cast<std::size_t>(part));
}

const QString& textOfAction(int part) {
    // Built once, at the first call, and shared by every branch; a form whose text is null leaves
    // an empty string, so TextOf gives empty text for that part.
    static const std::array<QString, kAccountNodes.size()> texts = [] {
        std::array<QString, kAccountNodes.size()> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (kAccountNodes[i].text != nullptr) {
                made[i] = QString::fromLatin1(kAccountNodes[i].text);
            }
        }
        return made;
    }();
    return texts.at(static_cast<std::size_t>(part));
}

const QString kLogOn123Mark = QStringLiteral("PressKey_LOGON123");
const QString kLogOnMark = QStringLiteral("PressKey_LOGON");

// True when every UTF-16 unit fits in one byte; an empty text counts as Latin-1.
bool inLatin1(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

}  // namespace

AccountBranch::AccountBranch(QString root, const accounts::PassAcct& account, int image)
    : root_(std::move(root)),
      key_(account.Key),
      name_(account.Name),
      image_(image),
      notes_(!TrimBlanks(account.Notes).isEmpty()) {
    // Blank notes are packed as an empty value, so the block holds no whitespace-only notes and
    // Parts leaves off the notes node.
    const QString none;
    const std::array<const QString*, kPackedCount> values = {
        &account.URL, &account.UserName, &account.Password, notes_ ? &account.Notes : &none};
    // A single character outside Latin-1 in any of the four values makes the whole block wide,
    // because ends_ count characters alike for all of them.
    qsizetype total = 0;
    bool latin1 = true;
    for (const QString* value : values) {
        total += value->size();
        latin1 = latin1 && inLatin1(*value);
    }
    wide_ = !latin1;
    // Sized exactly: growing room would round it up.
    packed_ = QByteArray(wide_ ? 2 * total : total, Qt::Uninitialized);
    char* at = packed_.data();
    qsizetype end = 0;
    // Example: URL "ab", user name "c", password "de" and no notes give the 5-byte block "abcde"
    // and ends_ {2, 3, 5, 5}; a wide block of the same values takes 10 bytes with the same ends.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString& value = *values[i];
        if (wide_) {
            std::memcpy(at, value.constData(), static_cast<std::size_t>(2 * value.size()));
            at += 2 * value.size();
        } else {
            // Each QChar narrows to its low byte, which loses nothing here because inLatin1 held
            // for every value.
            at = std::transform(value.cbegin(), value.cend(), at,
                                [](QChar c) { return static_cast<char>(c.unicode()); });
        }
        end += value.size();
        // ends_ keeps running totals, so a value starts at the previous end and its size is the
        // difference.
        ends_[i] = static_cast<qint32>(end);
    }
}

qsizetype AccountBranch::sizeOf(AccountValue value) const {
    // With the ends above, UserName gives 3 - 2 = 1 and Notes gives 5 - 5 = 0.
    const auto packed = [this](Packed which) {
        return ends_[which] - (which == 0 ? 0 : ends_[which - 1]);
    };
    switch (value) {
        case AccountValue::Name:
            return name_.size();
        case AccountValue::URL:
            return packed(kURL);
        case AccountValue::UserName:
            return packed(kUserName);
        case AccountValue::Password:
            return packed(kPassword);
        case AccountValue::Notes:
            return packed(kNotes);
        case AccountValue::LogOn123Mark:
            return kLogOn123Mark.size();
        case AccountValue::LogOnMark:
            return kLogOnMark.size();
    }
    // Reached only for a value outside the cases of the enum.
    return 0;
}

void AccountBranch::appendPacked(Packed value, QString& to) const {
    // begin and size count characters; a wide block is addressed at twice these numbers in bytes.
    const qsizetype begin = value == 0 ? 0 : ends_[value - 1];
    const qsizetype size = ends_[value] - begin;
    if (wide_) {
        const qsizetype at = to.size();
        // The string is grown first, so the copied UTF-16 units land in its own storage just past
        // its old end.
        to.resize(at + size);
        std::memcpy(to.data() + at, packed_.constData() + 2 * begin,
                    static_cast<std::size_t>(2 * size));
    } else {
        to.append(QLatin1StringView(packed_.constData() + begin, size));
    }
}

void AccountBranch::append(AccountValue value, QString& to) const {
    switch (value) {
        case AccountValue::Name:
            to.append(name_);
            break;
        case AccountValue::URL:
            appendPacked(kURL, to);
            break;
        case AccountValue::UserName:
            appendPacked(kUserName, to);
            break;
        case AccountValue::Password:
            appendPacked(kPassword, to);
            break;
        case AccountValue::Notes:
            appendPacked(kNotes, to);
            break;
        case AccountValue::LogOn123Mark:
            to.append(kLogOn123Mark);
            break;
        case AccountValue::LogOnMark:
            to.append(kLogOnMark);
            break;
    }
}

void AccountBranch::WriteKey(int part, QString& key) const {
    const AccountNodeForm& form = formOf(part);
    const QLatin1StringView word(form.word);
    // The exact length of root|word|value|...: one bar after the root and one before each value.
    qsizetype size = root_.size() + 1 + word.size();
    for (std::size_t i = 0; i < form.valueCount; ++i) {
        size += 1 + sizeOf(form.values.at(i));
    }
    // The room of an earlier key is used again, and grown with some to spare: the keys of the
    // next accounts are about as long.
    key.resize(0);
    if (key.capacity() < size) {
        // Example: a 40-character key in a string with room for 30 reserves 60, while a string
        // with no room at all reserves exactly 40.
        key.reserve(key.capacity() == 0 ? size : size + size / 2);
    }
    const QChar bar = QLatin1Char('|');
    key.append(root_).append(bar).append(word);
    for (std::size_t i = 0; i < form.valueCount; ++i) {
        key.append(bar);
        append(form.values.at(i), key);
    }
}

QString AccountBranch::TextOf(int part) const {
    // Part 0 is the account's own node, titled by its name; every other part takes its fixed
    // action text.
    return part == 0 ? name_ : textOfAction(part);
}

int AccountBranch::ImageOf(int part) const {
    const int image = formOf(part).image;
    // A form picture of 0 stands for the account's own folder picture, given at construction.
    return image == 0 ? image_ : image;
}

NodeCommand AccountBranch::CommandOf(int part) const {
    const AccountNodeForm& form = formOf(part);
    // Unlike WriteKey, each value goes into a string of its own, so a value that holds a bar stays
    // whole.
    NodeCommand command{QString::fromLatin1(form.word), {}};
    command.values.reserve(static_cast<qsizetype>(form.valueCount));
    for (std::size_t i = 0; i < form.valueCount; ++i) {
        QString value;
        append(form.values.at(i), value);
        command.values.push_back(std::move(value));
    }
    return command;
}
