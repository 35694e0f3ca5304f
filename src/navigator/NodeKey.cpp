#include "navigator/NodeKey.h"

#include <numeric>

#include "core/TextBlanks.h"

namespace NodeKey {
namespace {

CommandNode node(const QString& root, const QString& text, int image, const char* word,
                 QStringList values) {
    NodeCommand command{QString::fromLatin1(word), std::move(values)};
    QString key = Join(root, command);
    return {std::move(key), text, image, std::move(command)};
}

}  // namespace

QString Join(const QString& root, const NodeCommand& command) {
    if (command.word.isEmpty()) {
        return root;
    }
    const QChar bar = QLatin1Char('|');
    // Sized once: the tree makes keys by the tens of thousands.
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
    return {
        {root, root, kOpenFolder, {}},
        node(root, QStringLiteral("Preferences"), kGlobe, "GlobalPref", {}),
        node(root, QStringLiteral("Password Accounts"), kBooks, "PasswordAccounts", {}),
    };
}

std::vector<CommandNode> AccountNodes(const QString& root, const accounts::PassAcct& account,
                                      int image) {
    const QString& name = account.Name;
    const QString& encipheredPassword = account.Password;
    std::vector<CommandNode> nodes = {
        node(root, name, image, "PA_Name", {name}),
        node(root, QStringLiteral("URL or File"), kBrowser, "PA_URL", {name, account.URL}),
        node(root, QStringLiteral("LOG ON 123"), kLightning, "PA_LOGON123",
             {name, QStringLiteral("PressKey_LOGON123"), account.UserName, encipheredPassword}),
        node(root, QStringLiteral("1. User Name"), kClipboardTick, "PA_UserName",
             {name, account.UserName}),
        node(root, QStringLiteral("2. Password"), kClipboardTick, "PA_Password",
             {name, encipheredPassword}),
        node(root, QStringLiteral("3. LOG ON"), kClipboardTick, "PA_LOGON",
             {name, QStringLiteral("PressKey_LOGON")}),
    };
    if (!TrimBlanks(account.Notes).isEmpty()) {
        nodes.push_back(
            node(root, QStringLiteral("Notes"), kNotepad, "PA_Notes", {name, account.Notes}));
    }
    return nodes;
}

}  // namespace NodeKey
