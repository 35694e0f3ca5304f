/*
 * Turns each stored account text into a Ready record on the threads that read the accounts, not on
 * the window thread. Maker captures the root, seed, weeks and date by value. Each call of the
 * maker gives its thread a random source of its own. Each call of the work it returns parses the
 * text, enciphers the password, picks the folder and hashes the node keys.
 */
#include "navigator/AccountBranchWork.h"

#include <any>
#include <memory>
#include <utility>

#include "accounts/AccountText.h"
#include "core/RandomSource.h"
#include "core/TextCipher.h"
#include "navigator/AccountTree.h"
#include "navigator/PasswordAge.h"

namespace AccountBranchWork {
namespace {

// Raised where this thread cannot encipher a password as the window thread's cipher would.
struct NoSeed {};

}  // namespace

accounts::AccountWorkMaker Maker(const QString& root, std::optional<qint32> seed, int weeks,
                                 const QDate& today) {
    return [=]() -> accounts::AccountWork {
        // Drawn only on this thread.
        auto random = std::make_shared<SecureRandomSource>();
        return [=](const QString& accountText, const QString& keyName) -> std::any {
            try {
                std::optional<accounts::PassAcct> account = accounts::ParseAccountText(
                    accountText, keyName, [&](const QString& plainPassword) {
                        // Without a seed the password cannot be enciphered here, so parsing is cut
                        // short and the throw lands in the catch below.
                        if (!seed) {
                            throw NoSeed{};
                        }
                        return TextCipher::Encipher(plainPassword, *seed, *random);
                    });
                if (!account) {
                    return Ready{};
                }
                const int image = PasswordAge::AccountImage(account->DateModified, weeks, today);
                platform::TreeView::KeyHashes hashes =
                    AccountTree::KeyHashesOf(root, *account, image);
                return Ready{std::move(account), image, std::move(hashes)};
            } catch (...) {
                // An empty std::any, unlike Ready{} with no record, marks the account to be made
                // again on the window thread.
                return {};
            }
        };
    };
}

}  // namespace AccountBranchWork
