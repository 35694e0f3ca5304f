/*
 * Checks the desktop-entry layer. It covers splitting an Exec value into arguments, putting a file
 * in place of field codes, parsing the main group of an entry with names chosen by locale, undoing
 * string escapes, and building the application catalog from folders. The pure functions get
 * literal strings, while the Catalog fixture writes real entry files under a temporary folder and
 * reads back what installedApplications returns. The steps are layered: parseDesktopEntry undoes
 * the file's escapes first, then splitExec applies the quoting rules to what remains.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/shell/ApplicationCatalog.h"
#include "platform/shell/DesktopEntry.h"

namespace {

using platform::DesktopEntry;

// Each case pairs an Exec value with the list splitExec must give. Runs of whitespace separate
// arguments and double quotes keep spaces inside one argument. Inside quotes, a backslash makes
// the next quote, dollar, backtick or backslash literal, so in the sh -c case each escaped
// character loses its backslash and the whole quoted span stays one argument.
TEST(ExecLine, SplitsByTheDesktopEntryQuotingRules) {
    struct Case {
        QString exec;
        QStringList arguments;
    };
    // An empty pair of quotes still yields an argument, an empty QString. Quoted text in the
    // middle of a word joins the unquoted text around it into a single argument.
    const std::vector<Case> cases = {
        {QStringLiteral("gedit %U"), {QStringLiteral("gedit"), QStringLiteral("%U")}},
        {QStringLiteral("  spaced   out  "), {QStringLiteral("spaced"), QStringLiteral("out")}},
        {QStringLiteral("\"/opt/My App/bin/app\" --open %f"),
         {QStringLiteral("/opt/My App/bin/app"), QStringLiteral("--open"), QStringLiteral("%f")}},
        {QStringLiteral("sh -c \"echo \\\"hi\\\" \\$HOME \\`x\\` \\\\\""),
         {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo \"hi\" $HOME `x` \\")}},
        {QStringLiteral("app \"\" last"),
         {QStringLiteral("app"), QString(), QStringLiteral("last")}},
        {QStringLiteral("app a\"b c\"d"), {QStringLiteral("app"), QStringLiteral("ab cd")}},
        // What a shell would act on stays plain text.
        {QStringLiteral("app ; rm -rf ~ | cat > x"),
         {QStringLiteral("app"), QStringLiteral(";"), QStringLiteral("rm"), QStringLiteral("-rf"),
          QStringLiteral("~"), QStringLiteral("|"), QStringLiteral("cat"), QStringLiteral(">"),
          QStringLiteral("x")}},
    };
    for (const Case& c : cases) {
        const auto split = platform::splitExec(c.exec);
        // ASSERT returns from the whole test on the first failure, so the dereference below never
        // meets an empty optional; the streamed Exec names the failing case.
        ASSERT_TRUE(split.has_value()) << c.exec.toStdString();
        EXPECT_EQ(*split, c.arguments) << c.exec.toStdString();
    }
}

// An unclosed quote, a null or all-blank value, and a program name that is an empty quoted string
// all give no value, so a caller has no command to start.
TEST(ExecLine, AnOpenQuoteOrNoProgramIsNoCommand) {
    for (const QString& exec : {QStringLiteral("app \"unfinished"), QString(),
                                QStringLiteral("   "), QStringLiteral("\"\" %f")}) {
        EXPECT_FALSE(platform::splitExec(exec).has_value()) << exec.toStdString();
    }
}

TEST(ExecLine, FieldCodesBecomeTheFileOrAreDropped) {
    // The name holds a space, a semicolon and a dollar-parenthesis sequence, to show that it
    // travels as one untouched argument.
    const QString file = QStringLiteral("/home/ann/My Notes; $(x).txt");
    struct Case {
        QStringList arguments;
        QStringList command;
    };
    // A field code standing alone as an argument (%f, %F, %u or %U) is replaced by the file, and
    // %i, %c and %k are dropped. A code inside a longer argument stays literal, and the file is
    // appended as an argument of its own. The file appears once even when several codes are
    // present; in the --title=%f case the lone %u takes it. %% becomes one percent sign, and a
    // list with no lone file code gets the file at its end.
    const std::vector<Case> cases = {
        {{QStringLiteral("app"), QStringLiteral("%f")}, {QStringLiteral("app"), file}},
        {{QStringLiteral("app"), QStringLiteral("%F")}, {QStringLiteral("app"), file}},
        {{QStringLiteral("app"), QStringLiteral("%u")}, {QStringLiteral("app"), file}},
        {{QStringLiteral("app"), QStringLiteral("%U")}, {QStringLiteral("app"), file}},
        {{QStringLiteral("app"), QStringLiteral("%i"), QStringLiteral("%c"), QStringLiteral("%k"),
          QStringLiteral("%U")},
         {QStringLiteral("app"), file}},
        // Inside other text the file name could become code: the code stays as written and
        // the file comes as an argument of its own.
        {{QStringLiteral("app"), QStringLiteral("--file=%f")},
         {QStringLiteral("app"), QStringLiteral("--file=%f"), file}},
        {{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("cat %f %u; x%F%U")},
         {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("cat %f %u; x%F%U"), file}},
        {{QStringLiteral("app"), QStringLiteral("--title=%f"), QStringLiteral("%u")},
         {QStringLiteral("app"), QStringLiteral("--title=%f"), file}},
        {{QStringLiteral("app"), QStringLiteral("100%%"), QStringLiteral("%%")},
         {QStringLiteral("app"), QStringLiteral("100%"), QStringLiteral("%"), file}},
        {{QStringLiteral("app"), QStringLiteral("--new-window")},
         {QStringLiteral("app"), QStringLiteral("--new-window"), file}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::execArguments(c.arguments, file), c.command)
            << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(DesktopFile, ReadsTheMainGroupOnly) {
    const QString text = QStringLiteral(
        "# comment\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Editor\n"
        "Name[de]=Bearbeiter\n"
        "Name[de_AT]=Bearbeiter (AT)\n"
        "Exec = editor --title=A\\sB %F\n"
        "Path=/srv/work\n"
        "TryExec=editor\n"
        "Terminal=false\n"
        "\n"
        "[Desktop Action new]\n"
        "Name=New Window\n"
        "Exec=editor --new\n"
        "NoDisplay=true\n");
    // The id comes from the second argument, not from the text. en_US matches no Name[...] key, so
    // the plain Name is used.
    const auto plain = platform::parseDesktopEntry(text, QStringLiteral("editor.desktop"),
                                                   QStringLiteral("en_US"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->id, QStringLiteral("editor.desktop"));
    EXPECT_EQ(plain->type, QStringLiteral("Application"));
    EXPECT_EQ(plain->name, QStringLiteral("Editor"));
    // Spaces around the equals sign are dropped and \s becomes a space, while %F is left in place
    // for execArguments.
    EXPECT_EQ(plain->exec, QStringLiteral("editor --title=A B %F"));
    EXPECT_EQ(plain->path, QStringLiteral("/srv/work"));
    EXPECT_EQ(plain->tryExec, QStringLiteral("editor"));
    // NoDisplay=true sits only in the action group, so this stays false because only the main
    // group is read.
    EXPECT_FALSE(plain->noDisplay);
    EXPECT_FALSE(plain->hidden);
    EXPECT_FALSE(plain->terminal);

    // de_DE has no exact key and falls back to Name[de], while de_AT picks its own more specific
    // key.
    EXPECT_EQ(platform::parseDesktopEntry(text, QString(), QStringLiteral("de_DE"))->name,
              QStringLiteral("Bearbeiter"));
    EXPECT_EQ(platform::parseDesktopEntry(text, QString(), QStringLiteral("de_AT"))->name,
              QStringLiteral("Bearbeiter (AT)"));
    // Text with no Desktop Entry group gives no entry at all.
    EXPECT_FALSE(
        platform::parseDesktopEntry(QStringLiteral("[Other]\nName=x\n"), QString(), QString())
            .has_value());
}

TEST(DesktopFile, StringEscapesAreUndoneBeforeTheExecQuoting) {
    EXPECT_EQ(platform::unescapeDesktopValue(QStringLiteral("a\\sb\\tc\\nd\\re\\\\f\\\"g")),
              QStringLiteral("a b\tc\nd\re\\f\\\"g"));
    // A doubled backslash in the file is one backslash to the Exec quoting.
    const auto entry = platform::parseDesktopEntry(
        QStringLiteral("[Desktop Entry]\nExec=app \"a\\\\\\\\b\"\n"), QString(), QString());
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(platform::splitExec(entry->exec).value_or(QStringList()),
              (QStringList{QStringLiteral("app"), QStringLiteral("a\\b")}));
}

// Writes entry files into two folders of one temporary directory, with home listed before system,
// and collects the ids installedApplications returns in its order.
class Catalog : public ::testing::Test {
protected:
    void writeEntry(const QString& folder, const QString& relative, const QString& body) const {
        const QString path = root.path() + QLatin1Char('/') + folder + QLatin1Char('/') + relative;
        // mkpath creates subfolders too, so a relative name such as kde/viewer.desktop can be
        // written.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Every file gets the group header here, so a body passed in holds keys only.
        file.write((QStringLiteral("[Desktop Entry]\n") + body).toUtf8());
    }
    [[nodiscard]] QStringList folders() const {
        return {root.path() + QStringLiteral("/home"), root.path() + QStringLiteral("/system")};
    }
    [[nodiscard]] QStringList ids() const {
        QStringList result;
        for (const DesktopEntry& entry :
             platform::installedApplications(folders(), QStringLiteral("en_US"))) {
            result.append(entry.id);
        }
        return result;
    }

    QTemporaryDir root;
};

TEST_F(Catalog, ListsChoosableApplicationsSortedByName) {
    const QString app = QStringLiteral("Type=Application\nExec=app %f\n");
    writeEntry(QStringLiteral("system"), QStringLiteral("zeta.desktop"),
               QStringLiteral("Name=Zeta\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("alpha.desktop"),
               QStringLiteral("Name=alpha\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("kde/viewer.desktop"),
               QStringLiteral("Name=Viewer\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("link.desktop"),
               QStringLiteral("Name=Link\nType=Link\nURL=https://x\n"));
    writeEntry(QStringLiteral("system"), QStringLiteral("helper.desktop"),
               QStringLiteral("Name=Helper\nNoDisplay=true\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("console.desktop"),
               QStringLiteral("Name=Console\nTerminal=true\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("gone.desktop"),
               QStringLiteral("Name=Gone\nTryExec=/nonexistent/program\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("noexec.desktop"),
               QStringLiteral("Name=NoExec\nType=Application\n"));
    // Only three entries survive; the Link type, NoDisplay, Terminal=true, a TryExec that cannot
    // be found and a missing Exec each drop one. A file in a subfolder gets an id that joins the
    // folders with a dash, giving kde-viewer.desktop. The order ignores case: a case-sensitive
    // order would put alpha after Zeta, because lowercase letters sort after uppercase ones.
    EXPECT_EQ(ids(),
              (QStringList{QStringLiteral("alpha.desktop"), QStringLiteral("kde-viewer.desktop"),
                           QStringLiteral("zeta.desktop")}));
}

TEST_F(Catalog, AnEntryOfTheUserHidesTheSystemsEntryOfTheSameId) {
    const QString app = QStringLiteral("Type=Application\nExec=app %f\n");
    writeEntry(QStringLiteral("system"), QStringLiteral("editor.desktop"),
               QStringLiteral("Name=System Editor\n") + app);
    writeEntry(QStringLiteral("system"), QStringLiteral("removed.desktop"),
               QStringLiteral("Name=Removed\n") + app);
    writeEntry(QStringLiteral("home"), QStringLiteral("editor.desktop"),
               QStringLiteral("Name=My Editor\n") + app);
    writeEntry(QStringLiteral("home"), QStringLiteral("removed.desktop"),
               QStringLiteral("Name=Removed\nHidden=true\n") + app);
    // home comes first in folders(), so its editor.desktop replaces the system one. Its
    // Hidden=true copy of removed.desktop removes that id entirely, leaving one application.
    const auto applications = platform::installedApplications(folders(), QStringLiteral("en_US"));
    ASSERT_EQ(applications.size(), 1U);
    EXPECT_EQ(applications.front().name, QStringLiteral("My Editor"));
}

}  // namespace
