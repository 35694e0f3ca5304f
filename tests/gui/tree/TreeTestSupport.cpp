/*
 * Provides the shared fixture steps and tree lookups for the account-tree tests. Accounts and
 * settings are written encrypted under kApp and kSection, each after f.util() is reseeded. logOn
 * then answers the log-on box for kUser and loads the tray, whose window's CommandTree every
 * lookup walks. Anything stored after logOn shows only once the tree is reloaded. node,
 * accountNode and click record a test failure instead of stopping, so their callers get a null
 * node or no click.
 */
#include "TreeTestSupport.h"

#include <QDateTime>
#include <QTest>

#include "ControlTestSupport.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"

accounts::PassAcct accountNamed(const QString& name, int n, int daysAgo) {
    const QDateTime first(QDate(2020, 1, 2), QTime(13, 0, 0));
    const QString date = accounts::AccountDateText(QDateTime::currentDateTime().addDays(-daysAgo));
    return {accounts::AccountKeyAt(first.addSecs(n)),
            name,
            QStringLiteral("https://example.org/") + QString::number(n),
            QStringLiteral("user") + QString::number(n),
            QStringLiteral("Pw!") + QString::number(n) + QStringLiteral("secret"),
            QStringLiteral(" "),
            date,
            date};
}

void AccountTreeTest::SetUp() {
    addUser(kUser, QStringLiteral("pw1"));
}

void AccountTreeTest::store(const accounts::PassAcct& account) {
    // A fresh seed from TickSeed is set before every encrypted write, as the other store helpers
    // also do.
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    modUtil::SaveCryptSetting(kApp, kSection, accounts::AccountKeyName(account.Key),
                              accounts::AccountText(account));
}

void AccountTreeTest::storeText(const QString& key, const QString& text) {
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    modUtil::SaveCryptSetting(kApp, kSection, accounts::AccountKeyName(key), text);
}

void AccountTreeTest::setWeeks(const QString& stored) {
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("NOTIFY_PASS_WEEK"), stored);
}

frmTovrinTray& AccountTreeTest::logOn() {
    // The driver has to live until load() returns, because the log-on box appears during loading.
    auto driver = answerLogOn(kUser, QStringLiteral("pw1"));
    frmTovrinTray& navigator = load();
    EXPECT_EQ(navigator.UserName(), kUser);
    return navigator;
}

TovrinTrayWindow& AccountTreeTest::window() const {
    return *static_cast<TovrinTrayWindow*>(tray().Window());
}

platform::TreeView& AccountTreeTest::tree() const {
    return window().CommandTree;
}

QStringList AccountTreeTest::texts() const {
    QStringList all;
    for (const platform::TreeNode& n : tree().Nodes()) {
        all << n.Text();
    }
    return all;
}

// A missing key fails the test but still returns the null node.
platform::TreeNode AccountTreeTest::node(const QString& key) const {
    const platform::TreeNode found = tree().FindNode(key);
    EXPECT_FALSE(found.IsNull()) << "no node " << key.toStdString();
    return found;
}

platform::TreeNode AccountTreeTest::accountNode(const QString& name, const QString& action) const {
    for (const platform::TreeNode& n : tree().Nodes()) {
        const platform::TreeNode parent = n.Parent();
        // An account is a tagged child of a top-level node. An action is matched by its own text
        // under a tagged parent of that name, and the first match in tree order wins.
        const bool isAccount = !parent.IsNull() && parent.Parent().IsNull() && !n.Tag().isEmpty();
        if (action.isEmpty() && isAccount && n.Text() == name) {
            return n;
        }
        if (!action.isEmpty() && n.Text() == action && !parent.IsNull() && parent.Text() == name &&
            !parent.Tag().isEmpty()) {
            return n;
        }
    }
    ADD_FAILURE() << "no node " << name.toStdString() << " " << action.toStdString();
    return {};
}

void AccountTreeTest::click(const platform::TreeNode& n, Qt::MouseButton button) {
    // The node's parents are opened first, so its row is shown and has a rectangle to click.
    n.EnsureVisible();
    QTreeView& view = viewOf<QTreeView>(tree());
    for (const QModelIndex& row : rowsOf(view)) {
        const QModelIndex up = row.parent();
        // Rows carry only text, so a row is matched by its text, by whether it is top-level, and
        // by its parent's text.
        if (row.data().toString() == n.Text() && !up.isValid() == n.Parent().IsNull() &&
            (!up.isValid() || up.data().toString() == n.Parent().Text())) {
            view.scrollTo(row);
            QTest::mouseClick(view.viewport(), button, {}, view.visualRect(row).center());
            return;
        }
    }
    ADD_FAILURE() << "node not shown " << n.Text().toStdString();
}

void AccountTreeTest::clickBlank(Qt::MouseButton button) {
    QTreeView& view = viewOf<QTreeView>(tree());
    // A point 3 pixels above the viewport's bottom, which must lie below the last row.
    const QPoint below(5, view.viewport()->height() - 3);
    ASSERT_FALSE(view.indexAt(below).isValid()) << "the tree fills its view";
    QTest::mouseClick(view.viewport(), button, {}, below);
}

void AccountTreeTest::press(int qtKey, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&viewOf<QTreeView>(tree()), static_cast<Qt::Key>(qtKey), modifiers);
}

QString AccountTreeTest::statusText() const {
    // Status text is read from panel 1 of the status bar.
    return window().APPStatBar.PanelText(1);
}
