// The keyboard of the desktop portal's remote desktop, against a portal of the test's own on a
// private bus: the calls that open a session and ask the user once, and the keysyms that the
// keystroke class's key events become.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

#include "PortalStandIn.h"
#include "navigator/KeyBoardFactory.h"
#include "navigator/clsKeyBoard.h"
#include "platform/error/AppError.h"
#include "platform/portal/RemoteDesktopKeyboard.h"
#include "platform/ui/Timer.h"

using platform::RemoteDesktopKeyboard;

namespace {

// The virtual-key codes given to PressKeyVK. The first test expects Tab, Enter, Control and Alt to
// reach the portal as the keysyms 0xff09, 0xff0d, 0xffe3 and 0xffe9.
constexpr qint32 kVkTab = 9;
constexpr qint32 kVkEnter = 13;
constexpr qint32 kVkControl = 17;
constexpr qint32 kVkAlt = 18;

// The restore token kept between runs, as the settings store keeps it.
struct SavedToken {
    QString token;
    // Counts every write, an empty token included. The refused-consent test ends with an empty
    // token and one save, which tells "written empty" from "never written".
    int saves = 0;
    // The reader and writer both capture this, so the returned store must not outlive the
    // SavedToken.
    platform::RestoreTokenStore store() {
        return {[this] { return token; },
                [this](const QString& value) {
                    token = value;
                    ++saves;
                }};
    }
};

class RemoteDesktopKeyboardTest : public ::testing::Test {
protected:
    // Waits through PauseWithoutTicksOrInput and returns null whenever no keyboard opens; the
    // failure tests rely on that. With no store given, no token is offered and none is kept.
    std::unique_ptr<RemoteDesktopKeyboard> open(
        const platform::RestoreTokenStore& tokens = {},
        std::chrono::milliseconds consentWait = platform::RemoteDesktopSession::kConsentWait) {
        return RemoteDesktopKeyboard::Open(bus.connection(), tokens,
                                           &platform::PauseWithoutTicksOrInput, consentWait);
    }

    // A fresh bus for each test. Each test's portal is a local of the test body, so it ends before
    // this member does.
    PrivateBus bus;
};

// Builds a QStringList so that expectations can be joined with operator+.
QStringList keysOf(std::initializer_list<const char*> keys) {
    QStringList list;
    for (const char* key : keys) {
        list << QString::fromLatin1(key);
    }
    return list;
}

TEST_F(RemoteDesktopKeyboardTest, PasteKeysReachThePortalAsKeysymsAfterOneConsent) {
    PortalStandIn portal(bus, {});
    std::shared_ptr<RemoteDesktopKeyboard> device = open();
    ASSERT_NE(device, nullptr);
    {
        // The keystroke object lives in its own scope, so it is gone before device.reset() drops
        // the last owner. That reset closes the session, which puts "Close" last in the log.
        clsKeyBoard keys(device);
        // As the paste sends them: Ctrl held around "v", Tab, Enter, Alt held around Tab.
        keys.PressKeyVK(kVkControl, true);
        keys.PressKey(QStringLiteral("v"));
        keys.PressKeyVK(kVkControl, false, true);
        keys.PressKeyVK(kVkTab);
        keys.PressKeyVK(kVkEnter);
        keys.PressKeyVK(kVkAlt, true);
        keys.PressKeyVK(kVkTab);
        keys.PressKeyVK(kVkAlt, false, true);
    }
    device.reset();
    // One CreateSession, one SelectDevices with no restore token ("-"), and one consent ("Start
    // asked"). Each key then follows as a press (1) and a release (0), held keys around the
    // others, and the session's Close comes last.
    const QStringList expected =
        QStringList{QStringLiteral("CreateSession"),
                    QStringLiteral("SelectDevices types=1 persist_mode=2 restore_token=-"),
                    QStringLiteral("Start asked")} +
        keysOf({"Keysym 0xffe3 1", "Keysym 0x76 1", "Keysym 0x76 0", "Keysym 0xffe3 0",
                "Keysym 0xff09 1", "Keysym 0xff09 0", "Keysym 0xff0d 1", "Keysym 0xff0d 0",
                "Keysym 0xffe9 1", "Keysym 0xff09 1", "Keysym 0xff09 0", "Keysym 0xffe9 0"}) +
        QStringList{QStringLiteral("Close")};
    EXPECT_EQ(portal.calls(), expected);
}

// A capital letter arrives as Shift (0xffe1) around the lower-case keysym. Digits, blanks and
// symbols are sent without Shift as their own keysyms. "\n" arrives as Ctrl+Enter.
TEST_F(RemoteDesktopKeyboardTest, CharactersBecomeTheirKeysymsAndTheLocksReadOff) {
    PortalStandIn portal(bus, {});
    const std::shared_ptr<RemoteDesktopKeyboard> device = open();
    ASSERT_NE(device, nullptr);
    struct Case {
        QString character;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("V"), keysOf({"0xffe1 1", "0x76 1", "0x76 0", "0xffe1 0"})},
        {QStringLiteral("7"), keysOf({"0x37 1", "0x37 0"})},
        {QStringLiteral(" "), keysOf({"0x20 1", "0x20 0"})},
        // The desktop finds the key and its level in the user's layout.
        {QStringLiteral("!"), keysOf({"0x21 1", "0x21 0"})},
        {QStringLiteral("\u00e9"), keysOf({"0xe9 1", "0xe9 0"})},
        {QStringLiteral("\u20ac"), keysOf({"0x20ac 1", "0x20ac 0"})},
        {QStringLiteral("\u0153"), keysOf({"0x13bd 1", "0x13bd 0"})},
        {QStringLiteral("\n"), keysOf({"0xffe3 1", "0xff0d 1", "0xff0d 0", "0xffe3 0"})},
    };
    for (const Case& test : cases) {
        portal.clearCalls();
        // Each case uses a fresh keystroke object on the one device, so a single session serves
        // every case. clearCalls leaves only this character's keys in the log.
        clsKeyBoard(device).PressKey(test.character);
        EXPECT_EQ(portal.keys(), test.keys) << test.character.toStdString();
    }
    // All three flags start true, so the test only passes if GetLockStatus writes false to each of
    // them.
    bool caps = true;
    bool num = true;
    bool scroll = true;
    clsKeyBoard(device).GetLockStatus(caps, num, scroll);
    EXPECT_FALSE(caps || num || scroll);
}

