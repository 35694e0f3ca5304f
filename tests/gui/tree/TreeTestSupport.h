#pragma once

#include <QString>
#include <QStringList>

#include "NavigatorTestSupport.h"
#include "accounts/PassAcct.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/frmTovrinTray.h"
#include "platform/ui/TreeView.h"

inline const QString kUser = QStringLiteral("ann");
inline const QString kSection = QStringLiteral("ann_SECURITY");

// An account last changed `daysAgo` days ago, with a Key made from `n`.
accounts::PassAcct accountNamed(const QString& name, int n, int daysAgo = 0);

// The Navigator of a user whose accounts the test stores before logging on.
class AccountTreeTest : public NavigatorStart {
protected:
    void SetUp() override;

    // Stores the account as the account store writes it (plain password).
    void store(const accounts::PassAcct& account);
    // Stores a hand-written account text under the name "PA_" and `key`.
    void storeText(const QString& key, const QString& text);
    void setWeeks(const QString& stored);

    // Logs the user on, which loads the tree.
    frmTovrinTray& logOn();
    TovrinTrayWindow& window() const;
    platform::TreeView& tree() const;
    // The node texts in the order added.
    QStringList texts() const;
    // The node with that key; fails the test when there is none.
    platform::TreeNode node(const QString& key) const;
    // The node of account `name`, or its action node of that text.
    platform::TreeNode accountNode(const QString& name, const QString& action = QString()) const;

    // Clicks the node as the user would, with `button`.
    void click(const platform::TreeNode& node, Qt::MouseButton button = Qt::LeftButton);
    // Clicks the tree's empty space below its nodes.
    void clickBlank(Qt::MouseButton button);
    void press(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString statusText() const;
};
