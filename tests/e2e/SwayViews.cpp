/*
 * Reads sway's window tree through the swaymsg command and flattens it into a list of views. It
 * polls that list to wait for a titled window or for a container to take focus. Each poll runs a
 * fresh get_tree, and a failed call gives empty output, which parses to an empty object and so to
 * no views.
 */
#include "SwayViews.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>

#include "TopWindow.h"

namespace {

// What swaymsg answers to `arguments`; empty when it fails.
QByteArray swaymsg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("swaymsg"), arguments);
    // On a timeout, a crash or a nonzero exit the process is killed and reaped, so a caller only
    // ever sees empty output for a failure.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    return process.readAllStandardOutput();
}

// Windows are the nodes with a pid; workspaces and outputs hold them in both lists.
void collect(const QJsonObject& node, std::vector<SwayViews::View>& views) {
    // A window is recorded, and the walk still descends into its children.
    if (node.contains(QStringLiteral("pid"))) {
        views.push_back({node.value(QStringLiteral("id")).toInteger(),
                         node.value(QStringLiteral("pid")).toInteger(),
                         node.value(QStringLiteral("name")).toString(),
                         node.value(QStringLiteral("shell")).toString(),
                         node.value(QStringLiteral("focused")).toBool()});
    }
    for (const char* list : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(list)).toArray()) {
            collect(child.toObject(), views);
        }
    }
}

}  // namespace

namespace SwayViews {

std::vector<View> Views() {
    std::vector<View> views;
    collect(QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}))
                .object(),
            views);
    return views;
}

std::optional<View> WaitForView(const QString& name, int timeoutMs) {
    std::optional<View> found;
    (void)waitFor(
        [&] {
            const std::vector<View> views = Views();
            const auto it = std::find_if(views.begin(), views.end(),
                                         [&](const View& view) { return view.name == name; });
            if (it != views.end()) {
                // When titles repeat, the first match in tree order wins; on a timeout found stays
                // empty.
                found = *it;
            }
            return found.has_value();
        },
        timeoutMs);
    return found;
}

bool Focus(qint64 id, int timeoutMs) {
    const QString criteria = QStringLiteral("[con_id=%1] focus").arg(id);
    // A failed command gives empty output, so this returns false without waiting.
    if (swaymsg({criteria}).isEmpty()) {
        return false;
    }
    return waitFor(
        [&] {
            const std::vector<View> views = Views();
            return std::any_of(views.begin(), views.end(),
                               [&](const View& view) { return view.id == id && view.focused; });
        },
        timeoutMs);
}

}  // namespace SwayViews
