// The keystroke class typing through our Wayland keyboard into a Wayland-native window of
// another program: upper case, symbols, Windows-1252 characters the keymap lacks, Tab, Return,
// the target's own Ctrl+A, Ctrl+C and Ctrl+V, Alt+Tab as a chord, and Caps Lock.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <optional>

#include "TestSupport.h"
#include "navigator/clsKeyBoard.h"
#include "platform/wayland/VirtualKeyboard.h"
#include "platform/x11/KeyboardDevice.h"

namespace {

constexpr int kWaitMs = 20000;

class WaylandKeyboardE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "no Wayland session";
        std::shared_ptr<platform::wayland::VirtualKeyboard> opened =
            platform::wayland::VirtualKeyboard::Open();
        ASSERT_NE(opened, nullptr) << "the compositor offers no virtual keyboard";
        device = opened;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        target.setProcessEnvironment(environment);
        target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        target.start(QStringLiteral(ARKELO_WAYLAND_KEY_TARGET), {});
        ASSERT_TRUE(target.waitForStarted(kWaitMs));
        ASSERT_TRUE(lineStartingWith("focus")) << "the target never had the keyboard focus";
    }

    void TearDown() override {
        target.closeWriteChannel();
        if (!target.waitForFinished(5000)) {
            target.kill();
            target.waitForFinished(5000);
        }
    }

    // The target's next line that starts with `prefix`, the prefix left out.
    std::optional<QByteArray> lineStartingWith(const QByteArray& prefix) {
        const QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            while (target.canReadLine()) {
                const QByteArray line = target.readLine().trimmed();
                if (line.startsWith(prefix)) {
                    return line.mid(prefix.size()).trimmed();
                }
            }
            target.waitForReadyRead(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        }
        return std::nullopt;
    }

    // Ctrl, Alt or Shift held around one key.
    static void chord(clsKeyBoard& keys, quint8 modifier, const QString& key) {
        keys.PressKeyVK(modifier, true);
        keys.PressKey(key);
        keys.PressKeyVK(modifier, false, true);
    }

    static QByteArray hex(const QString& text) { return text.toUtf8().toHex(); }

    UtilFixture util;
    std::shared_ptr<platform::KeyboardDevice> device;
    QProcess target;
};

TEST_F(WaylandKeyboardE2E, TheWindowReceivesTheTextAndPastesItsOwnClipboard) {
    // "Ä", "€" and "é" have no key in the base keymap: they are typed on lent keys.
    const QString text = QStringLiteral("Ab1 Zy9!@#$%^&*()_+-=[]{};':\",./<>?\\|`~ Ä€é");
    {
        clsKeyBoard keys(device);
        keys.PressString(text);
        // The target's own copy goes to its clipboard, and its paste into the second edit.
        chord(keys, platform::Vk::Control, QStringLiteral("a"));
        chord(keys, platform::Vk::Control, QStringLiteral("c"));
        keys.PressKeyVK(platform::Vk::Tab);
        chord(keys, platform::Vk::Control, QStringLiteral("v"));
        keys.PressKeyVK(platform::Vk::Return);
    }
    const std::optional<QByteArray> report = lineStartingWith("return");
    ASSERT_TRUE(report.has_value()) << "no Return reached the target";
    EXPECT_EQ(*report, hex(text) + ' ' + hex(text));
}

TEST_F(WaylandKeyboardE2E, AltTabArrivesAsAChordAndCapsLockLocks) {
    clsKeyBoard keys(device);
    keys.PressKeyVK(platform::Vk::Menu, true);
    keys.PressKeyVK(platform::Vk::Tab);
    keys.PressKeyVK(platform::Vk::Menu, false, true);
    EXPECT_EQ(lineStartingWith("alt"), QByteArray("Alt+Tab"));

    bool caps = false;
    bool num = false;
    bool scroll = false;
    keys.PressKeyVK(platform::Vk::Capital);
    keys.GetLockStatus(caps, num, scroll);
    EXPECT_TRUE(caps);
    keys.PressString(QStringLiteral("ab"));
    keys.PressKeyVK(platform::Vk::Capital);
    keys.GetLockStatus(caps, num, scroll);
    EXPECT_FALSE(caps);
    keys.PressString(QStringLiteral("c"));
    keys.PressKeyVK(platform::Vk::Return);
    EXPECT_EQ(lineStartingWith("return"), hex(QStringLiteral("ABc")) + " -");
}

}  // namespace
