#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include "ArkeloProcess.h"
#include "TopWindow.h"

// What the typing helper (another program's window with two edits) reported for one event: the
// texts of its two edits.
struct TypingReport {
    QByteArray event;
    QString first;
    QString second;
};

// The last report line of the helper's output, if any.
std::optional<TypingReport> LastTypingReport(const QByteArray& output);

// Waits for the helper's next report of `event`.
std::optional<TypingReport> WaitForTypingReport(ArkeloProcess& target, const QByteArray& event);

// Starts the helper `program` in `home` with that caption, waits until it is ready and makes
// its window the active one; null, with the reason in `why`, when it could not.
std::unique_ptr<ArkeloProcess> StartTypingTarget(const ArkeloHome& home, TopWindows& desktop,
                                                 const QString& program, const QString& caption,
                                                 QString& why);
