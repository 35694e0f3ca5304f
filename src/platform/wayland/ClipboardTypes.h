#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace platform::wayland {

// The types a text on the clipboard is offered in: the ones Wayland programs ask for and the
// X11 targets XWayland passes on by name. STRING is Latin-1 by X11's rule, so a text beyond it
// is not offered as STRING at all: a program that takes only STRING would paste a wrong
// password. Secret text also carries the clipboard managers' password hint.
[[nodiscard]] std::vector<QByteArray> OfferedTypes(const QString& text, bool secret);

// The bytes that answer a request for `type`; none for a type that is not offered. The caller
// wipes them.
[[nodiscard]] std::optional<QByteArray> BytesFor(const QString& text, bool secret,
                                                 QByteArrayView type);

// Whether a request for `type` fetches the text itself, as a paste does, rather than the hint.
[[nodiscard]] bool FetchesText(QByteArrayView type);

}  // namespace platform::wayland
