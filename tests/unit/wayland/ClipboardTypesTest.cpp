#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/Clipboard.h"
#include "platform/wayland/ClipboardTypes.h"

namespace {

using platform::wayland::BytesFor;
using platform::wayland::FetchesText;
using platform::wayland::OfferedTypes;

bool offers(const std::vector<QByteArray>& types, const char* type) {
    return std::find(types.begin(), types.end(), QByteArray(type)) != types.end();
}

// Every type a paste may ask for, what it gets, and whether it is offered at all: a type offered
// but not answered leaves the reader with an empty paste, one answered wrongly with a wrong
// password.
TEST(ClipboardTypes, EachOfferedTypeGetsTheTextInItsEncoding) {
    struct Case {
        const char* what;
        QString text;
        bool secret;
        std::optional<QByteArray> asString;  // what STRING gets; none when not offered
    };
    const std::vector<Case> cases = {
        {"ASCII user name", QStringLiteral("jane.doe"), false, QByteArray("jane.doe")},
        {"Latin-1 password", QStringLiteral("P\u00e4\u00a7w\u00f6rd|9"), true,
         QByteArray("P\xe4\xa7w\xf6rd|9")},
        {"password beyond Latin-1", QStringLiteral("P\u00e4\u00a7w\u00f6rd\u20ac|9"), true,
         std::nullopt},
        {"empty text", QString(), false, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QByteArray> types = OfferedTypes(c.text, c.secret);
        for (const char* utf8 : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT"}) {
            EXPECT_TRUE(offers(types, utf8)) << utf8;
            EXPECT_EQ(BytesFor(c.text, c.secret, utf8), c.text.toUtf8()) << utf8;
            EXPECT_TRUE(FetchesText(utf8)) << utf8;
        }
        EXPECT_EQ(offers(types, "STRING"), c.asString.has_value());
        EXPECT_EQ(BytesFor(c.text, c.secret, "STRING"), c.asString);

        EXPECT_EQ(offers(types, platform::kPasswordHintType), c.secret);
        EXPECT_EQ(
            BytesFor(c.text, c.secret, platform::kPasswordHintType),
            c.secret ? std::optional<QByteArray>(platform::kPasswordHintSecret) : std::nullopt);
        EXPECT_FALSE(FetchesText(platform::kPasswordHintType));

        for (const QByteArray& type : types) {
            EXPECT_TRUE(BytesFor(c.text, c.secret, type).has_value()) << type.constData();
        }
        EXPECT_FALSE(BytesFor(c.text, c.secret, "image/png").has_value());
    }
}

}  // namespace
