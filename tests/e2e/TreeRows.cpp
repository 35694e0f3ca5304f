/*
 * An unseen navigator window with one account in its tree, whose rows tests map to window
 * coordinates for clicking.
 */
#include "TreeRows.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTreeView>

#include "navigator/NodeKey.h"

TreeRows::TreeRows(const QString& root, const accounts::PassAcct& account, QSize size)
    : name_(account.Name) {
    // The window is laid out and shown to Qt without appearing on screen, so row geometry is real.
    window_.setAttribute(Qt::WA_DontShowOnScreen);
    window_.accountTree.Start(root);
    window_.accountTree.AddAccount(account, kClosedFolder);
    window_.resize(size);
    window_.show();
    QCoreApplication::processEvents();
}

QPoint TreeRows::centre(const QString& text, bool expanded) {
    return row(text, expanded).center();
}

// Expands the tree root, expands or collapses the account's node, and matches the account itself
// or one of its actions by text, the last match winning. An empty rectangle means nothing matched.
// Events are processed so the layout settles before the row is mapped from the viewport into
// window coordinates.
QRect TreeRows::row(const QString& text, bool expanded) {
    auto* view = window_.CommandTree.findChild<QTreeView*>();
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = model->index(0, 0);
    view->expand(root);
    QModelIndex found;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex node = model->index(row, 0, root);
        if (node.data().toString() != name_) {
            continue;
        }
        expanded ? view->expand(node) : view->collapse(node);
        if (text == name_) {
            found = node;
        }
        for (int child = 0; child < model->rowCount(node); ++child) {
            const QModelIndex action = model->index(child, 0, node);
            if (action.data().toString() == text) {
                found = action;
            }
        }
    }
    QCoreApplication::processEvents();
    if (!found.isValid()) {
        return {};
    }
    const QRect shown = view->visualRect(found);
    return {view->viewport()->mapTo(&window_, shown.topLeft()), shown.size()};
}