TEST_F(RemoteDesktopKeyboardTest, MoreCharactersThanLentKeysInOneSequenceAllArrive) {
    PortalStandIn portal(bus, {});
    const std::shared_ptr<RemoteDesktopKeyboard> device = open();
    ASSERT_NE(device, nullptr);
    // 32 printable ASCII symbols. One keystroke object sends them all in one sequence.
    const QString symbols = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    QStringList expected;
    portal.clearCalls();
    {
        clsKeyBoard keys(device);
        for (const QChar symbol : symbols) {
            keys.PressKey(QString(symbol));
            // The expected keysym is the character's code point in lower-case hex without padding:
            // for example, '!' gives "0x21", then "0x21 1" and "0x21 0".
            const QString keysym = QStringLiteral("0x%1").arg(symbol.unicode(), 0, 16);
            expected << keysym + QStringLiteral(" 1") << keysym + QStringLiteral(" 0");
        }
    }
    EXPECT_EQ(portal.keys(), expected);
}

TEST_F(RemoteDesktopKeyboardTest, TheSavedTokenSparesTheUserASecondConsent) {
    PortalStandIn portal(bus, {});
    SavedToken saved;
    // The first open asks for consent and stores the first token; this is the first of the three
    // saves.
    ASSERT_NE(open(saved.store()), nullptr);
    const QString first = saved.token;
    EXPECT_FALSE(first.isEmpty());
    // Each token serves once: the one given back replaces it every time.
    for (int again = 0; again < 2; ++again) {
        const QString offered = saved.token;
        portal.clearCalls();
        const std::shared_ptr<RemoteDesktopKeyboard> device = open(saved.store());
        ASSERT_NE(device, nullptr);
        clsKeyBoard(device).PressKeyVK(kVkTab);
        // A reopen offers the stored token and logs "Start restored" instead of "Start asked"; the
        // Tab then arrives.
        EXPECT_EQ(portal.calls(),
                  (QStringList{QStringLiteral("CreateSession"),
                               QStringLiteral("SelectDevices types=1 persist_mode=2 "
                                              "restore_token=") +
                                   offered,
                               QStringLiteral("Start restored"), QStringLiteral("Keysym 0xff09 1"),
                               QStringLiteral("Keysym 0xff09 0")}));
        // Every open stores a new, non-empty token, so each token is offered only once.
        EXPECT_NE(saved.token, offered);
        EXPECT_FALSE(saved.token.isEmpty());
    }
    EXPECT_EQ(portal.consentsAsked(), 0);
    EXPECT_EQ(saved.saves, 3);
}

TEST_F(RemoteDesktopKeyboardTest, APortalWithoutRestoreTokensAsksEveryTime) {
    // At portal version 1, SelectDevices goes with persist_mode=0 and no token. Both opens ask for
    // consent, and the store is never written.
    PortalStandIn portal(bus, {QStringLiteral("--version"), QStringLiteral("1")});
    SavedToken saved;
    for (int time = 0; time < 2; ++time) {
        ASSERT_NE(open(saved.store()), nullptr);
    }
    EXPECT_TRUE(portal.calls().contains(
        QStringLiteral("SelectDevices types=1 persist_mode=0 restore_token=-")));
    EXPECT_EQ(portal.consentsAsked(), 2);
    EXPECT_EQ(saved.saves, 0);
}

