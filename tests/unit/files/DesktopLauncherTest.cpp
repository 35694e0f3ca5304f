/*
 * Drives DesktopShellLauncher with a recording process runner and a scripted chooser, so no
 * program starts and no dialog opens. FakeRunner appends each start request to a shared
 * RunnerRecord and answers only xdg-mime default queries from its map. The fixture's chooser
 * lambda counts its calls and returns ChooserRecord::answer. open() starts one program with the
 * target as its sole argument for addresses, folders and files with a usable type lookup, while
 * openWith() asks the chooser, splits the chosen Exec and starts that program itself.
 * resolveShellTarget is checked separately against a temporary folder.
 */
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/shell/DesktopShellLauncher.h"
#include "platform/shell/ShellTarget.h"

namespace {

using platform::DesktopEntry;
using platform::ShellAnswer;

// One recorded start request: the program, its arguments without the program, and the working
// folder.
struct Started {
    QString program;
    QStringList arguments;
    QString workingDir;
};

struct RunnerRecord {
    // What startDetached reports; set it to false to make a start fail.
    bool canStart = true;
    // xdg-mime's answer per type; a type not listed gets "" (no default).
    QMap<QString, QString> defaults;
    // When true, output() gives no value, as if xdg-mime could not be run.
    bool mimeToolMissing = false;
    std::vector<Started> started;
    // Each type asked about, in order, so tests can check which types were queried and that none
    // were asked for addresses or folders.
    QStringList queried;
};

// Records what would have been started; starts nothing.
class FakeRunner final : public platform::ProcessRunner {
public:
    // The record is shared with the fixture, which keeps reading it after the launcher takes
    // ownership of this runner.
    explicit FakeRunner(std::shared_ptr<RunnerRecord> record) : record_(std::move(record)) {}
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDir) override {
        record_->started.push_back({program, arguments, workingDir});
        return record_->canStart;
    }
    std::optional<QString> output(const QString& program, const QStringList& arguments) override {
        // Any query other than xdg-mime query default TYPE fails the test, so the launcher may run
        // nothing else through output().
        if (program != QStringLiteral("xdg-mime") || arguments.size() != 3 ||
            arguments[0] != QStringLiteral("query") || arguments[1] != QStringLiteral("default")) {
            ADD_FAILURE() << "unexpected query " << program.toStdString();
            return std::nullopt;
        }
        record_->queried.append(arguments[2]);
        if (record_->mimeToolMissing) {
            return std::nullopt;
        }
        // A type not in the map yields only a line break, the empty answer meaning no default, so
        // the lookup must cope with a trailing line break.
        return record_->defaults.value(arguments[2]) + QStringLiteral("\n");
    }

private:
    std::shared_ptr<RunnerRecord> record_;
};

struct ChooserRecord {
    // What the chooser returns; when left empty it stands for a cancelled choice.
    std::optional<DesktopEntry> answer;
    // asked counts calls, file holds the path the chooser was shown, and offered holds the number
    // of entries listed.
    int asked = 0;
    QString file;
    std::size_t offered = 0;
};

class DesktopLauncher : public ::testing::Test {
protected:
    // launcher is declared last, so runner, chooser and applications already exist when it is
    // built; declaring it above runner would hand FakeRunner an empty pointer. The lambdas read
    // applications and chooser on each call, so a test can set them after construction.
    DesktopLauncher()
        : launcher(
              std::make_unique<FakeRunner>(runner), [this] { return applications; },
              [this](qint64, const QString& file, const std::vector<DesktopEntry>& offered) {
                  ++chooser.asked;
                  chooser.file = file;
                  chooser.offered = offered.size();
                  return chooser.answer;
              }) {}

