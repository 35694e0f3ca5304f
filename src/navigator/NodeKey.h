#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// The pictures of the tree's image list `imgExplor`, numbered from 1.
enum TreeImage : int {
    kClosedFolder = 1,
    kOpenFolder = 2,
    kGlobe = 3,
    kClipboardTick = 4,
    kBrowser = 5,
    kBooks = 6,
    kNotepad = 7,
    kClosedRedFolder = 8,
    kOpenRedFolder = 9,
    kLightning = 10,
};
inline constexpr int kTreeImageCount = 10;

// What a click on a node runs: its command word and the values that the command runs on, each
// one whole. The node's key joins the same fields with "|", which a value may hold too, so the
// key only names the node and the command is never read back out of it.
struct NodeCommand {
    // Empty for the root, which runs nothing.
    QString word;
    // The key's fields after the command word: the account name, then the values.
    QStringList values;

    bool operator==(const NodeCommand&) const = default;
};

// One node as the account tree adds it.
struct CommandNode {
    QString key;
    QString text;
    int image = 0;
    NodeCommand command;
};

// What follows an account node's command word, in its key and in its command.
enum class AccountValue : std::uint8_t {
    Name,
    URL,
    UserName,
    // Enciphered: the tree keeps no plain password.
    Password,
    Notes,
    LogOn123Mark,  // "PressKey_LOGON123"
    LogOnMark,     // "PressKey_LOGON"
};

// One of an account's nodes: its text (none: the account's name), picture (0: the account's
// folder, 1 or 8), command word and values.
struct AccountNodeForm {
    const char* text;
    int image;
    const char* word;
    std::array<AccountValue, 4> values;
    std::size_t valueCount;
};

// The account's node, then its action nodes in their order; "Notes", the last, only for notes
// that are not blank.
inline constexpr std::array<AccountNodeForm, 7> kAccountNodes = {{
    {nullptr, 0, "PA_Name", {AccountValue::Name}, 1},
    {"URL or File", kBrowser, "PA_URL", {AccountValue::Name, AccountValue::URL}, 2},
    {"LOG ON 123",
     kLightning,
     "PA_LOGON123",
     {AccountValue::Name, AccountValue::LogOn123Mark, AccountValue::UserName,
      AccountValue::Password},
     4},
    {"1. User Name",
     kClipboardTick,
     "PA_UserName",
     {AccountValue::Name, AccountValue::UserName},
     2},
    {"2. Password", kClipboardTick, "PA_Password", {AccountValue::Name, AccountValue::Password}, 2},
    {"3. LOG ON", kClipboardTick, "PA_LOGON", {AccountValue::Name, AccountValue::LogOnMark}, 2},
    {"Notes", kNotepad, "PA_Notes", {AccountValue::Name, AccountValue::Notes}, 2},
}};
inline constexpr int kNotesPart = 6;

namespace NodeKey {

// The root text R, the command word and the values, joined by "|".
QString Join(const QString& root, const NodeCommand& command);

// The root, "Preferences" and "Password Accounts", in the order they are added.
std::vector<CommandNode> FixedNodes(const QString& root);

}  // namespace NodeKey
