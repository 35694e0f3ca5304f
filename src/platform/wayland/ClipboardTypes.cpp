/*
 * Decides which MIME types and X11 targets a clipboard text is offered in, and which bytes answer
 * a request for each of them. The UTF-8 names get UTF-8, and STRING gets Latin-1 only when every
 * character fits. The password hint is offered and answered only for secret text.
 */
#include "platform/wayland/ClipboardTypes.h"

#include <algorithm>
#include <array>

#include "platform/ui/Clipboard.h"

namespace platform::wayland {
namespace {

constexpr std::array<const char*, 4> kUtf8Types = {"text/plain;charset=utf-8", "text/plain",
                                                   "UTF8_STRING", "TEXT"};
constexpr const char* kLatin1Type = "STRING";

// Checks each UTF-16 unit, so any character above U+00FF, a surrogate half included, rules Latin-1
// out; an empty text fits.
bool fitsLatin1(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

bool isUtf8Type(QByteArrayView type) {
    return std::any_of(kUtf8Types.begin(), kUtf8Types.end(),
                       [type](const char* known) { return type == QByteArrayView(known); });
}

}  // namespace

// Secret Latin-1 text is offered in six types: the four UTF-8 names, STRING and the hint.
std::vector<QByteArray> OfferedTypes(const QString& text, bool secret) {
    std::vector<QByteArray> types(kUtf8Types.begin(), kUtf8Types.end());
    if (fitsLatin1(text)) {
        types.emplace_back(kLatin1Type);
    }
    if (secret) {
        types.emplace_back(kPasswordHintType);
    }
    return types;
}

// A STRING request for text beyond Latin-1 gets none, in line with OfferedTypes, which left STRING
// out for that text.
std::optional<QByteArray> BytesFor(const QString& text, bool secret, QByteArrayView type) {
    if (isUtf8Type(type)) {
        return text.toUtf8();
    }
    if (type == QByteArrayView(kLatin1Type) && fitsLatin1(text)) {
        return text.toLatin1();
    }
    if (secret && type == QByteArrayView(kPasswordHintType)) {
        return QByteArray(kPasswordHintSecret);
    }
    return std::nullopt;
}

bool FetchesText(QByteArrayView type) {
    return isUtf8Type(type) || type == QByteArrayView(kLatin1Type);
}

}  // namespace platform::wayland
