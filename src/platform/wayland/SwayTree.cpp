#include "platform/wayland/SwayTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace platform::wayland::sway_tree {

namespace {

// sway's names for the scratchpad's output and workspace.
const QString kScratchOutput = QStringLiteral("__i3");
const QString kScratchWorkspace = QStringLiteral("__i3_scratch");

// The node's children, tiled and floating, in the order of its focus list; children the list
// leaves out come last.
std::vector<QJsonObject> childrenByFocus(const QJsonObject& node) {
    std::vector<QJsonObject> children;
    for (const char* key : {"nodes", "floating_nodes"}) {
        const QJsonArray nodes = node.value(QLatin1String(key)).toArray();
        std::transform(nodes.begin(), nodes.end(), std::back_inserter(children),
                       [](const auto& child) { return child.toObject(); });
    }
    const QJsonArray focus = node.value(QLatin1String("focus")).toArray();
    const auto rank = [&focus](const QJsonObject& child) {
        const qint64 id = child.value(QLatin1String("id")).toInteger(-1);
        for (qsizetype at = 0; at < focus.size(); ++at) {
            if (focus.at(at).toInteger(-2) == id) {
                return at;
            }
        }
        return focus.size();
    };
    std::stable_sort(
        children.begin(), children.end(),
        [&rank](const QJsonObject& a, const QJsonObject& b) { return rank(a) < rank(b); });
    return children;
}

bool isScratchpad(const QJsonObject& node) {
    const QString type = node.value(QLatin1String("type")).toString();
    const QString name = node.value(QLatin1String("name")).toString();
    return (type == QLatin1String("output") && name == kScratchOutput) ||
           (type == QLatin1String("workspace") && name == kScratchWorkspace);
}

void collect(const QJsonObject& node, std::vector<View>& views) {
    if (isScratchpad(node)) {
        return;
    }
    // Only a window has a process.
    const QJsonValue pid = node.value(QLatin1String("pid"));
    if (pid.isDouble()) {
        views.push_back({node.value(QLatin1String("id")).toInteger(), pid.toInteger()});
    }
    for (const QJsonObject& child : childrenByFocus(node)) {
        collect(child, views);
    }
}

}  // namespace

std::vector<View> ViewsMostRecentFirst(const QByteArray& tree) {
    const QJsonDocument document = QJsonDocument::fromJson(tree);
    std::vector<View> views;
    if (document.isObject()) {
        collect(document.object(), views);
    }
    return views;
}

std::optional<std::int64_t> PreviousView(const QByteArray& tree, std::int64_t ourPid) {
    const std::vector<View> views = ViewsMostRecentFirst(tree);
    const auto hit = std::find_if(views.begin(), views.end(),
                                  [ourPid](const View& view) { return view.pid != ourPid; });
    if (hit == views.end()) {
        return std::nullopt;
    }
    return hit->id;
}

bool CommandSucceeded(const QByteArray& reply) {
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    const QJsonArray results = document.array();
    if (!document.isArray() || results.isEmpty()) {
        return false;
    }
    return std::all_of(results.begin(), results.end(), [](const QJsonValue& result) {
        return result.toObject().value(QLatin1String("success")).toBool(false);
    });
}

}  // namespace platform::wayland::sway_tree
