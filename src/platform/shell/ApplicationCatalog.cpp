/*
 * Finds the programs a person may pick to open a file with, from the .desktop files in the XDG
 * data folders. applicationFolders builds the search list from the environment.
 * installedApplications walks those folders in order and parses each file with parseDesktopEntry.
 * The first parsed entry of each id hides the later ones, and only choosable entries are kept,
 * sorted by name.
 */
#include "platform/shell/ApplicationCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace platform {
namespace {

// An unset or empty variable uses the fallback, and empty pieces are dropped:
// "/opt/share::/usr/share:" gives two folders.
QStringList foldersOf(const QString& variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable.toLatin1().constData());
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// A name with a slash is checked as a path that must be an executable regular file; a bare name is
// searched for in PATH.
bool isInstalled(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool isChoosable(const DesktopEntry& entry) {
    // Terminal programs need a terminal we do not know how to start; they are left out.
    return entry.type == QLatin1String("Application") && !entry.hidden && !entry.noDisplay &&
           !entry.terminal && !entry.exec.isEmpty() && !entry.name.isEmpty() &&
           (entry.tryExec.isEmpty() || isInstalled(entry.tryExec));
}

}  // namespace

QStringList applicationFolders() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.local/share");
    }
    // cleanPath drops a trailing slash, so "/home/u/.local/share/" still gives
    // "/home/u/.local/share/applications".
    QStringList folders{QDir::cleanPath(home) + QStringLiteral("/applications")};
    const QStringList data =
        foldersOf(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& folder : data) {
        folders.append(QDir::cleanPath(folder) + QStringLiteral("/applications"));
    }
    return folders;
}

std::vector<DesktopEntry> installedApplications(const QStringList& folders,
                                                const QString& localeName) {
    QSet<QString> seen;
    std::vector<DesktopEntry> applications;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories);
        // Within one folder the order of the walk must not decide which entry wins.
        QStringList paths;
        while (files.hasNext()) {
            paths.append(files.next());
        }
        paths.sort();
        for (const QString& path : paths) {
            // The id is the path below the folder with '/' turned into '-': "sub/editor.desktop"
            // becomes "sub-editor.desktop", so files in subfolders can hide one another across
            // folders.
            QString id = root.relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) {
                continue;
            }
            QFile file(path);
            // An unreadable or unparsable file does not mark its id as seen, so the same id in a
            // later folder can still be used.
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const auto entry = parseDesktopEntry(QString::fromUtf8(file.readAll()), id, localeName);
            if (!entry) {
                continue;
            }
            // The id counts as seen even when the entry is not choosable, so a Hidden or NoDisplay
            // entry in the user's folder hides the system entry of that id.
            seen.insert(id);
            if (isChoosable(*entry)) {
                applications.push_back(*entry);
            }
        }
    }
    std::sort(applications.begin(), applications.end(),
              [](const DesktopEntry& a, const DesktopEntry& b) {
                  // Names that differ only in case are ordered by id, so the list comes out in the
                  // same order on every run.
                  const int order = a.name.compare(b.name, Qt::CaseInsensitive);
                  return order != 0 ? order < 0 : a.id < b.id;
              });
    return applications;
}

}  // namespace platform
