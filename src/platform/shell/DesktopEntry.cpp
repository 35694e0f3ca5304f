/*
 * Reads .desktop files and turns an Exec value into a command line. parseDesktopEntry keeps the
 * keys of the first [Desktop Entry] group only, passing each value through unescapeDesktopValue.
 * splitExec then cuts the unescaped Exec into arguments, and execArguments puts the chosen file in
 * place of the field codes. Unescaping keeps unknown backslash pairs, so splitExec still sees the
 * quoting escapes.
 */
#include "platform/shell/DesktopEntry.h"

namespace platform {
namespace {

const QString kMainGroup = QStringLiteral("[Desktop Entry]");

// Only the exact word "true" (after trimming) counts; "True" or "1" read as false.
bool isTrue(const QString& value) {
    return value.trimmed() == QLatin1String("true");
}

// The single-file and multi-file codes, for paths and for URLs alike, all stand for the same one
// file.
bool isFileCode(QChar code) {
    return code == QLatin1Char('f') || code == QLatin1Char('F') || code == QLatin1Char('u') ||
           code == QLatin1Char('U');
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

}  // namespace

QString unescapeDesktopValue(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it is: "a\" stays "a\".
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            result.append(value[i]);
            continue;
        }
        // Example: "a\sb\$x" becomes "a b\$x", because \$ is left for splitExec.
        const QChar next = value[++i];
        switch (next.unicode()) {
            case 's':
                result.append(QLatin1Char(' '));
                break;
            case 'n':
                result.append(QLatin1Char('\n'));
                break;
            case 't':
                result.append(QLatin1Char('\t'));
                break;
            case 'r':
                result.append(QLatin1Char('\r'));
                break;
            case '\\':
                result.append(QLatin1Char('\\'));
                break;
            default:
                // Not a string escape; it may still mean something to the Exec quoting.
                result.append(QLatin1Char('\\'));
                result.append(next);
                break;
        }
    }
    return result;
}

std::optional<DesktopEntry> parseDesktopEntry(const QString& text, const QString& id,
                                              const QString& localeName) {
    // Example: "de_DE" gives the language "de" and the keys Name[de_DE] and Name[de]. A locale
    // without '_' makes both keys the same, and the fullName branch matches first.
    const QString language = localeName.section(QLatin1Char('_'), 0, 0);
    const QString fullName = QStringLiteral("Name[") + localeName + QLatin1Char(']');
    const QString languageName = QStringLiteral("Name[") + language + QLatin1Char(']');
    bool seenGroup = false;
    bool inGroup = false;
    DesktopEntry entry;
    entry.id = id;
    QString plainName;
    QString fullLocaleName;
    QString languageOnlyName;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Any line starting with '[' is a group header. Other groups clear inGroup, so their keys
        // are ignored; a second [Desktop Entry] ends the reading.
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == kMainGroup;
            // Only the first group of that name counts.
            if (inGroup && seenGroup) {
                break;
            }
            seenGroup = seenGroup || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without '=' (-1) or with an empty key (0) are skipped. A key repeated in the group
        // overwrites its earlier value.
        if (!inGroup || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeDesktopValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Type")) {
            entry.type = value;
        } else if (key == QLatin1String("Name")) {
            plainName = value;
        } else if (!localeName.isEmpty() && key == fullName) {
            fullLocaleName = value;
        } else if (!language.isEmpty() && key == languageName) {
            languageOnlyName = value;
        } else if (key == QLatin1String("Exec")) {
            entry.exec = value;
        } else if (key == QLatin1String("Path")) {
            entry.path = value;
        } else if (key == QLatin1String("TryExec")) {
            entry.tryExec = value;
        } else if (key == QLatin1String("Hidden")) {
            entry.hidden = isTrue(value);
        } else if (key == QLatin1String("NoDisplay")) {
            entry.noDisplay = isTrue(value);
        } else if (key == QLatin1String("Terminal")) {
            entry.terminal = isTrue(value);
        }
    }
    // A file whose group has no keys still yields an entry with empty fields; isChoosable in the
    // catalog rejects it.
    if (!seenGroup) {
        return std::nullopt;
    }
    // The full-locale name wins over the language-only one, which wins over the plain Name. An
    // empty translated value falls through to the next.
    entry.name = !fullLocaleName.isEmpty()     ? fullLocaleName
                 : !languageOnlyName.isEmpty() ? languageOnlyName
                                               : plainName;
    return entry;
}

std::optional<QStringList> splitExec(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Inside quotes, blanks belong to the argument, and a backslash escapes only " ` $ and \.
        // Example: "a b\$c" (quoted) becomes one argument, a b$c.
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current.append(exec[++i]);
            } else {
                current.append(c);
            }
            continue;
        }
        // A run of blanks outside quotes yields no empty arguments.
        if (isBlank(c)) {
            if (inArgument) {
                arguments.append(current);
                current.clear();
                inArgument = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            inArgument = true;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            // Not allowed unquoted by the rules, but common; it keeps the next character.
            current.append(exec[++i]);
            inArgument = true;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.append(current);
    }
    // An Exec that starts with "" names no program and is rejected like an empty one.
    if (arguments.isEmpty() || arguments.first().isEmpty()) {
        return std::nullopt;
    }
    return arguments;
}

QStringList execArguments(const QStringList& arguments, const QString& file) {
    QStringList command;
    bool fileGiven = false;
    for (const QString& argument : arguments) {
        // Only a two-character argument like "%f" counts as a whole code. Any other code on its
        // own, such as "%i", vanishes without leaving an argument. A whole "%%" goes through the
        // loop below and becomes "%".
        if (argument.size() == 2 && argument[0] == QLatin1Char('%') &&
            argument[1] != QLatin1Char('%')) {
            // A code on its own: the file as an argument of its own, or nothing at all.
            if (isFileCode(argument[1])) {
                command.append(file);
                fileGiven = true;
            }
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A trailing '%' is kept as written.
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                expanded.append(argument[i]);
                continue;
            }
            const QChar code = argument[++i];
            // Codes that are neither %% nor a file code are dropped from the text: "--name=%c"
            // becomes "--name=".
            if (code == QLatin1Char('%')) {
                expanded.append(QLatin1Char('%'));
            } else if (isFileCode(code)) {
                // Inside other text ("sh -c \"cat %f\"") the file name could become code: the code
                // stays as written, and the file comes as an argument of its own below.
                expanded.append(QLatin1Char('%'));
                expanded.append(code);
            }
        }
        command.append(expanded);
    }
    // The person chose this program for this file, so it gets the file even when its entry
    // does not say where.
    if (!fileGiven && !command.isEmpty()) {
        command.append(file);
    }
    return command;
}

}  // namespace platform
