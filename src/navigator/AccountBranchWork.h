#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "accounts/AccountSectionReader.h"
#include "accounts/PassAcct.h"
#include "platform/ui/TreeView.h"

// Each account of the tree made ready from its stored text on the threads that read the
// accounts, so that the window thread only adds its nodes. The nodes themselves are made on the
// window thread, so that the memory the tree keeps comes from one place, as for any other node.
namespace AccountBranchWork {

// What the work made of one account: its record, its folder and the hashes of its nodes' keys,
// or no record for an account that adds no node.
struct Ready {
    std::optional<accounts::PassAcct> account;
    int image = 0;
    platform::TreeView::KeyHashes hashes;
};

// The work of each thread: the account text parsed, the password enciphered under `seed` with a
// random source of the thread's own, the folder chosen for `weeks` on `today`, and the keys'
// hashes made under `root`. Where any of that fails, or the password finds no `seed`, the work
// gives nothing: that account is made again on the window thread, whose cipher raises the error.
accounts::AccountWorkMaker Maker(const QString& root, std::optional<qint32> seed, int weeks,
                                 const QDate& today);

}  // namespace AccountBranchWork
