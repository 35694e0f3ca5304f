/*
 * Builds node keys by joining the root text, the command word and the values with "|", and lists
 * the three fixed nodes in the order they are added.
 */
#include "navigator/NodeKey.h"

#include <numeric>

namespace NodeKey {
namespace {

CommandNode node(const QString& root, const QString& text, int image, const char* word,
                 QStringList values) {
    NodeCommand command{QString::fromLatin1(word), std::move(values)};
    // The key is built from the command before the command moves into the node.
    QString key = Join(root, command);
    return {std::move(key), text, image, std::move(command)};
}

}  // namespace

// An empty word gives the root alone. Root "App", word "PA_URL" and values "Bank" and "site" give
// "App|PA_URL|Bank|site", and 20 characters are reserved.
QString Join(const QString& root, const NodeCommand& command) {
    if (command.word.isEmpty()) {
        return root;
    }
    const QChar bar = QLatin1Char('|');
    // Sized once.
    const qsizetype size = std::accumulate(
        command.values.begin(), command.values.end(), root.size() + 1 + command.word.size(),
        [](qsizetype sum, const QString& value) { return sum + 1 + value.size(); });
    QString key;
    key.reserve(size);
    key.append(root).append(bar).append(command.word);
    for (const QString& value : command.values) {
        key.append(bar).append(value);
    }
    return key;
}

std::vector<CommandNode> FixedNodes(const QString& root) {
    // The root's empty command gives it its own text as its key.
    return {
        {root, root, kOpenFolder, {}},
        node(root, QStringLiteral("Preferences"), kGlobe, "GlobalPref", {}),
        node(root, QStringLiteral("Password Accounts"), kBooks, "PasswordAccounts", {}),
    };
}

}  // namespace NodeKey
