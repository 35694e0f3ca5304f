#pragma once

#include <QByteArray>
#include <QString>

#include <array>

#include "accounts/PassAcct.h"
#include "navigator/NodeKey.h"
#include "platform/ui/TreeBranch.h"

// One account as the tree shows it, its node and its action nodes, made from values kept once
// for them all; the password only enciphered, as `account` holds it. The tree holds accounts by
// the ten thousand and reads their values back only for a click, so the values after the name
// are kept in one block, a byte a character while every character is in Latin-1.
class AccountBranch final : public platform::TreeBranch {
public:
    // `image`: the account's folder, 1 or 8.
    AccountBranch(QString root, const accounts::PassAcct& account, int image);

    [[nodiscard]] int Parts() const override { return notes_ ? kNotesPart + 1 : kNotesPart; }
    void WriteKey(int part, QString& key) const override;
    [[nodiscard]] QString TextOf(int part) const override;
    [[nodiscard]] QString TagOf(int /*part*/) const override { return key_; }
    [[nodiscard]] int ImageOf(int part) const override;
    // What a click on `part` runs, each value whole.
    [[nodiscard]] NodeCommand CommandOf(int part) const;

private:
    // The values in the block, in its order.
    enum Packed : std::uint8_t { kURL, kUserName, kPassword, kNotes, kPackedCount };

    [[nodiscard]] qsizetype sizeOf(AccountValue value) const;
    void append(AccountValue value, QString& to) const;
    void appendPacked(Packed value, QString& to) const;

    QString root_;
    QString key_;
    QString name_;
    // Latin-1, or UTF-16 when `wide_`.
    QByteArray packed_;
    // Where each value of the block ends, in characters.
    std::array<qint32, kPackedCount> ends_{};
    int image_;
    bool wide_ = false;
    bool notes_;
};
