#include "navigator/TreeListing.h"

#include <QFile>
#include <QSaveFile>

#include "platform/ui/TreeView.h"

QString TreeListing(const platform::TreeView& tree) {
    QString listing;
    for (const platform::TreeNode& node : tree.Nodes()) {
        qsizetype depth = 0;
        for (platform::TreeNode up = node.Parent(); !up.IsNull(); up = up.Parent()) {
            ++depth;
        }
        listing += QString(2 * depth, QLatin1Char(' ')) + node.Text() + QLatin1Char('\t') +
                   QString::number(node.Image()) + QLatin1Char('\t') + node.Tag() +
                   QLatin1Char('\t') + QString::number(node.Expanded() ? 1 : 0) + QLatin1Char('\n');
    }
    return listing;
}

void WriteTreeListingWhenAsked(const platform::TreeView& tree) {
    const QString path = qEnvironmentVariable("ARKELO_TREE_LISTING");
    if (path.isEmpty()) {
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(TreeListing(tree).toUtf8());
        file.commit();
    }
}
