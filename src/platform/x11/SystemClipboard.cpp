#include "platform/x11/SystemClipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "platform/posix/SecureClear.h"
#include "platform/ui/HandOverWatch.h"
#include "platform/x11/EventSequence.h"

namespace platform {
namespace {

constexpr const char* kUtf8TextType = "text/plain;charset=utf-8";

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Watches the requests of other programs for the clipboard's data, which Qt answers at once by
// writing the data into the requestor's window: each is a read that begins and ends there. The
// questions of what the clipboard offers, and for the password hint, do not read the text.
class SelectionRequestWatch final : public QAbstractNativeEventFilter {
public:
    explicit SelectionRequestWatch(xcb_connection_t* connection)
        : connection_(connection),
          clipboard_(internAtom(connection, "CLIPBOARD")),
          notText_{internAtom(connection, "TARGETS"), internAtom(connection, "TIMESTAMP"),
                   internAtom(connection, "MULTIPLE"), internAtom(connection, "SAVE_TARGETS"),
                   internAtom(connection, kPasswordHintType)} {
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
            if (request->selection == clipboard_) {
                const bool text =
                    std::find(notText_.begin(), notText_.end(), request->target) == notText_.end();
                const bool afterPaste = MadeAfterRequest(request->sequence, barrier_);
                const auto now = HandOverWatch::Clock::now();
                const HandOverWatch::ReadId id = ++reads_;
                handOver_.ReadBegan(id, text, afterPaste, now);
                handOver_.ReadEnded(id, true, now);
            }
        }
        // Qt answers it all the same.
        return false;
    }

    // A request of ours that the server handles after every key sent before, on any connection:
    // the requests of other programs that it passes on after it were made after those keys.
    void Begin() {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection_);
        std::free(xcb_get_input_focus_reply(connection_, cookie, nullptr));
        barrier_ = cookie.sequence;
        handOver_.Begin();
    }

    [[nodiscard]] bool Taken() const { return handOver_.Taken(HandOverWatch::Clock::now()); }

private:
    xcb_connection_t* connection_;
    xcb_atom_t clipboard_;
    std::array<xcb_atom_t, 5> notText_;
    std::uint32_t barrier_ = 0;
    HandOverWatch::ReadId reads_ = 0;
    HandOverWatch handOver_;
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
        // GTK 3 asks for this name first and, as Qt answers it with nothing for a plain text,
        // asks again for UTF8_STRING, maybe long after: the first read must be the one it takes.
        QByteArray utf8 = text.toUtf8();
        data->setData(QLatin1String(kUtf8TextType), utf8);
        if (secret) {
            data->setData(QLatin1String(kPasswordHintType), QByteArray(kPasswordHintSecret));
        }
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The clipboard takes the data over, and lets go of the text before.
        clipboard->setMimeData(data.release(), QClipboard::Clipboard);
        wipeOwn();
        // Wiped with the text, once the clipboard lets go of its copy.
        ownUtf8_ = std::move(utf8);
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

    void BeginPasteWatch() override {
        if (watch_) {
            watch_->Begin();
        }
    }

    [[nodiscard]] bool PasteTaken() override { return !watch_ || watch_->Taken(); }

private:
    // The last owner of the text put there wipes it: the clipboard's copy shares its buffer.
    void wipeOwn() {
        if (own_) {
            SecureClear(*own_);
            own_.reset();
        }
        SecureClear(ownUtf8_);
        ownUtf8_.clear();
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
    std::optional<QString> own_;
    QByteArray ownUtf8_;
};

}  // namespace

std::unique_ptr<Clipboard> SystemClipboard() {
    return std::make_unique<QtSystemClipboard>();
}

}  // namespace platform
