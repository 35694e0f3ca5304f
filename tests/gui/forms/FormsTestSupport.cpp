/*
 * Shared helpers for the form tests: a user session double that can throw on reading the user
 * name, a timer-driven driver that finds a named top-level window while a modal loop runs and acts
 * on it once, a plain form sized from twips, and a reader that joins the error log files. The
 * driver must be built before the blocking call that shows its window, because its timer polls
 * from inside that call's event loop.
 */
#include "FormsTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>

#include "platform/error/AppError.h"
#include "platform/ui/Twips.h"

namespace {
// Interval in milliseconds between two searches for the window.
constexpr int kPollMs = 5;
// About ten seconds.
constexpr int kGiveUpPolls = 2000;
}  // namespace

QString RecordingSession::UserName() const {
    // Lets a test make name reads throw, so that the callers' error handling and logging run.
    if (failing) {
        throw AppError(ErrNum::InternalError, QStringLiteral("RecordingSession"),
                       QStringLiteral("the session cannot be read"));
    }
    return name;
}

WindowDriver::WindowDriver(QString objectName, Act act, Ready ready)
    : name_(std::move(objectName)), act_(std::move(act)), ready_(std::move(ready)) {
    // The timer is a member, so polling ends with the driver; timeouts are served by whatever
    // event loop is running, including a modal one.
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(kPollMs);
}

void WindowDriver::poll() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(), [this](const QWidget* window) {
        // A null ready_ means the name and visibility alone decide.
        return window->objectName() == name_ && window->isVisible() && (!ready_ || ready_(*window));
    });
    if (found != windows.end()) {
        // Stopped before act_ runs, because act_ may close the window and spin events, and a
        // further poll could otherwise act a second time.
        timer_.stop();
        acted_ = true;
        act_(**found);
        return;
    }
    // After 2000 polls every window of the name is hidden, visible or not, so a modal loop waiting
    // on it ends, while acted_ stays false for the test to report.
    if (++polls_ > kGiveUpPolls) {
        timer_.stop();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == name_) {
                window->hide();
            }
        }
    }
}

TestForm::TestForm(QString name, QString caption, platform::BorderStyle border, QSize designTwips)
    : Form(std::move(name)), caption_(std::move(caption)), design_(designTwips) {
    SetBorder(border);
}

std::unique_ptr<QWidget> TestForm::CreateWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(caption_);
    // Each axis is converted on its own, since twips per pixel are taken separately for x and y.
    window->resize(platform::TwipsToPixelsX(design_.width()),
                   platform::TwipsToPixelsY(design_.height()));
    return window;
}

QString errorLogText(const QString& appPath) {
    const QDir folder(appPath + QStringLiteral("/ErrorLog"));
    QString text;
    // Files come sorted by name, so the text follows that order; a file that fails to open adds
    // nothing.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromLocal8Bit(file.readAll());
        }
    }
    return text;
}
