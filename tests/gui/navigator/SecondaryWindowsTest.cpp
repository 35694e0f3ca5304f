// The secondary windows: opened by their command word, and what they tell the Navigator.
#include <gtest/gtest.h>

#include <QPushButton>

#include <string>
#include <vector>

#include "NavigatorTestSupport.h"
#include "accounts/frmPassAccounts.h"
#include "admin/frmPreferences.h"
#include "core/SecondaryScreen.h"
#include "core/modUtil.h"

namespace {

// Drives ApplicationCommand and LoadAppForm on the ManualHeartbeat fixture's Navigator and checks
// the windows they open. Command words match in any letter case, mode 0 opens a window that is not
// modal and mode 1 a modal one, and each command tried resets the idle count to 0. The
// administration and password-accounts screens, opened in mode 0 while the Navigator is hidden,
// set ActivateForm to their caption. Cancel then unloads the screen, resets the idle count, shows
// the Navigator again and saves the placement under ann_FORM_POSN. A window asking to come forward
// waits until the Navigator is shown and a tick runs.
struct CommandCase {
    const char* command;
    const char* opens;  // the window's name; "" for none
};

// Unknown words, a caption with a space and the empty word open nothing, but ApplicationCommand
// still returns true and resets the count.
TEST_F(ManualHeartbeat, ACommandWordOpensItsWindowWhateverItsLetterCase) {
    const std::vector<CommandCase> cases = {
        {"PasswordAccounts", "frmPassAccounts"},
        {"passwordaccounts", "frmPassAccounts"},
        {"GlobalPref", "frmPreferences"},
        {"GLOBALPREF", "frmPreferences"},
        {"Admin", "frmAdmin"},
        {"aDMIN", "frmAdmin"},
        {"About", ""},
        {"Password Accounts", ""},
        {"", ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        // The count is made non-zero first so that the reset to 0 is visible.
        tray().SetMinInactive(4);
        EXPECT_TRUE(tray().ApplicationCommand(QString::fromLatin1(c.command), 0));
        EXPECT_EQ(tray().MinInactive(), 0);
        // Every loaded form other than the Navigator must be the expected window, shown and not
        // modal. Each one is unloaded so the next case starts with only the Navigator.
        for (platform::Form* form : platform::Form::LoadedForms()) {
            if (form != &tray()) {
                EXPECT_EQ(form->Name().toStdString(), std::string(c.opens));
                EXPECT_TRUE(form->Visible());
                EXPECT_FALSE(dynamic_cast<SecondaryScreen&>(*form).IAmModal());
                form->Unload();
            }
        }
        // After the unloading, no form of the expected name is left loaded.
        EXPECT_EQ(loaded(QString::fromLatin1(c.opens)), 0);
    }
}

TEST_F(ManualHeartbeat, TheAdministrationScreenOpensOnlyForTheAdministrator) {
    // Marks ann as not an administrator in the encrypted security section.
    modUtil::SaveCryptSetting(kApp, QStringLiteral("ann_SECURITY"), QStringLiteral("IS_ADMIN"),
                              QStringLiteral("False"));
    // Counted against the number before, so boxes shown by earlier steps do not affect the result.
    const int before = boxesTitled(QStringLiteral("Admin User Only!"));
    tray().SetMinInactive(4);
    EXPECT_TRUE(tray().ApplicationCommand(QStringLiteral("Admin"), 0));
    EXPECT_FALSE(tray().Admin().IsLoaded());
    EXPECT_EQ(boxesTitled(QStringLiteral("Admin User Only!")), before + 1);
    EXPECT_EQ(tray().MinInactive(), 0);
}

TEST_F(ManualHeartbeat, TheAdministrationScreenKeepsTheProtocol) {
    // Hidden first so that closing the screen can be seen bringing the Navigator back;
    // ActivateForm is emptied so that the caption set on opening can be seen.
    tray().HideMe();
    tray().SetActivateForm(QString());
    tray().ApplicationCommand(QStringLiteral("Admin"), 0);
    platform::Form& admin = tray().Admin();
    EXPECT_EQ(admin.Caption(), QStringLiteral("Administration Screen"));
    EXPECT_EQ(tray().ActivateForm(), admin.Caption()) << "asks to be brought forward";
    tray().SetMinInactive(3);
    control<QPushButton>(*admin.Window(), "cmdCancel").click();
    EXPECT_FALSE(admin.IsLoaded());
    EXPECT_EQ(tray().MinInactive(), 0);
    EXPECT_TRUE(tray().Visible()) << "the Navigator comes back when the window closes";
    // The key is the form name, the caption and a space before _Top.
    EXPECT_FALSE(f.store()
                     .GetSetting(kApp, QStringLiteral("ann_FORM_POSN"),
                                 QStringLiteral("frmAdminAdministration Screen _Top"))
                     .isEmpty())
        << "the placement is saved";
}

TEST_F(ManualHeartbeat, ThePasswordAccountsScreenKeepsTheProtocol) {
    tray().HideMe();
    tray().SetActivateForm(QString());
    tray().ApplicationCommand(QStringLiteral("PasswordAccounts"), 0);
    frmPassAccounts& screen = tray().PassAccounts();
    ASSERT_TRUE(screen.IsLoaded());
    EXPECT_EQ(screen.Caption(), QStringLiteral("Password Accounts"));
    EXPECT_EQ(tray().ActivateForm(), screen.Caption()) << "asks to be brought forward";

    tray().SetMinInactive(3);
    control<QPushButton>(*screen.Window(), "cmdCancel").click();
    EXPECT_FALSE(screen.IsLoaded());
    EXPECT_EQ(tray().MinInactive(), 0);
    EXPECT_TRUE(tray().Visible()) << "the Navigator comes back when the window closes";
    EXPECT_FALSE(f.store()
                     .GetSetting(kApp, QStringLiteral("ann_FORM_POSN"),
                                 QStringLiteral("frmPassAccountsPassword Accounts _Top"))
                     .isEmpty())
        << "the placement is saved";
}

TEST_F(ManualHeartbeat, AWindowOpenedModallyLeavesTheNavigatorAloneWhenItCloses) {
    tray().HideMe();
    // The driver acts on frmAdmin while ApplicationCommand in mode 1 is still waiting on the modal
    // window: it checks IAmModal and clicks Cancel.
    const WindowDriver close(QStringLiteral("frmAdmin"), [&](QWidget& w) {
        EXPECT_TRUE(dynamic_cast<SecondaryScreen&>(tray().Admin()).IAmModal());
        control<QPushButton>(w, "cmdCancel").click();
    });
    tray().SetMinInactive(3);
    EXPECT_TRUE(tray().ApplicationCommand(QStringLiteral("Admin"), 1));
    EXPECT_TRUE(close.acted());
    // Unlike the mode 0 screens, closing the modal window leaves the hidden Navigator hidden.
    EXPECT_FALSE(tray().Visible());
    EXPECT_EQ(tray().MinInactive(), 0) << "set once the modal window has closed";
}

TEST_F(ManualHeartbeat, OpeningAnOpenMinimisedWindowRestoresIt) {
    tray().ApplicationCommand(QStringLiteral("GlobalPref"), 0);
    tray().Preferences().SetState(platform::WindowState::Minimized);
    ASSERT_EQ(tray().Preferences().State(), platform::WindowState::Minimized);
    // The same command in lower case finds the open Preferences and restores it from minimised
    // instead of opening another.
    tray().ApplicationCommand(QStringLiteral("globalpref"), 0);
    EXPECT_EQ(tray().Preferences().State(), platform::WindowState::Normal);
    EXPECT_TRUE(tray().Preferences().Visible());
}

TEST_F(ManualHeartbeat, AWindowWaitsToComeForwardUntilTheNavigatorIsShown) {
    tray().HideMe();
    tray().ApplicationCommand(QStringLiteral("PasswordAccounts"), 0);
    const QString caption = tray().PassAccounts().Caption();
    ASSERT_EQ(tray().ActivateForm(), caption);
    // Three ticks with the Navigator hidden leave the caption waiting.
    tick(3);
    EXPECT_EQ(tray().ActivateForm(), caption) << "the hidden Navigator brings nothing forward";
    tray().ShowMe(false, false);
    // One tick after ShowMe brings the window forward and clears ActivateForm.
    tick();
    EXPECT_TRUE(tray().ActivateForm().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return tray().PassAccounts().Window()->isActiveWindow(); }));
}

TEST_F(ManualHeartbeat, AWindowWithoutTheModalFlagCannotBeOpenedModally) {
    TestForm plain(QStringLiteral("frmPlain"), QStringLiteral("Plain"));
    // Mode 1 is refused for this form: the call returns false, the form is not loaded, and the
    // error log gets an entry naming LoadAppForm.
    EXPECT_FALSE(tray().LoadAppForm(plain, 1));
    EXPECT_FALSE(plain.IsLoaded());
    EXPECT_TRUE(errorLogText(f.util().program().appPath)
                    .contains(QStringLiteral("Public Function LoadAppForm")));
}

}  // namespace
