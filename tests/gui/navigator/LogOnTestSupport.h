#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "navigator/frmLogOn.h"

// A log-on window on a fresh store with a recording Navigator, shown modally the way its
// owners show it.
class LogOnFixture {
public:
    static const QString kApp;

    LogOnFixture();
    ~LogOnFixture();
    LogOnFixture(const LogOnFixture&) = delete;
    LogOnFixture& operator=(const LogOnFixture&) = delete;

    // Loads the window when needed and shows it modally; `act` runs from inside the modal loop
    // once the window has brought itself to the front. Answers whether `act` ran.
    bool showAndAct(const WindowDriver::Act& act);

    // A user on record with its name and password, as the "Preferences" screen saves them.
    void addUser(const QString& name, const QString& password);
    // The user's hint: an empty text leaves that key out.
    void setHint(const QString& name, const QString& question, const QString& answer,
                 const QString& enabled = QString());

    // The message boxes shown so far, as "title: text".
    QStringList boxTexts() const;
    // Every entry of the application, one line per entry.
    QStringList storeSnapshot();
    QString errorLog() const;

    UtilFixture util;
    ScopedFakeTovrinTray tray;
    std::unique_ptr<frmLogOn> logOn = std::make_unique<frmLogOn>();
};

// Whether the window has run its one-shot bring-to-front (it is then pinned on top).
bool broughtToFront(const QWidget& window);
