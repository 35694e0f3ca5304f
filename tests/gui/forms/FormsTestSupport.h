#pragma once

#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/UserSession.h"
#include "platform/ui/Form.h"

// A logged-on user that records what the windows tell it; it can be made to fail.
class RecordingSession final : public UserSession {
public:
    explicit RecordingSession(QString name = QString()) : name(std::move(name)) {}
    [[nodiscard]] QString UserName() const override;
    void SetUserName(const QString& psUserName) override { name = psUserName; }
    [[nodiscard]] QString Password() const override { return password; }
    void SetPassword(const QString& psPassword) override { password = psPassword; }
    void SetMinInactive(int minutes) override { minInactiveCalls.push_back(minutes); }

    QString name;
    QString password;
    bool failing = false;
    std::vector<int> minInactiveCalls;
};

// Acts on a modal window from inside its own event loop: as soon as a visible top-level
// window of that objectName is there (and `ready` holds for it), `act` runs on it once. A window
// that never gets ready is hidden after a while, so that a failing test ends.
class WindowDriver {
public:
    using Act = std::function<void(QWidget&)>;
    using Ready = std::function<bool(const QWidget&)>;
    WindowDriver(QString objectName, Act act, Ready ready = nullptr);
    bool acted() const { return acted_; }

private:
    void poll();

    QString name_;
    Act act_;
    Ready ready_;
    QTimer timer_;
    bool acted_ = false;
    int polls_ = 0;
};

// A plain window of a given name, caption, border and design size (twips).
class TestForm final : public platform::Form {
public:
    TestForm(QString name, QString caption,
             platform::BorderStyle border = platform::BorderStyle::FixedSingle,
             QSize designTwips = QSize(4500, 3000));

protected:
    std::unique_ptr<QWidget> CreateWindow() override;

private:
    QString caption_;
    QSize design_;
};

template <class T>
T& control(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return *found;
}

// Every error report written so far, one after the other.
QString errorLogText(const QString& appPath);
