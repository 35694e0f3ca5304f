// The tray menu as desktop panels read it over D-Bus: captions with their mnemonics, the
// entries' states, the layout a panel asks for, what a panel's click picks and what the panels
// are told when an entry changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

#include <array>

#include "platform/ui/DBusMenuExporter.h"
#include "platform/ui/DBusMenuLayout.h"

namespace {

using platform::DBusMenuItem;
using platform::DBusMenuItemNames;
using platform::DBusMenuItemProperties;

TEST(DBusMenuLabel, MarksTheMnemonicTheDBusMenuWay) {
    struct Case {
        const char* caption;
        const char* label;
    };
    const std::array cases = {
        Case{"Password A&ccounts", "Password A_ccounts"},
        Case{"&Exit", "_Exit"},
        Case{"plain", "plain"},
        // "&&" is a shown '&', not a mnemonic.
        Case{"Save && Exit", "Save & Exit"},
        Case{"&&&x", "&_x"},
        // A '_' of the caption is shown, not taken for a mnemonic.
        Case{"snake_case", "snake__case"},
        Case{"&snake_case", "_snake__case"},
        // Only the first mnemonic counts, as in Qt's own menus.
        Case{"&A&B", "_AB"},
        Case{"end&", "end&"},
        Case{"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DBusMenuLabel(QString::fromUtf8(c.caption)), QString::fromUtf8(c.label))
            << c.caption;
    }
}

// A menu like the tray's: a default entry, a separator, a hidden and disabled entry and a tick.
class DBusMenu : public ::testing::Test {
protected:
    DBusMenu() {
        first_ = menu_.addAction(QStringLiteral("Password A&ccounts"));
        menu_.addSeparator();
        hidden_ = menu_.addAction(QStringLiteral("&Hide"));
        hidden_->setVisible(false);
        hidden_->setEnabled(false);
        locked_ = menu_.addAction(QStringLiteral("&Locked"));
        locked_->setCheckable(true);
        menu_.setDefaultAction(first_);
    }

    QMenu menu_;
    QAction* first_ = nullptr;
    QAction* hidden_ = nullptr;
    QAction* locked_ = nullptr;
};

TEST_F(DBusMenu, EachEntrySaysOnlyWhatDiffersFromTheDefaults) {
    using Map = QVariantMap;
    const QList<QAction*> actions = menu_.actions();
    EXPECT_EQ(platform::DBusMenuProperties(*actions[0]),
              (Map{{QStringLiteral("label"), QStringLiteral("Password A_ccounts")}}));
    EXPECT_EQ(platform::DBusMenuProperties(*actions[1]),
              (Map{{QStringLiteral("type"), QStringLiteral("separator")}}));
    EXPECT_EQ(platform::DBusMenuProperties(*actions[2]),
              (Map{{QStringLiteral("label"), QStringLiteral("_Hide")},
                   {QStringLiteral("enabled"), false},
                   {QStringLiteral("visible"), false}}));
    // An unticked check mark still says so: panels draw the box only when told its state.
    EXPECT_EQ(platform::DBusMenuProperties(*actions[3]),
              (Map{{QStringLiteral("label"), QStringLiteral("_Locked")},
                   {QStringLiteral("toggle-type"), QStringLiteral("checkmark")},
                   {QStringLiteral("toggle-state"), 0}}));
    locked_->setChecked(true);
    EXPECT_EQ(platform::DBusMenuProperties(*actions[3]).value(QStringLiteral("toggle-state")), 1);
}

TEST_F(DBusMenu, TheLayoutHoldsTheEntriesInTheirOrderAtTheDepthAsked) {
    const QList<QAction*> actions = menu_.actions();
    DBusMenuItem layout;
    ASSERT_TRUE(platform::DBusMenuLayout(actions, 0, -1, {}, layout));
    EXPECT_EQ(layout.id, 0);
    EXPECT_EQ(layout.properties.value(QStringLiteral("children-display")),
              QStringLiteral("submenu"));
    ASSERT_EQ(layout.children.size(), 4U);
    for (size_t i = 0; i < layout.children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.children[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(layout.children[i].properties,
                  platform::DBusMenuProperties(*actions[static_cast<qsizetype>(i)]));
        EXPECT_TRUE(layout.children[i].children.empty());
    }

    // Depth 0: the root alone; one entry: that entry alone; only the properties asked for.
    ASSERT_TRUE(platform::DBusMenuLayout(actions, 0, 0, {}, layout));
    EXPECT_TRUE(layout.children.empty());
    ASSERT_TRUE(platform::DBusMenuLayout(actions, 4, -1, {QStringLiteral("toggle-state")}, layout));
    EXPECT_EQ(layout.id, 4);
    EXPECT_EQ(layout.properties, (QVariantMap{{QStringLiteral("toggle-state"), 0}}));

    // Ids outside the menu are refused, not read past its end.
    for (const int id : {-1, 5, 1000}) {
        EXPECT_FALSE(platform::DBusMenuLayout(actions, id, -1, {}, layout)) << id;
    }
}

TEST_F(DBusMenu, APanelsClickPicksAnEntryThatCanBePickedOnceTheCallIsAnswered) {
    platform::DBusMenuExporter exporter(menu_);
    QSignalSpy first(first_, &QAction::triggered);
    QSignalSpy hidden(hidden_, &QAction::triggered);
    exporter.Event(1, QStringLiteral("clicked"), QDBusVariant(0), 0);
    exporter.Event(1, QStringLiteral("hovered"), QDBusVariant(0), 0);
    exporter.Event(3, QStringLiteral("clicked"), QDBusVariant(0), 0);
    EXPECT_EQ(first.count(), 0) << "picked before the panel's call was answered";
    QApplication::processEvents();
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(hidden.count(), 0) << "a hidden, disabled entry was picked";

    QSignalSpy locked(locked_, &QAction::triggered);
    const QList<int> errors =
        exporter.EventGroup({{4, QStringLiteral("clicked"), QDBusVariant(0), 0},
                             {99, QStringLiteral("clicked"), QDBusVariant(0), 0}});
    EXPECT_EQ(errors, QList<int>{99});
    QApplication::processEvents();
    EXPECT_EQ(locked.count(), 1);
}

TEST_F(DBusMenu, PanelsAreToldWhatChangedAndWhatNoLongerHolds) {
    platform::DBusMenuExporter exporter(menu_);
    DBusMenuItem layout;
    const uint before = exporter.GetLayout(0, -1, {}, layout);
    QSignalSpy properties(&exporter, &platform::DBusMenuExporter::ItemsPropertiesUpdated);
    QSignalSpy layouts(&exporter, &platform::DBusMenuExporter::LayoutUpdated);

    locked_->setChecked(true);
    ASSERT_EQ(properties.count(), 1);
    auto updated = properties.at(0).at(0).value<QList<DBusMenuItemProperties>>();
    ASSERT_EQ(updated.size(), 1) << "entries that did not change were sent";
    EXPECT_EQ(updated[0].id, 4);
    EXPECT_EQ(updated[0].properties.value(QStringLiteral("toggle-state")), 1);
    ASSERT_EQ(layouts.count(), 1);
    EXPECT_GT(layouts.at(0).at(0).toUInt(), before);
    EXPECT_EQ(exporter.GetLayout(0, -1, {}, layout), layouts.at(0).at(0).toUInt());

    // Shown and enabled again: "visible" and "enabled" are gone, which the panels must hear,
    // or they keep the entry hidden.
    hidden_->setVisible(true);
    hidden_->setEnabled(true);
    ASSERT_GE(properties.count(), 2);
    const auto removed = properties.last().at(1).value<QList<DBusMenuItemNames>>();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].id, 3);
    EXPECT_TRUE(removed[0].names.contains(QStringLiteral("enabled")) ||
                removed[0].names.contains(QStringLiteral("visible")));

    // A change that changes nothing a panel sees is not sent.
    const qsizetype sent = properties.count();
    first_->setToolTip(QStringLiteral("a tip panels do not show"));
    EXPECT_EQ(properties.count(), sent);
}

}  // namespace
