#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass pointer for as long as it lives, on every way out.
class AdminWaitCursor {
public:
    AdminWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~AdminWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    AdminWaitCursor(const AdminWaitCursor&) = delete;
    AdminWaitCursor& operator=(const AdminWaitCursor&) = delete;
};
