#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What a person can choose from in the "open with" list: the group "Desktop Entry" of one
// .desktop file.
struct DesktopEntry {
    QString id;    // the desktop file id, e.g. "org.example.Editor.desktop"
    QString type;  // "Application" for programs
    QString name;  // in the user's language where the file has it
    QString exec;  // the Exec value with its string escapes undone, still to be split
    QString path;  // the folder to start the program in, if given
    QString tryExec;
    bool hidden = false;
    bool noDisplay = false;
    bool terminal = false;
};

// Reads the group "Desktop Entry" of a .desktop file's text; nullopt when there is none.
// `localeName` ("de_DE") picks a translated Name.
std::optional<DesktopEntry> parseDesktopEntry(const QString& text, const QString& id,
                                              const QString& localeName);

// Undoes the escapes of a string value: \s \n \t \r and \\.
QString unescapeDesktopValue(const QString& value);

// Splits an Exec value into its arguments by the quoting rules of desktop entries: blanks
// separate, double quotes group, and inside them a backslash escapes " ` $ and \.
// nullopt when a quote is left open or no program is named.
std::optional<QStringList> splitExec(const QString& exec);

// The command that opens `file`: a field code %f %F %u %U that stands as a whole argument becomes
// the file; inside a larger argument it is left as written. %% becomes a percent sign, every
// other code is dropped. An Exec with no whole-argument file code gets the file as its last
// argument.
QStringList execArguments(const QStringList& arguments, const QString& file);

}  // namespace platform
