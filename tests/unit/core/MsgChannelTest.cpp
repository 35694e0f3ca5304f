// The command channel between two processes' connections to one store.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/MsgChannel.h"
#include "platform/store/SettingsStore.h"

namespace {

const QString kApp = QStringLiteral("arkelo");

// The program's connection and an outside sender's, on the same file.
struct TwoConnections {
    TempStore temp;
    // A second connection on the same file stands in for the outside process.
    platform::SettingsStore sender{temp.path()};
    MsgChannel program{*temp.store, kApp};
    MsgChannel outside{sender, kApp};
};

// ClearIfStill clears the command only when it still equals the word read, and reports whether it
// did so. The same word written again counts as unchanged.
TEST(MsgChannel, ClearsTheWordItReadButKeepsOneWrittenSince) {
    struct Case {
        const char* what;
        const char* read;
        const char* meanwhile;  // nullptr: nothing written between the read and the clearing
        bool cleared;
        const char* left;
    };
    const std::vector<Case> cases = {
        {"nothing written since", "SHOW", nullptr, true, ""},
        {"another word written since", "SHOW", "LOAD_TREE", false, "LOAD_TREE"},
        {"the same word written again", "SHOW", "SHOW", true, ""},
        {"emptied by somebody else", "SHOW", "", false, ""},
        {"the status of a shutdown", "SHUT_DOWN_COMPLETE", "SHOW_ALL", false, "SHOW_ALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so no word is carried over between cases.
        TwoConnections t;
        t.outside.Write(QString::fromLatin1(c.read));
        const QString word = t.program.Read();
        ASSERT_EQ(word, QString::fromLatin1(c.read));
        if (c.meanwhile != nullptr) {
            t.outside.Write(QString::fromLatin1(c.meanwhile));
        }
        EXPECT_EQ(t.program.ClearIfStill(word), c.cleared);
        EXPECT_EQ(t.outside.Read(), QString::fromLatin1(c.left));
        // The check and the clearing leave no transaction open on the program's connection.
        EXPECT_FALSE(t.temp.store->inTransaction());
    }
}

TEST(MsgChannel, LivesInTheMessageSection) {
    TwoConnections t;
    t.program.Write(QStringLiteral("SET_FOCUS"));
    // The command sits under section "msg", key "command" of the application.
    EXPECT_EQ(t.sender.GetSetting(kApp, QStringLiteral("msg"), QStringLiteral("command")),
              QStringLiteral("SET_FOCUS"));
    EXPECT_TRUE(MsgChannel(t.sender, QStringLiteral("other")).Read().isEmpty())
        << "each application has its own";
}

}  // namespace
