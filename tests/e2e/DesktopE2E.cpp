/*
 * Puts the fixture's steps together out of waits and keystrokes. Before typing, each step waits
 * for the window with the expected caption and activates it, so keystrokes go to that window. A
 * step fails when that window never appears. SetUp stops the test when the private home, the built
 * program, the XTest keyboard or the display is missing.
 */
#include "DesktopE2E.h"

#include "Screenshot.h"

void DesktopE2E::SetUp() {
    ASSERT_TRUE(home.isValid());
    ASSERT_FALSE(ArkeloProcess::builtProgram().isEmpty()) << "no arkelo in this build";
    keyboard = XKeyboard::Open();
    ASSERT_NE(keyboard, nullptr) << "no X display with XTest";
    desktop = TopWindows::Open();
    ASSERT_NE(desktop, nullptr) << "no X display";
}

void DesktopE2E::TearDown() {
    screenshotIfFailed();
}

bool DesktopE2E::activate(const QString& caption, qint64* found) {
    // Waits up to 20000 ms; 0 means no window came, and then nothing is activated.
    const qint64 window = desktop->waitForWindow(caption, 20000);
    if (found != nullptr) {
        *found = window;
    }
    return window != 0 && desktop->activate(window);
}

bool DesktopE2E::confirm(const QString& caption) {
    if (!activate(caption)) {
        return false;
    }
    // The Enter only counts once the box has gone, so a box that stays fails the step.
    keyboard->press(XKeyboard::Key::Return);
    return desktop->waitForNoWindow(caption);
}

void DesktopE2E::completeFirstRunPreferences(const QString& user, const QString& password) {
    ASSERT_TRUE(activate(QStringLiteral("Preferences")));
    // First name, last name, user name, then the password button with its two boxes.
    ASSERT_TRUE(keyboard->type(QStringLiteral("Ann\tLee\t") + user + QStringLiteral("\t ")));
    ASSERT_TRUE(activate(QStringLiteral("ENTER NEW PASSWORD")));
    ASSERT_TRUE(keyboard->type(password + QStringLiteral("\n")));
    ASSERT_TRUE(activate(QStringLiteral("ENTER PASSWORD AGAIN")));
    ASSERT_TRUE(keyboard->type(password + QStringLiteral("\n")));
    // The second box closing shows that both entries were accepted, before Preferences is
    // activated again.
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("ENTER PASSWORD AGAIN")));
    ASSERT_TRUE(activate(QStringLiteral("Preferences")));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('O')));
    ASSERT_TRUE(confirm(QStringLiteral("Admin User!")));
    ASSERT_TRUE(confirm(QStringLiteral("arkelo System Tray Icon")));
    ASSERT_TRUE(desktop->waitForNoWindow(QStringLiteral("Preferences")));
}

void DesktopE2E::shutDownThroughCommand(ArkeloProcess& process) {
    // The program must reply SHUT_DOWN_COMPLETE in the command slot and exit with code 0, not by a
    // signal, within 20 s.
    home.sendCommand(QStringLiteral("SHUT_DOWN_Application"));
    const auto end = process.waitForExit(20000);
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_FALSE(end->signalled) << end->describe().toStdString();
    EXPECT_EQ(end->code, 0) << end->describe().toStdString();
    EXPECT_EQ(home.pendingCommand(), QStringLiteral("SHUT_DOWN_COMPLETE"));
}
