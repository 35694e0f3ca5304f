/*
 * Drives the utility's shell launcher and its temporary-copy handling against a fake shell that
 * records each call instead of starting anything. The fixture points TMPDIR at a private root
 * before building the utility, so every temporary folder and copy lands there. The tests then
 * inspect the recorded calls, the copied files and the folder's permission bits. Copies are named
 * from a caption and the source file and are removed by CLEANUP only when this run made them, and
 * an unsafe temporary folder stops a copy before any shell call.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Uses lstat, so a symbolic link reports its own bits rather than its target's. The mask 07777
// keeps the permission bits plus setuid, setgid and sticky, and a failed lstat gives 0.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0U;
}

void touch(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    // A failed open returns only from this helper; gtest still marks the calling test as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A utility object over a fake shell, whose "C:\Temp" lies in a private temporary root.
class UtilShell : public ::testing::Test {
public:
    UtilShell(const UtilShell&) = delete;
    UtilShell& operator=(const UtilShell&) = delete;

protected:
    // TMPDIR is saved, including whether it was set at all, and replaced before the utility is
    // built, so the utility's temporary folder lies under tempRoot. tempRoot is declared first, so
    // it already exists at this point.
    UtilShell() : hadTmpDir_(qEnvironmentVariableIsSet("TMPDIR")), oldTmpDir_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(tempRoot.path()));
        ProgramInfo program;
        program.exeName = QStringLiteral("arkelo");
        program.appPath = appDir.path();
        util = std::make_unique<clsUtil>(*temp.store, program, nullptr,
                                         std::make_unique<FakeShell>(record));
    }
    // The utility is dropped first, while TMPDIR still names the test root. Only then is the
    // variable restored or removed as it was found.
    ~UtilShell() override {
        util.reset();
        if (hadTmpDir_) {
            qputenv("TMPDIR", oldTmpDir_);
        } else {
            qunsetenv("TMPDIR");
        }
    }
    // Returns names only, sorted and without . and .., so tests can compare exact lists.
    [[nodiscard]] QStringList tempEntries() const {
        return QDir(util->TempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tempRoot;
    bool hadTmpDir_;
    QByteArray oldTmpDir_;
    std::vector<platform::MessageBoxRequest> boxes;
    // Answers OK to every message box and keeps each request. It is declared after boxes and so
    // destroyed before it, which means the callback never writes into a destroyed vector.
    platform::ScopedMessageBoxResponder responder{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return platform::MsgAnswer::OK;
    }};
    TempStore temp;
    QTemporaryDir appDir;
    QTemporaryDir files;
    // Shared with the fake shell, which appends each call here and takes from here the answer it
    // gives.
    std::shared_ptr<ShellRecord> record = std::make_shared<ShellRecord>();
    std::unique_ptr<clsUtil> util;
};

TEST_F(UtilShell, AnEmptyFileStartsNothing) {
    // An empty target is refused before the shell is reached.
    EXPECT_FALSE(util->utShellExecute(7, QStringLiteral("OPEN"), QString()));
    EXPECT_TRUE(record->calls.empty());
}

TEST_F(UtilShell, AnAddressIsHandedOverWithTheCallersValues) {
    // Spaces, a query string and the other arguments reach the shell exactly as given, with no
    // open-with request.
    EXPECT_TRUE(util->utShellExecute(42, QStringLiteral("OPEN"),
                                     QStringLiteral("https://example.org/a b?x=1&y=2"),
                                     QStringLiteral("-p"), QStringLiteral("/srv"), 3));
    ASSERT_EQ(record->calls.size(), 1U);
    const ShellCall& call = record->calls.front();
    EXPECT_FALSE(call.openWith);
    EXPECT_EQ(call.owner, 42);
    EXPECT_EQ(call.operation, QStringLiteral("OPEN"));
    EXPECT_EQ(call.target, QStringLiteral("https://example.org/a b?x=1&y=2"));
    EXPECT_EQ(call.parameters, QStringLiteral("-p"));
    EXPECT_EQ(call.workingDir, QStringLiteral("/srv"));
    EXPECT_EQ(call.showCmd, 3);
}

TEST_F(UtilShell, AppPathMeansTheInstallFolderAndBeforeTheLogOnTheProgramsFolder) {
    // With no install folder set, the working folder resolves to the program's own folder; once
    // setGsInstallDir is called, it resolves to the install folder.
    EXPECT_TRUE(
        util->utShellExecute(-1, QStringLiteral("OPEN"), QStringLiteral("https://a.example")));
    util->setGsInstallDir(QStringLiteral("/opt/arkelo"));
    EXPECT_TRUE(
        util->utShellExecute(-1, QStringLiteral("OPEN"), QStringLiteral("https://a.example")));
    // Only the exact word stands for it.
    EXPECT_TRUE(util->utShellExecute(-1, QStringLiteral("OPEN"),
                                     QStringLiteral("https://a.example"), QString(),
                                     QStringLiteral("app.path")));
    ASSERT_EQ(record->calls.size(), 3U);
    EXPECT_EQ(record->calls[0].workingDir, appDir.path());
    EXPECT_EQ(record->calls[0].owner, -1);
    EXPECT_EQ(record->calls[1].workingDir, QStringLiteral("/opt/arkelo"));
    EXPECT_EQ(record->calls[2].workingDir, QStringLiteral("app.path"));
}

TEST_F(UtilShell, OnlyAFileWithoutAnAssociationAsksWhichProgramShouldOpenIt) {
    struct Case {
        platform::ShellAnswer answer;
        bool asks;
    };
    // Done and Failed both leave one call, and only NoAssociation adds a second, open-with call
    // for the same owner and target. The result is true in all three cases.
    const std::vector<Case> cases = {{platform::ShellAnswer::Done, false},
                                     {platform::ShellAnswer::Failed, false},
                                     {platform::ShellAnswer::NoAssociation, true}};
    for (const Case& c : cases) {
        record->calls.clear();
        record->answer = c.answer;
        EXPECT_TRUE(util->utShellExecute(9, QStringLiteral("OPEN"), QStringLiteral("notes.xyz")));
        ASSERT_EQ(record->calls.size(), c.asks ? 2U : 1U);
        if (c.asks) {
            const ShellCall& ask = record->calls[1];
            EXPECT_TRUE(ask.openWith);
            EXPECT_EQ(ask.owner, 9);
            EXPECT_EQ(ask.target, QStringLiteral("notes.xyz"));
            EXPECT_EQ(ask.workingDir, appDir.path());
        }
    }
}

TEST_F(UtilShell, ATemporaryCopyIsOpenedInPlaceOfTheFile) {
    const QString original = files.path() + QStringLiteral("/report.txt");
    touch(original, "report");
    // The arguments after the show command ask for a temporary copy with no time stamp, captioned
    // "cap".
    EXPECT_TRUE(util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                                     QStringLiteral("App.Path"), 1, true, false, false,
                                     QStringLiteral("cap")));
    // The copy's name is Temp_, then the caption, an underscore and the file's own name.
    const QString copy = util->TempDir() + QStringLiteral("/Temp_cap_report.txt");
    ASSERT_EQ(record->calls.size(), 1U);
    EXPECT_EQ(record->calls.front().target, copy);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("report"));
    // The temporary folder is created on demand with mode 0700.
    EXPECT_EQ(modeOf(util->TempDir()), 0700U);
}

TEST_F(UtilShell, ATimeStampedCopyTakesTheExtensionOfTheFilesOwnName) {
    const QString original = files.path() + QStringLiteral("/report.final.csv");
    touch(original);
    EXPECT_TRUE(util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                                     QStringLiteral("App.Path"), 1, true, true, false,
                                     QStringLiteral("cap")));
    ASSERT_EQ(record->calls.size(), 1U);
    const QString name = record->calls.front().target.mid(util->TempDir().size() + 1);
    // The time-stamped name keeps only the part after the last dot of the file name, so
    // report.final.csv gives .csv. The number in the name may carry a minus sign.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Temp_cap_-?\\d+\\.csv$")).match(name).hasMatch())
        << name.toStdString();
}

TEST_F(UtilShell, ACaptionIsCleanedToPartOfOneFileNameInTheTemporaryFolder) {
    const QString original = files.path() + QStringLiteral("/report.txt");
    touch(original, "report");
    ASSERT_TRUE(util->CreateTempDir());
    // A folder of that name would let "x/../.." climb out of the temporary folder.
    ASSERT_TRUE(QDir(util->TempDir()).mkdir(QStringLiteral("Temp_x")));
    struct Case {
        QString caption;
        bool timeStamped;
        QString cleanedStart;
    };
    // Slashes, backslashes, colons, wildcard characters, quotes, angle brackets, the pipe and line
    // breaks are dropped while dots stay. So x/../../escaped2 becomes x....escaped2, which can no
    // longer name a path.
    const std::vector<Case> cases = {
        {QStringLiteral("x/../../escaped2"), false, QStringLiteral("Temp_x....escaped2_")},
        {QStringLiteral("x/../../escaped3"), true, QStringLiteral("Temp_x....escaped3_")},
        {QStringLiteral("/abs\\o:lute"), false, QStringLiteral("Temp_absolute_")},
        {QStringLiteral("a*b?c\"d<e>f|g\r\nh"), false, QStringLiteral("Temp_abcdefgh_")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        record->calls.clear();
        EXPECT_TRUE(util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                                         QStringLiteral("App.Path"), 1, true, c.timeStamped, false,
                                         c.caption));
        ASSERT_EQ(record->calls.size(), 1U);
        const QFileInfo copy(record->calls.front().target);
        // Each copy lands directly in the temporary folder and is a plain file.
        EXPECT_EQ(copy.absolutePath().toStdString(), util->TempDir().toStdString());
        EXPECT_TRUE(copy.fileName().startsWith(c.cleanedStart)) << copy.fileName().toStdString();
        EXPECT_TRUE(copy.isFile());
    }
    // Nothing beside the temporary folder.
    EXPECT_EQ(QDir(tempRoot.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .join(QLatin1Char('|'))
                  .toStdString(),
              QFileInfo(util->TempDir()).fileName().toStdString());
}

TEST_F(UtilShell, ATimeStampedCopyOfAFileWithoutExtensionIsAnInvalidArgument) {
    // The dot of a folder above does not count as the file's extension.
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("v1.2")));
    const QString original = files.path() + QStringLiteral("/v1.2/README");
    touch(original);
    try {
        util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                             QStringLiteral("App.Path"), 1, true, true);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        // The description begins with CR LF, the executable name, the class and the function.
        EXPECT_EQ(e.number(), ErrNum::InvalidProcedureCall);
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("\r\narkelo.clsUtil: Error in Public Function utShellExecute:  Desc: ")))
            << e.description().toStdString();
    }
    // The missing extension is caught before the shell is called.
    EXPECT_TRUE(record->calls.empty());
}

TEST_F(UtilShell, AnUnsafeTemporaryFolderIsRefusedAndTheCopyIsNotMade) {
    QTemporaryDir elsewhere;
    // The link takes the temporary folder's name before anything has created it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), util->TempDir()));
    const QString original = files.path() + QStringLiteral("/report.txt");
    touch(original);

    QString error;
    EXPECT_FALSE(util->CreateTempDir(&error));
    // The error text is the error number, a blank line, then the description.
    EXPECT_TRUE(
        error.startsWith(QString::number(ErrNum::TempFolderUnsafe) + QStringLiteral("\r\n\r\n")))
        << error.toStdString();
    try {
        util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                             QStringLiteral("App.Path"), 1, true);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        // The copy path reports its own number and names CreateTempDir as the source; its
        // description ends with the same text CreateTempDir gave.
        EXPECT_EQ(e.number(), -999);
        EXPECT_EQ(e.source(), QStringLiteral("CreateTempDir"));
        EXPECT_TRUE(e.description().endsWith(error)) << e.description().toStdString();
    }
    // Nothing was created through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(record->calls.empty());
}

TEST_F(UtilShell, CreateTempDirMakesAPrivateFolderAndTightensOneOfOurOwn) {
    EXPECT_TRUE(util->CreateTempDir());
    EXPECT_EQ(modeOf(util->TempDir()), 0700U);
    // A folder that already exists and belongs to the user is narrowed back to 0700 on the next
    // call.
    ASSERT_EQ(::chmod(QFile::encodeName(util->TempDir()).constData(), 0755), 0);
    EXPECT_TRUE(util->CreateTempDir());
    EXPECT_EQ(modeOf(util->TempDir()), 0700U);
}

TEST_F(UtilShell, CreateTempDirRefusesAFileInItsPlace) {
    touch(util->TempDir());
    QString error;
    EXPECT_FALSE(util->CreateTempDir(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(UtilShell, CleanUpDeletesOnlyTheCopiesOfThisRun) {
    ASSERT_TRUE(util->CreateTempDir());
    touch(util->TempDir() + QStringLiteral("/Temp_other_program.txt"));
    // CLEANUP succeeds even when this run made no copies. It leaves alone a file that merely
    // follows the naming scheme.
    EXPECT_TRUE(util->CLEANUP());
    EXPECT_EQ(tempEntries(), QStringList{QStringLiteral("Temp_other_program.txt")});

    const QString original = files.path() + QStringLiteral("/a.txt");
    touch(original);
    // Opening the same file twice with the same caption reuses one copy name, so a single entry
    // results.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                                         QStringLiteral("App.Path"), 1, true, false, false,
                                         QStringLiteral("x")));
    }
    EXPECT_EQ(tempEntries(), (QStringList{QStringLiteral("Temp_other_program.txt"),
                                          QStringLiteral("Temp_x_a.txt")}));
    EXPECT_TRUE(util->CLEANUP());
    EXPECT_EQ(tempEntries(), QStringList{QStringLiteral("Temp_other_program.txt")});
    // Only the copy goes; the source file stays.
    EXPECT_TRUE(QFile::exists(original));
}

TEST_F(UtilShell, CleanUpTakesACopysNameLiterallyEvenWithWildcardCharacters) {
    ASSERT_TRUE(util->CreateTempDir());
    touch(util->TempDir() + QStringLiteral("/Temp_x_a1.txt"));
    // The copy is named Temp_x_a?.txt. Read as a pattern, that name would also match
    // Temp_x_a1.txt, which must survive.
    const QString original = files.path() + QStringLiteral("/a?.txt");
    touch(original);
    EXPECT_TRUE(util->utShellExecute(-1, QStringLiteral("OPEN"), original, QString(),
                                     QStringLiteral("App.Path"), 1, true, false, false,
                                     QStringLiteral("x")));
    EXPECT_TRUE(util->CLEANUP());
    EXPECT_EQ(tempEntries(), QStringList{QStringLiteral("Temp_x_a1.txt")});
}

TEST_F(UtilShell, DelTempDirFilesDeletesMatchingFilesAndIsTrueInEveryCase) {
    const QString folder = files.path();
    touch(folder + QStringLiteral("/Temp_a.txt"));
    touch(folder + QStringLiteral("/Temp_b.txt"));
    touch(folder + QStringLiteral("/keep.txt"));
    EXPECT_TRUE(util->DelTempDirFiles(folder, QStringLiteral("Temp_*.txt")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    // A pattern with no match and a missing folder still give true.
    EXPECT_TRUE(util->DelTempDirFiles(folder, QStringLiteral("nothing*")));
    EXPECT_TRUE(util->DelTempDirFiles(folder + QStringLiteral("/missing"), QStringLiteral("*")));
    // A name reaching out of the folder matches nothing in it.
    EXPECT_TRUE(util->DelTempDirFiles(folder, QStringLiteral("../") + QFileInfo(folder).fileName() +
                                                  QStringLiteral("/keep.txt")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

}  // namespace