TEST_F(RemoteDesktopKeyboardTest, ARefusedConsentOpensNothingAndSpendsTheOfferedToken) {
    PortalStandIn portal(bus, {QStringLiteral("--refuse")});
    // Offers a stored token that the portal refuses. Open returns null, no key reaches the portal,
    // and the store is written once with an empty token.
    SavedToken saved{QStringLiteral("revoked-meanwhile")};
    EXPECT_EQ(open(saved.store()), nullptr);
    EXPECT_EQ(portal.consentsAsked(), 1);
    EXPECT_TRUE(portal.keys().isEmpty());
    EXPECT_TRUE(saved.token.isEmpty());
    EXPECT_EQ(saved.saves, 1);
}

TEST_F(RemoteDesktopKeyboardTest, AnUnansweredDialogIsClosedAtTheEndOfTheWait) {
    PortalStandIn portal(bus, {QStringLiteral("--silent")});
    // The portal never answers the consent dialog. After 300 ms, open gives up: after
    // CreateSession and SelectDevices, the log holds the asked Start, then the close of the
    // request, then the close of the session.
    EXPECT_EQ(open({}, std::chrono::milliseconds(300)), nullptr);
    const QStringList calls = portal.calls();
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls.mid(2),
              (QStringList{QStringLiteral("Start asked"), QStringLiteral("Close request"),
                           QStringLiteral("Close")}));
}

TEST_F(RemoteDesktopKeyboardTest, WithoutAPortalThatOffersAKeyboardNothingOpensUnasked) {
    struct Case {
        const char* name;
        QStringList options;
    };
    const std::vector<Case> cases = {
        {"no remote desktop", {QStringLiteral("--no-remote-desktop")}},
        {"pointer only", {QStringLiteral("--devices"), QStringLiteral("2")}},
    };
    // Without a remote desktop, or when it offers a pointer only, open returns null before
    // creating any session, so no dialog can have been shown.
    for (const Case& test : cases) {
        PortalStandIn portal(bus, test.options);
        EXPECT_EQ(open(), nullptr) << test.name;
        EXPECT_TRUE(portal.calls().isEmpty()) << test.name;
    }
    // No portal on the bus, and no bus at all: an answer long before a dialog's wait.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(RemoteDesktopKeyboard::Open(QDBusConnection(QStringLiteral("no-such-bus")), {},
                                          &platform::PauseWithoutTicksOrInput),
              nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              platform::RemoteDesktopSession::kConsentWait / 2);
}

TEST_F(RemoteDesktopKeyboardTest, ASessionTheDesktopEndedRaisesAnErrorAtTheNextKey) {
    PortalStandIn portal(bus, {});
    const std::shared_ptr<RemoteDesktopKeyboard> device = open();
    ASSERT_NE(device, nullptr);
    // Ends the session from the portal's side. The 100 ms pause lets the device see the end:
    // Closed() is true, and the next key throws AppError without reaching the portal.
    portal.stopSessions();
    platform::PauseWithoutTicksOrInput(100);
    EXPECT_TRUE(device->Closed());
    EXPECT_THROW(clsKeyBoard(device).PressKeyVK(kVkTab), AppError);
    EXPECT_TRUE(portal.keys().isEmpty());
}

TEST_F(RemoteDesktopKeyboardTest, TheSequenceAfterTheDesktopEndedTheSessionOpensANewOne) {
    PortalStandIn portal(bus, {});
    SavedToken saved;
    int opened = 0;
    // The opener counts its calls and turns the unique_ptr into the factory's shared device type.
    const KeyStrokesFactory factory = makeKeyBoardFactory([&] {
        ++opened;
        return std::shared_ptr<platform::KeyboardDevice>(open(saved.store()));
    });
    factory()->PressKeyVK(kVkTab);
    factory()->PressKeyVK(kVkTab);
    // Two sequences share one live session, so the opener ran once.
    EXPECT_EQ(opened, 1) << "a live session is kept between sequences";
    portal.stopSessions();
    platform::PauseWithoutTicksOrInput(100);
    // Once the portal has ended the session, the next sequence opens a new one. It offers the
    // token saved by the first open, so consent was asked only once in all, and every key of the
    // three sequences arrived.
    factory()->PressKeyVK(kVkEnter);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(portal.keys(),
              keysOf({"0xff09 1", "0xff09 0", "0xff09 1", "0xff09 0", "0xff0d 1", "0xff0d 0"}));
    EXPECT_EQ(portal.calls().count(QStringLiteral("Start asked")), 1)
        << "the saved token spares the second consent";
}

}  // namespace
