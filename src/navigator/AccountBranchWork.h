#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

#include "accounts/AccountSectionReader.h"
#include "navigator/AccountBranch.h"

// Each account's branch of the tree made from its stored text on the threads that read the
// accounts, so that the window thread only adds it.
namespace AccountBranchWork {

// What the work made of one account: its branch, or none for an account that adds no node.
struct Ready {
    std::shared_ptr<const AccountBranch> branch;
};

// The work of each thread: the account text parsed, the password enciphered under `seed` with a
// random source of the thread's own, the folder chosen for `weeks` on `today`, and the branch
// made under `root`. Where any of that fails, or the password finds no `seed`, the work gives
// nothing: that account is made again on the window thread, whose cipher raises the error.
accounts::AccountWorkMaker Maker(const QString& root, std::optional<qint32> seed, int weeks,
                                 const QDate& today);

}  // namespace AccountBranchWork
