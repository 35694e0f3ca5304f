#include "platform/x11/SystemClipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <memory>
#include <optional>

#include "platform/posix/SecureClear.h"

namespace platform {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Counts the requests of other programs for the clipboard's data. The questions that ask only
// what the clipboard offers do not fetch the text.
class SelectionRequestWatch final : public QAbstractNativeEventFilter {
public:
    explicit SelectionRequestWatch(xcb_connection_t* connection)
        : clipboard_(internAtom(connection, "CLIPBOARD")),
          targets_(internAtom(connection, "TARGETS")),
          timestamp_(internAtom(connection, "TIMESTAMP")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SelectionRequestWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }
    SelectionRequestWatch(const SelectionRequestWatch&) = delete;
    SelectionRequestWatch& operator=(const SelectionRequestWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType != "xcb_generic_event_t" || message == nullptr) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        constexpr uint8_t kSentFlag = 0x80;
        if ((event->response_type & ~kSentFlag) == XCB_SELECTION_REQUEST) {
            const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
            if (request->selection == clipboard_ && request->target != targets_ &&
                request->target != timestamp_) {
                ++fetches_;
            }
        }
        // Qt answers it all the same.
        return false;
    }

    [[nodiscard]] unsigned long fetches() const { return fetches_; }

private:
    xcb_atom_t clipboard_;
    xcb_atom_t targets_;
    xcb_atom_t timestamp_;
    unsigned long fetches_ = 0;
};

class QtSystemClipboard final : public Clipboard {
public:
    QtSystemClipboard() {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection()) {
                watch_ = std::make_unique<SelectionRequestWatch>(connection);
            }
        }
    }

    ~QtSystemClipboard() override { wipeOwn(); }
    QtSystemClipboard(const QtSystemClipboard&) = delete;
    QtSystemClipboard& operator=(const QtSystemClipboard&) = delete;

    // Takes the clipboard with an empty text, whoever held it: a clipboard manager that took a
    // password over loses it too.
    bool Clear() override {
        auto empty = std::make_unique<QMimeData>();
        empty->setText(QString());
        QGuiApplication::clipboard()->setMimeData(empty.release(), QClipboard::Clipboard);
        // Once the clipboard has let go of its copy.
        wipeOwn();
        return ownsText(QString());
    }

    bool SetText(const QString& text, bool secret) override {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        if (secret) {
            data->setData(QLatin1String(kPasswordHintType), QByteArray(kPasswordHintSecret));
        }
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The clipboard takes the data over, and lets go of the text before.
        clipboard->setMimeData(data.release(), QClipboard::Clipboard);
        wipeOwn();
        if (!ownsText(text)) {
            return false;
        }
        own_ = text;
        return true;
    }

    // Compares the text, whoever holds it now: a clipboard manager that ignores the secret mark
    // takes the clipboard over with the very same text.
    [[nodiscard]] bool HasTextWePut() const override {
        if (!own_) {
            return false;
        }
        const QMimeData* now = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        return now != nullptr && now->hasText() && now->text() == *own_;
    }

    void Forget() override { wipeOwn(); }

    void ResetFetched() override {
        if (watch_) {
            seen_ = watch_->fetches();
        }
    }

    [[nodiscard]] bool Fetched() const override { return !watch_ || watch_->fetches() != seen_; }

private:
    // The last owner of the text put there wipes it: the clipboard's copy shares its buffer.
    void wipeOwn() {
        if (own_) {
            SecureClear(*own_);
            own_.reset();
        }
    }

    [[nodiscard]] bool ownsText(const QString& text) const {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a window system the clipboard lives in this program and is always its own.
        if (watch_ && !clipboard->ownsClipboard()) {
            return false;
        }
        const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
        return now != nullptr && now->text() == text;
    }

    std::unique_ptr<SelectionRequestWatch> watch_;
    unsigned long seen_ = 0;
    std::optional<QString> own_;
};

}  // namespace

std::unique_ptr<Clipboard> SystemClipboard() {
    return std::make_unique<QtSystemClipboard>();
}

}  // namespace platform
