#include "navigator/TreeListing.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/ui/TreeView.h"

namespace {

QString lineOf(const platform::TreeNode& node) {
    qsizetype depth = 0;
    for (platform::TreeNode up = node.Parent(); !up.IsNull(); up = up.Parent()) {
        ++depth;
    }
    return QString(2 * depth, QLatin1Char(' ')) + node.Text() + QLatin1Char('\t') +
           QString::number(node.Image()) + QLatin1Char('\t') + node.Tag() + QLatin1Char('\t') +
           QString::number(node.Expanded() ? 1 : 0) + QLatin1Char('\n');
}

}  // namespace

QString TreeListing(const platform::TreeView& tree) {
    const std::vector<platform::TreeNode> nodes = tree.Nodes();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(nodes.size()));
    std::transform(nodes.begin(), nodes.end(), std::back_inserter(lines), lineOf);
    return lines.join(QString());
}

void WriteTreeListingWhenAsked(const platform::TreeView& tree) {
    const QString path = qEnvironmentVariable("ARKELO_TREE_LISTING");
    if (path.isEmpty()) {
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // Line by line: the program's memory is measured with the listing asked for.
        for (const platform::TreeNode& node : tree.Nodes()) {
            file.write(lineOf(node).toUtf8());
        }
        file.commit();
    }
}
