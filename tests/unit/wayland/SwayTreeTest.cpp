/*
 * Checks reading sway's tree JSON. The windows are listed most recent first as id and pid pairs,
 * the previous window is the most recent one of another process, and a command reply counts as
 * success only when every part succeeded. Most cases read a fixture file, and some edit its text.
 */
#include <gtest/gtest.h>

#include "platform/wayland/SwayTree.h"

#include <QFile>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace sway_tree = platform::wayland::sway_tree;
using sway_tree::View;

// Two outputs; workspace "2" focused, its floating Navigator (ours, pid 100) above a split
// holding the Browser (more recent) and our Log On; workspace "1" visited before it; a hidden
// scratchpad window.
QByteArray fixture() {
    // The fixture's path comes from a build definition; a failed open fails the test but still
    // returns empty bytes.
    QFile file(QStringLiteral(ARKELO_SWAY_TREE_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(SwayTreeTest, WindowsComeMostRecentFirstThroughNestedAndFloatingContainers) {
    // Pairs are {id, pid}: ours are 24 and 22 (pid 100), the Browser is 23 and the scratchpad
    // window 42 comes last.
    const std::vector<View> expected = {{24, 100}, {23, 700}, {22, 100},
                                        {6, 500},  {5, 400},  {42, 600}};
    EXPECT_EQ(sway_tree::ViewsMostRecentFirst(fixture()), expected);
}

TEST(SwayTreeTest, ThePreviousWindowIsTheMostRecentOfAnotherProcess) {
    struct Case {
        std::string name;
        QByteArray tree;
        std::int64_t ourPid;
        std::optional<std::int64_t> expected;
    };
    const QByteArray onlyOurs =
        R"({"id":1,"type":"root","focus":[2],"nodes":[{"id":2,"type":"output","name":"O",
            "focus":[3],"nodes":[{"id":3,"type":"workspace","name":"1","focus":[4],
            "nodes":[{"id":4,"type":"con","pid":100,"nodes":[]}]}]}]})";
    // With pid 555 nothing is ours, so the most recent window, 24, comes back. Text that is not
    // JSON, or an array at the top, gives none.
    const std::vector<Case> cases = {
        {"ours on top, the nested one before it", fixture(), 100, 23},
        {"ours not on screen", fixture(), 555, 24},
        {"ours is the focused workspace's every window", onlyOurs, 100, std::nullopt},
        {"not JSON", "i3-ipc", 100, std::nullopt},
        {"an array instead of the tree", "[]", 100, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sway_tree::PreviousView(c.tree, c.ourPid), c.expected) << c.name;
    }
}

TEST(SwayTreeTest, ThePreviousWindowMayBeOnAnotherWorkspace) {
    // Workspace "2" holds our windows and the Browser; without the Browser the one before is
    // the Terminal of workspace "1".
    QByteArray tree = fixture();
    // Relies on the fixture spelling `"pid": 700` with that exact spacing; otherwise nothing is
    // replaced and the expectation below fails.
    tree.replace("\"pid\": 700", "\"pid\": 100");
    // With the Browser now ours, 24, 23 and 22 are skipped, leaving 6 (pid 500) on workspace "1".
    EXPECT_EQ(sway_tree::PreviousView(tree, 100), 6);
}

TEST(SwayTreeTest, ACommandSucceedsOnlyWhenEachOfItsPartsDid) {
    // Only a non-empty array whose every element has success true passes; an empty array, empty
    // text or a bare object all fail.
    const std::vector<std::pair<QByteArray, bool>> cases = {
        {R"([{"success":true}])", true},
        {R"([{"success":true},{"success":false,"error":"No matching node."}])", false},
        {R"([{"success":false,"parse_error":true,"error":"Unknown command"}])", false},
        {"[]", false},
        {"", false},
        {R"({"success":true})", false},
    };
    for (const auto& [reply, succeeded] : cases) {
        EXPECT_EQ(sway_tree::CommandSucceeded(reply), succeeded) << reply.constData();
    }
}

}  // namespace