    [[nodiscard]] QString pathOf(const QString& name) const {
        return dir.path() + QLatin1Char('/') + name;
    }
    void make(const QString& name, const QByteArray& bytes = "hello\n") const {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Relative targets resolve against the temporary folder, which is also passed as the working
    // folder; the -1 and 1 stay the same in every call.
    ShellAnswer open(const QString& target, const QString& operation = QStringLiteral("OPEN")) {
        return launcher.open(-1, operation, target, QString(), dir.path(), 1);
    }

    QTemporaryDir dir;
    std::shared_ptr<RunnerRecord> runner = std::make_shared<RunnerRecord>();
    ChooserRecord chooser;
    std::vector<DesktopEntry> applications;
    platform::DesktopShellLauncher launcher;
};

TEST_F(DesktopLauncher, AnAddressGoesToXdgOpenAsOneArgument) {
    // Spaces, an ampersand, a dollar-parenthesis and a semicolon must reach xdg-open unchanged as
    // one argument.
    const QString url = QStringLiteral("https://example.org/a b?x=1&y=$(id);z");
    EXPECT_EQ(open(url), ShellAnswer::Done);
    ASSERT_EQ(runner->started.size(), 1U);
    EXPECT_EQ(runner->started[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(runner->started[0].arguments, QStringList{url});
    EXPECT_EQ(runner->started[0].workingDir, dir.path());
    // An address needs no type lookup.
    EXPECT_TRUE(runner->queried.isEmpty());
}

TEST_F(DesktopLauncher, AFileWithADefaultProgramOpensByItsAbsolutePath) {
    make(QStringLiteral("-rf; echo.txt"));
    const QString path = pathOf(QStringLiteral("-rf; echo.txt"));
    // text/plain is the type looked up for the .txt file; without this default the open would end
    // in NoAssociation.
    runner->defaults[QStringLiteral("text/plain")] = QStringLiteral("editor.desktop");
    // Relative to the working folder; never passed on in a form that could read as an option.
    EXPECT_EQ(open(QStringLiteral("-rf; echo.txt")), ShellAnswer::Done);
    ASSERT_EQ(runner->started.size(), 1U);
    EXPECT_EQ(runner->started[0].arguments, QStringList{path});
}

TEST_F(DesktopLauncher, ATypeWithoutADefaultProgramIsNoAssociation) {
    make(QStringLiteral("notes.txt"));
    // xdg-mime answered but named no program, so nothing starts.
    EXPECT_EQ(open(QStringLiteral("notes.txt")), ShellAnswer::NoAssociation);
    EXPECT_TRUE(runner->started.empty());
    EXPECT_TRUE(runner->queried.contains(QStringLiteral("text/plain")));
}

TEST_F(DesktopLauncher, ADefaultForATypeItDerivesFromCounts) {
    make(QStringLiteral("main.cpp"), "int main() { return 0; }\n");
    runner->defaults[QStringLiteral("text/plain")] = QStringLiteral("editor.desktop");
    EXPECT_EQ(open(QStringLiteral("main.cpp")), ShellAnswer::Done);
    // Only text/plain has a default, yet the source file opens. The launcher first asks about a
    // more specific type and then moves on to one it derives from.
    EXPECT_NE(runner->queried.first(), QStringLiteral("text/plain"));
}

TEST_F(DesktopLauncher, WithoutXdgMimeTheFileIsStillHandedToXdgOpen) {
    make(QStringLiteral("notes.txt"));
    // A failed type lookup is not treated as no association; the file is opened anyway.
    runner->mimeToolMissing = true;
    EXPECT_EQ(open(QStringLiteral("notes.txt")), ShellAnswer::Done);
    EXPECT_EQ(runner->started.size(), 1U);
}

TEST_F(DesktopLauncher, FoldersOpenWithoutAskingForATypesProgram) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // A folder skips the type lookup and goes out as an absolute path.
    EXPECT_EQ(open(QStringLiteral("sub")), ShellAnswer::Done);
    ASSERT_EQ(runner->started.size(), 1U);
    EXPECT_EQ(runner->started[0].arguments, QStringList{dir.path() + QStringLiteral("/sub")});
    EXPECT_TRUE(runner->queried.isEmpty());
}

TEST_F(DesktopLauncher, MissingTargetsRefusedOperationsAndFailedStartsFail) {
    // A missing file and an empty target fail before anything starts, and the print operation is
    // refused even for an address.
    EXPECT_EQ(open(QStringLiteral("no-such-file.txt")), ShellAnswer::Failed);
    EXPECT_EQ(open(QString()), ShellAnswer::Failed);
    EXPECT_EQ(open(QStringLiteral("https://example.org"), QStringLiteral("print")),
              ShellAnswer::Failed);
    EXPECT_TRUE(runner->started.empty());
    // Only this last call reaches a start, and a runner that reports failure turns the answer into
    // Failed.
    runner->canStart = false;
    EXPECT_EQ(open(QStringLiteral("https://example.org")), ShellAnswer::Failed);
}

TEST(ShellTargets, WhatATargetNames) {
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QString target;
        platform::ShellTargetKind kind;
        QString text;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("a.txt"), platform::ShellTargetKind::File,
         dir.path() + QStringLiteral("/a.txt")},
        {QStringLiteral("file://") + dir.path() + QStringLiteral("/a.txt"),
         platform::ShellTargetKind::File, dir.path() + QStringLiteral("/a.txt")},
        {QStringLiteral("."), platform::ShellTargetKind::Folder, dir.path()},
        {QStringLiteral(" mailto:ann@example.org "), platform::ShellTargetKind::Address,
         QStringLiteral("mailto:ann@example.org")},
        {QStringLiteral("www.example.org/login"), platform::ShellTargetKind::Address,
         QStringLiteral("http://www.example.org/login")},
        {QStringLiteral("ftp.example.org"), platform::ShellTargetKind::Address,
         QStringLiteral("ftp://ftp.example.org")},
        {QStringLiteral("missing.txt"), platform::ShellTargetKind::Missing, QString()},
        {QStringLiteral("--help"), platform::ShellTargetKind::Missing, QString()},
        {QStringLiteral("c:stuff"), platform::ShellTargetKind::Missing, QString()},
    };
    for (const Case& c : cases) {
        const platform::ShellTarget target = platform::resolveShellTarget(c.target, dir.path());
        EXPECT_EQ(target.kind, c.kind) << c.target.toStdString();
        EXPECT_EQ(target.text, c.text) << c.target.toStdString();
    }
}

