// A limited one-line box by every way text comes in: a cut at the limit drops a character that
// takes two units whole, and leaves whole ones alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <vector>

#include "platform/ui/TextLimit.h"

namespace {

// A code point above U+FFFF, so QString stores it as a surrogate pair: two UTF-16 units for one
// character.
const QString kEmoji = QStringLiteral("\U0001F600");

// With five units, "abcd" leaves one unit free and "abc" leaves two.
constexpr int kLimit = 5;

struct Entry {
    const char* what;
    // What the box holds first (caret at its end, nothing selected) under its first limit, and
    // what comes in.
    QString before;
    std::function<void(QLineEdit&)> enter;
    // The box's whole text afterwards, not just what was added.
    QString after;
    // Limit in force while before is set; the lowering case starts at 6 so that abcd plus the pair
    // fits, then cuts to 5.
    int firstLimit = kLimit;
};

// The clipboard is cleared afterwards so no case leaves text for a later paste.
void paste(QLineEdit& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box.paste();
    QApplication::clipboard()->clear();
}

void type(QLineEdit& box, const QString& text) {
    // Key code 0 with the pair as the event's text, so both units arrive in one key press.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&box, &press);
}

TEST(TextLimit, ACutAtTheLimitNeverKeepsHalfACharacter) {
    const QString abc = QStringLiteral("abc");
    const std::vector<Entry> entries{
        {"pasted, one unit left", QStringLiteral("abcd"), [](QLineEdit& b) { paste(b, kEmoji); },
         QStringLiteral("abcd")},
        {"pasted, two units left", abc, [](QLineEdit& b) { paste(b, kEmoji); }, abc + kEmoji},
        {"pasted into the middle", abc,
         [](QLineEdit& b) {
             b.setCursorPosition(1);
             // From "abc" with the caret after a, two units are free: x takes one and the pair
             // would need two more, so only x goes in, giving axbc.
             paste(b, QStringLiteral("x") + kEmoji);
         },
         QStringLiteral("axbc")},
        {"typed, one unit left", QStringLiteral("abcd"), [](QLineEdit& b) { type(b, kEmoji); },
         QStringLiteral("abcd")},
        {"typed, two units left", abc, [](QLineEdit& b) { type(b, kEmoji); }, abc + kEmoji},
        {"set by the program", QString(),
         [](QLineEdit& b) { b.setText(QStringLiteral("abcd") + kEmoji); }, QStringLiteral("abcd")},
        {"the limit lowered", QStringLiteral("abcd") + kEmoji,
         [](QLineEdit& b) { platform::SetTextLimit(b, kLimit); }, QStringLiteral("abcd"),
         kLimit + 1},
        {"a pair at the end that fits", QString(),
         [abc](QLineEdit& b) { b.setText(abc + kEmoji + QStringLiteral("z")); }, abc + kEmoji},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.what);
        QLineEdit box;
        // A fresh box per case, with the limit set before the text, so before must fit firstLimit.
        platform::SetTextLimit(box, entry.firstLimit);
        box.setText(entry.before);
        entry.enter(box);
        EXPECT_EQ(box.text(), entry.after);
    }
}

TEST(TextLimit, WholeCharacterCutStepsBackOnlyOverAPair) {
    const QString text = QStringLiteral("ab") + kEmoji + QStringLiteral("c");
    // The units are a0 b1 high2 low3 c4; a cut at 3 would split the pair, so it moves back to 2.
    EXPECT_EQ(platform::WholeCharacterCut(text, 3), 2) << "inside the pair";
    EXPECT_EQ(platform::WholeCharacterCut(text, 4), 4) << "after the pair";
    EXPECT_EQ(platform::WholeCharacterCut(text, 2), 2) << "before the pair";
    EXPECT_EQ(platform::WholeCharacterCut(text, 10), text.size());
    EXPECT_EQ(platform::WholeCharacterCut(text, 0), 0);
}

}  // namespace
