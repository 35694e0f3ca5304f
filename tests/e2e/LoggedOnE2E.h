#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QString>

#include <memory>

#include "ArkeloProcess.h"
#include "DesktopE2E.h"
#include "TrayProbe.h"

// The program started on a store that holds one user, logged on by keystrokes, with the means
// to reach it through the notification area and to see where its Navigator docks.
class LoggedOnE2E : public DesktopE2E {
protected:
    static const QString kUser;
    static const QString kPassword;
    static const QString kNavigator;
    static constexpr unsigned int kLeftButton = 1;
    static constexpr unsigned int kRightButton = 3;

    void SetUp() override;
    void TearDown() override;

    void setGeneral(const QString& key, const QString& value);
    // Starts the program and logs on.
    void startAndLogOn();
    // The icon the program shows in the notification area; window 0 when none came.
    TrayProbe::DockedIcon waitForIcon(int timeoutMs = 20000);
    // Starts the program, logs on and answers the icon it then shows.
    TrayProbe::DockedIcon startLoggedOn();
    // Opens the tray menu with the right button and picks the entry by its mnemonic; a
    // screenshot of the open menu when named.
    void pick(const TrayProbe::DockedIcon& icon, const QString& mnemonic,
              const QString& screenshot = QString());
    // The Navigator's framed width once it has stopped changing: the size is given again once
    // the window manager has framed the window.
    static int settledWidth(qint64 window);
    // The Navigator, once it shows docked where `expected` says.
    qint64 waitForDocked(const QRect& expected);
    // Where the Navigator of `width` docks in the upper half: the work area's full height
    // between the panels, against the left or the right edge of the screen.
    static QRect dockedTop(bool left, int width);
    void exitThroughTheMenu(const TrayProbe::DockedIcon& icon);
    // Asks the program started next to write what its tree shows on every load.
    void listTree();
    // What the tree showed at its last load (texts, pictures, Tags; no keys); "" before any.
    [[nodiscard]] QString treeListing() const;

    std::unique_ptr<ArkeloProcess> program;

private:
    QString listing_;
};