TEST_F(DesktopLauncher, OpenWithStartsTheChosenProgramWithTheFileAsItsOwnArgument) {
    make(QStringLiteral("my notes.xyz"));
    const QString path = pathOf(QStringLiteral("my notes.xyz"));
    DesktopEntry editor;
    editor.id = QStringLiteral("editor.desktop");
    editor.name = QStringLiteral("Editor");
    editor.exec = QStringLiteral("\"/opt/my editor/run\" --new %U %i");
    // A blank entry is offered as well, showing that the chooser receives every application, two
    // here.
    applications = {editor, DesktopEntry{}};
    chooser.answer = editor;

    launcher.openWith(5, QStringLiteral("my notes.xyz"), dir.path());
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.file, path);
    EXPECT_EQ(chooser.offered, 2U);
    ASSERT_EQ(runner->started.size(), 1U);
    // The quoted first word becomes the program with its space kept. %U takes the absolute path
    // and %i is dropped, leaving --new and the path.
    EXPECT_EQ(runner->started[0].program, QStringLiteral("/opt/my editor/run"));
    EXPECT_EQ(runner->started[0].arguments, (QStringList{QStringLiteral("--new"), path}));
    EXPECT_EQ(runner->started[0].workingDir, dir.path());
}

TEST_F(DesktopLauncher, OpenWithNeverPutsTheFileNameInsideAnotherArgument) {
    // The name holds quotes and a semicolon; if it were put into the sh -c script text, the shell
    // would run the touch command.
    const QString name = QStringLiteral("a\"; touch pwned; \".xyz");
    make(name);
    DesktopEntry viewer;
    viewer.exec = QStringLiteral("sh -c \"cat %f\"");
    chooser.answer = viewer;
    launcher.openWith(-1, name, dir.path());
    ASSERT_EQ(runner->started.size(), 1U);
    EXPECT_EQ(runner->started[0].program, QStringLiteral("sh"));
    // cat %f stays literal inside the script and the path follows as its own argument, which sh -c
    // hands to the script as $0 rather than as code.
    EXPECT_EQ(runner->started[0].arguments,
              (QStringList{QStringLiteral("-c"), QStringLiteral("cat %f"), pathOf(name)}));
}

TEST_F(DesktopLauncher, OpenWithStartsNothingWhenCancelledOrTheExecIsBroken) {
    make(QStringLiteral("a.xyz"));
    // No answer is set yet, so this first choice counts as cancelled; the second returns an entry
    // whose quote never closes.
    launcher.openWith(-1, QStringLiteral("a.xyz"), dir.path());
    DesktopEntry broken;
    broken.exec = QStringLiteral("app \"unterminated %f");
    chooser.answer = broken;
    launcher.openWith(-1, QStringLiteral("a.xyz"), dir.path());
    EXPECT_EQ(chooser.asked, 2);
    EXPECT_TRUE(runner->started.empty());
}

}  // namespace
