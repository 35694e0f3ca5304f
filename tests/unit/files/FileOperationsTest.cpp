/*
 * Tests the clsUtil file and folder operations that answer an error text instead of raising:
 * deleting files by name or wildcard, copying and moving files, and moving, deleting, making and
 * copying folders, along with FileSystemObject::matchesWildcard. A successful call answers an
 * empty QString. A failure answers text that begins with an error number and two CRLF pairs, and
 * the tests check that prefix and, in places, the message after it. The FileOperations fixture
 * gives each test a fresh temporary folder and helpers that seed, read and list it directly, so
 * each result is checked on disk.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/FileSystemObject.h"

namespace {

// This separates the number from the message, as in "53\r\n\r\nFile not found".
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// lstat reports on a link itself rather than its target, so a link's own mode is read.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0U;
}

// The cast is needed because chmod takes a mode_t. It answers true only when chmod succeeds.
bool setMode(const QString& path, unsigned mode) {
    return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

class FileOperations : public ::testing::Test {
protected:
    [[nodiscard]] QString path(const QString& relative) const {
        return dir.path() + QLatin1Char('/') + relative;
    }
    // Missing parent folders are made first, so a nested name like "tree/locked/b.txt" can be
    // seeded in one call. The write's result is not checked.
    void write(const QString& relative, const QByteArray& bytes) const {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A failed open answers "<missing>", so an absent file never equals expected content.
    [[nodiscard]] QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // QFileInfo::exists follows links and is false for a dangling one; isSymLink catches a link
    // whose target is gone, so a leftover link still counts as existing.
    [[nodiscard]] bool exists(const QString& relative) const {
        return QFileInfo::exists(path(relative)) || QFileInfo(path(relative)).isSymLink();
    }
    // Hidden and system entries are listed too, sorted by name and without "." and "..". The
    // default empty name lists the test folder itself.
    [[nodiscard]] QStringList entries(const QString& relative = QString()) const {
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    clsUtil& util() { return fixture.util(); }

    UtilFixture fixture;
    QTemporaryDir dir;
};

// A plain TEST with no fixture, since matchesWildcard is called as a static. The rows show that
// '*' may match nothing (".txt"), that '?' needs exactly one character ("a?" against "a"), that
// case matters, that brackets are literal, and that the whole name must match ("notes.txt.bak").
// "*a*a" against "banana" succeeds, so the first 'a' found is not the only one tried.
TEST(Wildcards, StarAndQuestionMarkMatchAsOnTheCommandLine) {
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"*.txt", "notes.txt", true},     {"*.txt", "notes.txt.bak", false},
        {"*.txt", ".txt", true},          {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},       {"a*b*c", "abc", true},
        {"a*b*c", "axxbyyc", true},       {"a*b*c", "axxbyycd", false},
        {"*a*a", "banana", true},         {"Temp_*", "temp_x", false},
        {"exact.txt", "exact.txt", true}, {"exact.txt", "exact.tx", false},
        {"[ab].txt", "a.txt", false},     {"[ab].txt", "[ab].txt", true},
        {"*", "anything", true},          {"a?", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystemObject::matchesWildcard(QString::fromUtf8(c.pattern),
                                                    QString::fromUtf8(c.name)),
                  c.expected)
            << c.pattern << " ~ " << c.name;
    }
}

// A missing file answers 53, the CRLF pair, "File not found" and the path. An empty name answers
// text whose first four characters are "52\r\n".
TEST_F(FileOperations, FailuresAnswerTheErrorTextInsteadOfRaising) {
    const QString answer = util().utDeleteFile(path(QStringLiteral("missing.txt")));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("53") + kCrLf2 + QStringLiteral("File not found")))
        << answer.toStdString();
    EXPECT_TRUE(answer.contains(path(QStringLiteral("missing.txt"))));
    EXPECT_EQ(util().utDeleteFile(QString()).left(4),
              QStringLiteral("52") + QStringLiteral("\r\n"));
}

// In each row, "*.txt" also removes the hidden ".h.txt", while "?.txt" removes only the one-letter
// names. The folder named c.txt survives every pattern.
TEST_F(FileOperations, DeleteFileWithWildcardsDeletesEveryMatchingFileAndNoFolder) {
    struct Case {
        QString pattern;
        QStringList left;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("*.txt"), {QStringLiteral("ab.log"), QStringLiteral("c.txt")}},
        {QStringLiteral("?.txt"),
         {QStringLiteral(".h.txt"), QStringLiteral("ab.log"), QStringLiteral("ab.txt"),
          QStringLiteral("c.txt")}},
        {QStringLiteral("a*"),
         {QStringLiteral(".h.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}},
    };
    for (const Case& c : cases) {
        // A fresh folder per row, removed at the end of the iteration, keeps the rows from
        // affecting one another.
        QTemporaryDir folder;
        // Opening for writing creates each file empty, and the QFile closes it at the end of the
        // iteration.
        for (const char* name : {"a.txt", "b.txt", "ab.txt", "ab.log", ".h.txt"}) {
            QFile file(folder.path() + QLatin1Char('/') + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A folder whose name matches is not a file to delete.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("c.txt")));
        EXPECT_EQ(util().utDeleteFile(folder.path() + QLatin1Char('/') + c.pattern), QString())
            << c.pattern.toStdString();
        EXPECT_EQ(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            c.left)
            << c.pattern.toStdString();
    }
}

// A file set to 0444 must still be deleted. Naming a folder answers 53 and leaves its content in
// place.
TEST_F(FileOperations, DeleteFileRemovesAReadOnlyFileButRefusesAFolder) {
    write(QStringLiteral("readonly.txt"), "x");
    ASSERT_TRUE(setMode(path(QStringLiteral("readonly.txt")), 0444));
    EXPECT_EQ(util().utDeleteFile(path(QStringLiteral("readonly.txt"))), QString());
    EXPECT_FALSE(exists(QStringLiteral("readonly.txt")));

    write(QStringLiteral("folder/inside.txt"), "x");
    EXPECT_TRUE(
        util().utDeleteFile(path(QStringLiteral("folder"))).startsWith(QStringLiteral("53")));
    EXPECT_TRUE(exists(QStringLiteral("folder/inside.txt")));
}

// A pattern with no match answers 53. A missing folder answers 76 whether or not the name has
// wildcards.
TEST_F(FileOperations, DeleteFileAnswersNotFoundForNoMatchAndPathNotFoundForNoFolder) {
    write(QStringLiteral("keep.log"), "x");
    EXPECT_TRUE(
        util().utDeleteFile(path(QStringLiteral("*.txt"))).startsWith(QStringLiteral("53")));
    EXPECT_TRUE(
        util().utDeleteFile(path(QStringLiteral("none/*.txt"))).startsWith(QStringLiteral("76")));
    EXPECT_TRUE(
        util().utDeleteFile(path(QStringLiteral("none/a.txt"))).startsWith(QStringLiteral("76")));
    EXPECT_TRUE(exists(QStringLiteral("keep.log")));
}

// The source is set to 0600 and the target holds 5000 bytes. After the copy the target must hold
// exactly the 11 source bytes with mode 0600, the source must be unchanged, and the folder must
// list only the two names.
TEST_F(FileOperations, CopyFileReplacesTheTargetWholeAndKeepsTheSourceMode) {
    write(QStringLiteral("source.txt"), "new content");
    ASSERT_TRUE(setMode(path(QStringLiteral("source.txt")), 0600));
    write(QStringLiteral("target.txt"), QByteArray(5000, 'o'));
    EXPECT_EQ(
        util().utCopyFile(path(QStringLiteral("source.txt")), path(QStringLiteral("target.txt"))),
        QString());
    EXPECT_EQ(read(QStringLiteral("target.txt")), QByteArray("new content"));
    EXPECT_EQ(modeOf(path(QStringLiteral("target.txt"))), 0600U);
    EXPECT_EQ(read(QStringLiteral("source.txt")), QByteArray("new content"));
    // Nothing of the copy's making is left beside it.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("source.txt"), QStringLiteral("target.txt")}));
}

// With a trailing slash the target is taken as a folder, and the copy keeps the source's name
// inside it.
TEST_F(FileOperations, CopyFileIntoAFolderNamedWithATrailingSlash) {
    write(QStringLiteral("source.txt"), "abc");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("into")));
    EXPECT_EQ(util().utCopyFile(path(QStringLiteral("source.txt")), path(QStringLiteral("into/"))),
              QString());
    EXPECT_EQ(read(QStringLiteral("into/source.txt")), QByteArray("abc"));
}

// A missing source or a folder as source answers 53, a target in a missing folder answers 76, and
// an existing folder named without a trailing slash answers 58.
TEST_F(FileOperations, CopyFileErrors) {
    write(QStringLiteral("source.txt"), "abc");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    struct Case {
        QString source;
        QString target;
        QString number;
    };
    const std::vector<Case> cases = {
        {path(QStringLiteral("missing.txt")), path(QStringLiteral("t.txt")), QStringLiteral("53")},
        {path(QStringLiteral("folder")), path(QStringLiteral("t.txt")), QStringLiteral("53")},
        {path(QStringLiteral("source.txt")), path(QStringLiteral("none/t.txt")),
         QStringLiteral("76")},
        {path(QStringLiteral("source.txt")), path(QStringLiteral("folder")), QStringLiteral("58")},
    };
    for (const Case& c : cases) {
        const QString answer = util().utCopyFile(c.source, c.target);
        EXPECT_TRUE(answer.startsWith(c.number + kCrLf2))
            << c.source.toStdString() << " -> " << c.target.toStdString() << ": "
            << answer.toStdString();
    }
    // The refused copy onto "folder" must have written nothing into it.
    EXPECT_EQ(entries(QStringLiteral("folder")), QStringList());
}

// Moving onto an existing file answers 58 and leaves both files untouched. A new name renames, and
// a trailing slash moves into the folder. A missing source or a folder as source answers 53.
TEST_F(FileOperations, MoveFileRenamesButNeverReplaces) {
    write(QStringLiteral("a.txt"), "a");
    write(QStringLiteral("b.txt"), "b");
    EXPECT_TRUE(util()
                    .utMoveFile(path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt")))
                    .startsWith(QStringLiteral("58") + kCrLf2));
    EXPECT_EQ(read(QStringLiteral("a.txt")), QByteArray("a"));
    EXPECT_EQ(read(QStringLiteral("b.txt")), QByteArray("b"));

    EXPECT_EQ(util().utMoveFile(path(QStringLiteral("a.txt")), path(QStringLiteral("c.txt"))),
              QString());
    EXPECT_FALSE(exists(QStringLiteral("a.txt")));
    EXPECT_EQ(read(QStringLiteral("c.txt")), QByteArray("a"));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("into")));
    EXPECT_EQ(util().utMoveFile(path(QStringLiteral("c.txt")), path(QStringLiteral("into/"))),
              QString());
    EXPECT_EQ(read(QStringLiteral("into/c.txt")), QByteArray("a"));
    EXPECT_TRUE(util()
                    .utMoveFile(path(QStringLiteral("missing")), path(QStringLiteral("x")))
                    .startsWith(QStringLiteral("53")));
    EXPECT_TRUE(util()
                    .utMoveFile(path(QStringLiteral("into")), path(QStringLiteral("x")))
                    .startsWith(QStringLiteral("53")));
}

// Moving onto an existing folder answers 58, and a missing source answers 76 here rather than the
// 53 a missing file gives. Moving a folder into its own subfolder answers 75 and leaves its
// content in place.
TEST_F(FileOperations, MoveFolderRenamesButNeverReplaces) {
    write(QStringLiteral("one/file.txt"), "1");
    write(QStringLiteral("two/file.txt"), "2");
    EXPECT_TRUE(util()
                    .utMoveFolder(path(QStringLiteral("one")), path(QStringLiteral("two")))
                    .startsWith(QStringLiteral("58")));
    EXPECT_EQ(read(QStringLiteral("two/file.txt")), QByteArray("2"));

    EXPECT_EQ(util().utMoveFolder(path(QStringLiteral("one")), path(QStringLiteral("three"))),
              QString());
    EXPECT_EQ(read(QStringLiteral("three/file.txt")), QByteArray("1"));
    EXPECT_FALSE(exists(QStringLiteral("one")));

    EXPECT_TRUE(util()
                    .utMoveFolder(path(QStringLiteral("missing")), path(QStringLiteral("x")))
                    .startsWith(QStringLiteral("76")));
    EXPECT_TRUE(util()
                    .utMoveFolder(path(QStringLiteral("three")), path(QStringLiteral("three/sub")))
                    .startsWith(QStringLiteral("75")));
    EXPECT_EQ(read(QStringLiteral("three/file.txt")), QByteArray("1"));
}

// The files are 0444 and the subfolder 0555, so entries cannot be unlinked from the subfolder
// until it is made writable again. The whole tree must still be gone.
TEST_F(FileOperations, DeleteDirRemovesReadOnlyContent) {
    write(QStringLiteral("tree/a.txt"), "a");
    write(QStringLiteral("tree/.hidden"), "h");
    write(QStringLiteral("tree/locked/b.txt"), "b");
    ASSERT_TRUE(setMode(path(QStringLiteral("tree/a.txt")), 0444));
    ASSERT_TRUE(setMode(path(QStringLiteral("tree/locked/b.txt")), 0444));
    ASSERT_TRUE(setMode(path(QStringLiteral("tree/locked")), 0555));
    EXPECT_EQ(util().utDeleteDir(path(QStringLiteral("tree"))), QString());
    EXPECT_FALSE(exists(QStringLiteral("tree")));
}

// Both the link inside the tree and the link named as the folder itself must be removed as links,
// while the folder they point to keeps its file.
TEST_F(FileOperations, DeleteDirRemovesLinksButNotWhatTheyPointTo) {
    write(QStringLiteral("outside/precious.txt"), "p");
    write(QStringLiteral("tree/a.txt"), "a");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("tree/link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("alias"))));

    EXPECT_EQ(util().utDeleteDir(path(QStringLiteral("tree"))), QString());
    EXPECT_FALSE(exists(QStringLiteral("tree")));
    EXPECT_EQ(util().utDeleteDir(path(QStringLiteral("alias"))), QString());
    EXPECT_FALSE(exists(QStringLiteral("alias")));
    EXPECT_EQ(read(QStringLiteral("outside/precious.txt")), QByteArray("p"));
}

// The empty name runs with the test folder as the working folder, so removing the current folder
// would show up. The old working folder is restored before any assertion can return early.
TEST_F(FileOperations, DeleteDirRefusesAnEmptyNameAFileAndAMissingFolder) {
    write(QStringLiteral("file.txt"), "f");
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString emptyAnswer = util().utDeleteDir(QString());
    QDir::setCurrent(cwd);
    EXPECT_TRUE(emptyAnswer.startsWith(QStringLiteral("52"))) << emptyAnswer.toStdString();
    EXPECT_TRUE(exists(QStringLiteral("file.txt")));

    // A file named as the folder answers 76, just as a missing folder does, and the file is kept.
    EXPECT_TRUE(
        util().utDeleteDir(path(QStringLiteral("file.txt"))).startsWith(QStringLiteral("76")));
    EXPECT_TRUE(exists(QStringLiteral("file.txt")));
    EXPECT_TRUE(
        util().utDeleteDir(path(QStringLiteral("missing"))).startsWith(QStringLiteral("76")));
}

// Only one level is made. An existing folder answers 58, and a missing parent answers 76 without
// being created.
TEST_F(FileOperations, MakeDirCreatesOneFolderOnly) {
    EXPECT_EQ(util().utMakeDir(path(QStringLiteral("new"))), QString());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new"))).isDir());
    EXPECT_TRUE(
        util().utMakeDir(path(QStringLiteral("new"))).startsWith(QStringLiteral("58") + kCrLf2));
    EXPECT_TRUE(util()
                    .utMakeDir(path(QStringLiteral("none/new")))
                    .startsWith(QStringLiteral("76") + kCrLf2));
    EXPECT_FALSE(exists(QStringLiteral("none")));
}

// The copy merges: the existing a.txt is overwritten, only-here.txt stays, and the hidden and
// nested files arrive. A missing target folder is created.
TEST_F(FileOperations, CopyDirCopiesEverythingAndMergesIntoAnExistingTarget) {
    write(QStringLiteral("src/a.txt"), "new a");
    write(QStringLiteral("src/.hidden"), "h");
    write(QStringLiteral("src/sub/b.txt"), "b");
    // The link target "sub/b.txt" is relative to the link's own folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/b.txt"), path(QStringLiteral("src/rel-link"))));
    write(QStringLiteral("dst/a.txt"), "old a");
    write(QStringLiteral("dst/only-here.txt"), "stays");

    EXPECT_EQ(util().utCopyDir(path(QStringLiteral("src")), path(QStringLiteral("dst"))),
              QString());
    EXPECT_EQ(read(QStringLiteral("dst/a.txt")), QByteArray("new a"));
    EXPECT_EQ(read(QStringLiteral("dst/.hidden")), QByteArray("h"));
    EXPECT_EQ(read(QStringLiteral("dst/sub/b.txt")), QByteArray("b"));
    EXPECT_EQ(read(QStringLiteral("dst/only-here.txt")), QByteArray("stays"));
    // symLinkTarget answers an absolute path. Landing on dst/sub/b.txt shows the relative link was
    // copied as it stands, not rewritten to point back into src.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("dst/rel-link"))).symLinkTarget(),
              path(QStringLiteral("dst/sub/b.txt")));

    EXPECT_EQ(util().utCopyDir(path(QStringLiteral("src")), path(QStringLiteral("fresh"))),
              QString());
    EXPECT_EQ(read(QStringLiteral("fresh/sub/b.txt")), QByteArray("b"));
}

// A target inside the source or equal to it answers 75, and src must hold only its one file
// afterwards. A missing source answers 76.
TEST_F(FileOperations, CopyDirRefusesToCopyAFolderIntoItself) {
    write(QStringLiteral("src/a.txt"), "a");
    EXPECT_TRUE(util()
                    .utCopyDir(path(QStringLiteral("src")), path(QStringLiteral("src/inner")))
                    .startsWith(QStringLiteral("75") + kCrLf2));
    EXPECT_TRUE(util()
                    .utCopyDir(path(QStringLiteral("src")), path(QStringLiteral("src")))
                    .startsWith(QStringLiteral("75")));
    EXPECT_EQ(entries(QStringLiteral("src")), QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(util()
                    .utCopyDir(path(QStringLiteral("missing")), path(QStringLiteral("x")))
                    .startsWith(QStringLiteral("76")));
}

}  // namespace
