/*
 * Checks that the tree view and the report list raise KeyDown with classic numeric key codes and a
 * shift mask when real key presses reach the QTreeView inside them. Each entry in kCases pairs a
 * Qt key and its modifiers with the code and mask that KeyDown should carry. expectKeyCodes
 * connects to KeyDown, shows the control, presses each key in turn and compares only the last
 * event seen for that press.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <utility>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/TreeView.h"

namespace {

// key and modifiers are what gets pressed, and code and shift are the arguments KeyDown is
// expected to carry.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
    // The shift value is a bit mask: going by the table, Shift gives 1, Control 2, Alt 4, and
    // Control with Shift 3.
    int shift;
};

// The keys the windows test, and the sums the Navigator's tree adds up.
const std::vector<KeyCase> kCases = {
    {Qt::Key_Return, Qt::NoModifier, 13, 0},
    {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
    {Qt::Key_Escape, Qt::NoModifier, 27, 0},
    {Qt::Key_Space, Qt::NoModifier, 32, 0},
    {Qt::Key_Delete, Qt::NoModifier, 46, 0},
    {Qt::Key_Menu, Qt::NoModifier, 93, 0},
    {Qt::Key_F1, Qt::NoModifier, 112, 0},
    {Qt::Key_F12, Qt::NoModifier, 123, 0},
    {Qt::Key_I, Qt::NoModifier, 73, 0},
    {Qt::Key_H, Qt::ShiftModifier, 72, 1},
    {Qt::Key_G, Qt::ControlModifier, 71, 2},
    {Qt::Key_E, Qt::AltModifier, 69, 4},
    {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 65, 3},
    {Qt::Key_5, Qt::NoModifier, 53, 0},
    {Qt::Key_Exclam, Qt::ShiftModifier, 49, 1},
    {Qt::Key_5, Qt::KeypadModifier, 101, 0},
    {Qt::Key_Down, Qt::NoModifier, 40, 0},
    {Qt::Key_Tab, Qt::NoModifier, 9, 0},
    {Qt::Key_Backspace, Qt::NoModifier, 8, 0},
    {Qt::Key_Semicolon, Qt::NoModifier, 186, 0},
};

template <class Control>
void expectKeyCodes(Control& control) {
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&control, &Control::KeyDown,
                     [&](int code, int shift) { seen.emplace_back(code, shift); });
    control.show();
    // Key presses need an exposed window. A failed ASSERT returns from this helper only, but the
    // failure is still recorded against the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    for (const KeyCase& c : kCases) {
        // Clearing before each press makes seen.back() belong to this key rather than to an
        // earlier case.
        seen.clear();
        // The press goes to the QTreeView that viewOf finds inside the control, so both control
        // types must report keys through that view.
        QTest::keyPress(&viewOf<QTreeView>(control), c.key, c.modifiers);
        // Modifier keys come first with their own numbers; the key itself comes last.
        ASSERT_FALSE(seen.empty()) << c.code;
        EXPECT_EQ(seen.back(), std::make_pair(c.code, c.shift)) << "expected key " << c.code;
    }
}

}  // namespace

TEST(KeyDown, TreeReportsClassicKeyNumbersAndTheShiftMask) {
    platform::TreeView tree;
    // A single node gives the tree some content while the keys arrive.
    tree.AddNode({}, QStringLiteral("root"), QStringLiteral("root"));
    expectKeyCodes(tree);
}

TEST(KeyDown, ReportListReportsClassicKeyNumbersAndTheShiftMask) {
    platform::ReportList list;
    // Column widths are in twips here, the same unit the report list tests check.
    list.AddColumn(QStringLiteral("Name"), 1440);
    list.AddRow(QStringLiteral("k"), QStringLiteral("row"));
    expectKeyCodes(list);
}
