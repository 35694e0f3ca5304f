// Each word of the command channel, written into the store as another process writes it and
// read by the running heartbeat.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

#include "NavigatorTestSupport.h"
#include "admin/frmPreferences.h"
#include "navigator/TovrinTrayWindow.h"

namespace {

struct WordCase {
    const char* word;
    // Run before the word is written, with the Navigator hidden and "Preferences" open but
    // hidden.
    std::function<void(frmTovrinTray&)> before;
    // Holds once the word has acted.
    std::function<bool(frmTovrinTray&)> acted;
    // Holds on every tick the test watches after the word was consumed.
    std::function<bool(frmTovrinTray&)> stays;
};

platform::TreeView& treeOf(const frmTovrinTray& tray) {
    return static_cast<TovrinTrayWindow*>(tray.Window())->CommandTree;
}

void nothing(frmTovrinTray& /*tray*/) {}
bool always(frmTovrinTray& /*tray*/) {
    return true;
}
bool nothingShown(frmTovrinTray& tray) {
    return !tray.Visible() && !tray.Preferences().Visible();
}
// Closed, the screen shows the Navigator again: it is hidden once more.
void closePreferences(frmTovrinTray& tray) {
    tray.Preferences().Unload();
    tray.HideMe();
    tray.SetActivateForm(QString());
}

class ChannelWord : public NavigatorStart, public ::testing::WithParamInterface<WordCase> {
protected:
    void SetUp() override {
        addUser(QStringLiteral("ann"), QStringLiteral("pw1"));
        auto driver = answerLogOn(QStringLiteral("ann"), QStringLiteral("pw1"));
        load();
        ASSERT_EQ(tray().UserName(), QStringLiteral("ann"));
        tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
        tray().HideMe();
        tray().HideAll(true);
        ASSERT_TRUE(nothingShown(tray()));
        tray().SetActivateForm(QString());
    }
};

TEST_P(ChannelWord, ActsOnTheTickThatReadsIt) {
    const WordCase& c = GetParam();
    c.before(tray());
    send(QString::fromLatin1(c.word));
    EXPECT_TRUE(waitUntil([&] { return !goUtil || c.acted(tray()); }));
    const bool consumed = waitUntil(
        [&] { return !goUtil || channel().isEmpty() || channel() == QStringLiteral("SET_FOCUS"); });
    EXPECT_TRUE(consumed);
    // What a word sets off on the ticks after it (a screen brought forward, the edge followed)
    // comes on the next ones.
    for (int look = 0; look < 3 && goUtil; ++look) {
        ASSERT_TRUE(waitForTick()) << "look " << look;
        EXPECT_TRUE(c.stays(tray())) << "look " << look;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, ChannelWord,
    ::testing::Values(
        WordCase{"SHOW", nothing, [](frmTovrinTray& t) { return t.Visible(); },
                 [](frmTovrinTray& t) { return !t.Preferences().Visible(); }},
        WordCase{"SHOW_ALL", nothing,
                 [](frmTovrinTray& t) { return t.Visible() && t.Preferences().Visible(); }, always},
        WordCase{"SHOW_ABOUT", [](frmTovrinTray& t) { t.SetMinInactive(3); },
                 [](frmTovrinTray& t) { return t.MinInactive() == 0; }, nothingShown},
        WordCase{"GLOBAL_PREF", closePreferences,
                 [](frmTovrinTray& t) { return t.Preferences().Visible(); },
                 [](frmTovrinTray& t) {
                     return t.ActivateForm() == QStringLiteral("Preferences") && !t.Visible();
                 }},
        WordCase{"GLOBAL_PREF",
                 [](frmTovrinTray& t) {
                     closePreferences(t);
                     t.SetIsLocked(true);
                 },
                 always, [](frmTovrinTray& t) { return !t.Preferences().IsLoaded(); }},
        WordCase{"LOAD_TREE",
                 [](frmTovrinTray& t) {
                     treeOf(t).AddNode({}, QStringLiteral("arkelo|stale"), QStringLiteral("x"));
                 },
                 // Rebuilt: the root, "Preferences" and "Password Accounts" of a user with no
                 // accounts, and the stale node gone.
                 [](frmTovrinTray& t) { return treeOf(t).NodeCount() == 3; }, nothingShown},
        WordCase{"SET_FOCUS", nothing, always, nothingShown},
        WordCase{"SET_FOCUS", [](frmTovrinTray& t) { t.ShowMe(false, false); },
                 [](frmTovrinTray& t) {
                     return QApplication::focusWidget() != nullptr &&
                            treeOf(t).isAncestorOf(QApplication::focusWidget());
                 },
                 always},
        WordCase{"SHUT_DOWN_COMPLETE", nothing, always, nothingShown},
        WordCase{"show", nothing, always, nothingShown},
        WordCase{"SHUT_DOWN_Application", nothing, [](frmTovrinTray& t) { return t.Ended(); },
                 always}));

}  // namespace
