/*
 * Exercises the clsUtil file-data helpers reached through UtilFixture: existence checks,
 * whole-file reads and saves, the error number and heading raised on failure, file modes, locked
 * reads and saves, and path splitting. Each test gets a fresh QTemporaryDir from the FileData
 * fixture and builds names in it with path(). Files are seeded and checked with raw QFile helpers,
 * so the code under test is never used to verify itself. OtherHolder stands in for a second
 * program: a failed lock() shows the file is held, and a successful one shows it is free.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Fatal ASSERT macros inside a helper return only from the helper, not from the calling test,
// which is why it returns void. Truncate makes the new bytes replace any longer old content.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A failed open answers a marker rather than an empty array, so a missing file never compares
// equal to expected empty content.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits: a regular file reported as 0100600 gives 0600. It answers 0 when stat fails, and stat
// follows links.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0U;
}

// What another program holding the file does: an exclusive lock on its own open file.
class OtherHolder {
public:
    // fd_ stays negative when the open fails, and lock() then answers false instead of calling
    // flock.
    explicit OtherHolder(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    // Closing the descriptor drops any flock taken through it, so the lock lasts exactly as long
    // as the object's scope.
    ~OtherHolder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would let two destructors close the same descriptor.
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;
    // LOCK_NB makes flock fail at once instead of waiting, so a held file gives false rather than
    // hanging the test. flock locks belong to the open file description, so this conflicts with a
    // lock taken through any other open of the same file, even in this process.
    bool lock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

class FileData : public ::testing::Test {
protected:
    [[nodiscard]] QString path(const QString& name) const {
        return dir.path() + QLatin1Char('/') + name;
    }

    UtilFixture fixture;
    QTemporaryDir dir;
};

// The empty name is false whichever way dirOnly is set. dirOnly true matches only folders and
// false only files, so a folder with false and a file with true both give false.
TEST_F(FileData, FileExistsTellsFilesFromFoldersAndNeverMatchesAnEmptyName) {
    writeBytes(path(QStringLiteral("file.txt")), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    struct Case {
        QString path;
        bool dirOnly;
        bool expected;
    };
    const std::vector<Case> cases = {
        {QString(), false, false},
        {QString(), true, false},
        {path(QStringLiteral("file.txt")), false, true},
        {path(QStringLiteral("file.txt")), true, false},
        {path(QStringLiteral("folder")), false, false},
        {path(QStringLiteral("folder")), true, true},
        {path(QStringLiteral("missing")), false, false},
        {path(QStringLiteral("missing")), true, false},
    };
    // The streamed name and flag identify which table row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(fixture.util().utFileExists(c.path, c.dirOnly), c.expected)
            << c.path.toStdString() << " dirOnly=" << c.dirOnly;
    }
}

// The CRLF pairs and the blank line come back unchanged, so the read neither splits lines nor
// converts line endings. An empty file must compare equal to an empty QString.
TEST_F(FileData, ReadGivesTheWholeContentAndAnEmptyFileGivesNothing) {
    writeBytes(path(QStringLiteral("data.txt")), "first\r\nsecond\r\n\r\nlast");
    writeBytes(path(QStringLiteral("empty.txt")), "");
    EXPECT_EQ(fixture.util().utGetFileData(path(QStringLiteral("data.txt"))),
              QStringLiteral("first\r\nsecond\r\n\r\nlast"));
    EXPECT_EQ(fixture.util().utGetFileData(path(QStringLiteral("empty.txt"))), QString());
}

// The expected bytes are text.toLocal8Bit(), so the save encodes with the local 8-bit codec, and
// the read must decode the same way for the non-ASCII letters to round-trip.
TEST_F(FileData, SavedTextIsEightBitAndReadsBackTheSame) {
    const QString text = QStringLiteral("Gr\u00fc\u00dfe, caf\u00e9");
    fixture.util().utSaveFileData(path(QStringLiteral("text.txt")), text);
    EXPECT_EQ(readBytes(path(QStringLiteral("text.txt"))), text.toLocal8Bit());
    EXPECT_EQ(fixture.util().utGetFileData(path(QStringLiteral("text.txt"))), text);
}

// Each row pairs a failing path with the number the re-raised AppError must carry: a missing file,
// missing parent folders, a folder where a file is expected, and an empty name.
TEST_F(FileData, ReadErrorsAreReRaisedWithTheirNumberUnderTheMembersHeading) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    struct Case {
        QString path;
        qint32 number;
    };
    const std::vector<Case> cases = {
        {path(QStringLiteral("missing.txt")), ErrNum::FileNotFound},
        {path(QStringLiteral("no/such/folder/file.txt")), ErrNum::PathNotFound},
        {path(QStringLiteral("folder")), ErrNum::PathFileAccessError},
        {QString(), ErrNum::BadFileNameOrNumber},
    };
    for (const Case& c : cases) {
        try {
            fixture.util().utGetFileData(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
            // The heading names the class and the function, and the description must also contain
            // the failing path.
            EXPECT_TRUE(e.description().startsWith(
                QStringLiteral("\r\narkelo.clsUtil: Error in Public Function utGetFileData:  "
                               "Desc: ")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
        }
    }
}

// 1000 bytes of 'x' replaced by "short" and the "\r\n" delimiter must leave exactly 7 bytes, so
// the save truncates instead of overwriting in place.
TEST_F(FileData, SavingOverALongerFileLeavesExactlyTheNewTextAndDelimiter) {
    const QString file = path(QStringLiteral("data.txt"));
    writeBytes(file, QByteArray(1000, 'x'));
    fixture.util().utSaveFileData(file, QStringLiteral("short"), QStringLiteral("\r\n"));
    EXPECT_EQ(readBytes(file), QByteArray("short\r\n"));
}

// A file the save creates must come out 0600. An existing file set to 0644 must still be 0644
// after being rewritten, so the save must not recreate it with new permissions.
TEST_F(FileData, ANewFileIsPrivateAndAnExistingFileKeepsItsMode) {
    const QString fresh = path(QStringLiteral("fresh.txt"));
    fixture.util().utSaveFileData(fresh, QStringLiteral("secret"));
    EXPECT_EQ(modeOf(fresh), 0600U);

    const QString shared = path(QStringLiteral("shared.txt"));
    writeBytes(shared, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0644), 0);
    fixture.util().utSaveFileData(shared, QStringLiteral("new"));
    EXPECT_EQ(modeOf(shared), 0644U);
}

// Here the heading reads "Public Sub", where the read errors above read "Public Function".
TEST_F(FileData, SavingIntoAMissingFolderRaisesPathNotFound) {
    try {
        fixture.util().utSaveFileData(path(QStringLiteral("none/file.txt")), QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::PathNotFound);
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("\r\narkelo.clsUtil: Error in Public Sub utSaveFileData:  Desc: ")));
    }
}

// The true argument asks for a locked read. Afterwards another holder's non-blocking lock must
// fail, and utActiveFile must report the file in use.
TEST_F(FileData, ALockedReadHoldsTheFileUntilTheObjectIsReleased) {
    const QString file = path(QStringLiteral("held.txt"));
    writeBytes(file, "content");
    EXPECT_EQ(fixture.util().utGetFileData(file, true), QStringLiteral("content"));
    {
        // The inner scope closes this holder before the next step; its failed attempt leaves
        // nothing locked.
        OtherHolder other(file);
        EXPECT_FALSE(other.lock());
    }
    // tries is passed by reference and changed by the call; the count itself is checked in another
    // test.
    qint32 tries = 0;
    EXPECT_TRUE(fixture.util().utActiveFile(file, tries));

    // Only after goUtil is reset must the file be free again, so the hold lasts as long as that
    // object.
    goUtil.reset();
    OtherHolder other(file);
    EXPECT_TRUE(other.lock());
}

TEST_F(FileData, ALockedSaveHoldsTheFileUntilTheObjectIsReleased) {
    const QString file = path(QStringLiteral("held.txt"));
    // The empty delimiter appends nothing, as the read-back of exactly "content" shows. The final
    // true asks for a locked save.
    fixture.util().utSaveFileData(file, QStringLiteral("content"), QString(), true);
    EXPECT_EQ(readBytes(file), QByteArray("content"));
    {
        OtherHolder other(file);
        EXPECT_FALSE(other.lock());
    }
    goUtil.reset();
    OtherHolder other(file);
    EXPECT_TRUE(other.lock());
}

// The other holder locks first. Both the locked read and the locked save must then raise
// PermissionDenied, and the refused save must not have truncated the file.
TEST_F(FileData, AFileHeldByAnotherProgramIsNeitherReadLockedNorEmptied) {
    const QString file = path(QStringLiteral("theirs.txt"));
    writeBytes(file, "their content");
    OtherHolder other(file);
    ASSERT_TRUE(other.lock());

    try {
        fixture.util().utGetFileData(file, true);
        ADD_FAILURE() << "locked read succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::PermissionDenied);
    }
    try {
        fixture.util().utSaveFileData(file, QStringLiteral("mine"), QString(), true);
        ADD_FAILURE() << "locked save succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::PermissionDenied);
    }
    EXPECT_EQ(readBytes(file), QByteArray("their content"));
    // An unlocked read still works, as it did for readers that did not ask to deny others.
    EXPECT_EQ(fixture.util().utGetFileData(file), QStringLiteral("their content"));
}

// tries rises by one on each call: 5 becomes 6, 7 and then 8. A missing file also counts as in
// use.
TEST_F(FileData, ActiveFileCountsEachTryAndTellsWhetherTheFileIsInUse) {
    const QString free = path(QStringLiteral("free.txt"));
    const QString held = path(QStringLiteral("held.txt"));
    writeBytes(free, "a");
    writeBytes(held, "b");
    OtherHolder other(held);
    ASSERT_TRUE(other.lock());

    qint32 tries = 5;
    EXPECT_FALSE(fixture.util().utActiveFile(free, tries));
    EXPECT_EQ(tries, 6);
    EXPECT_TRUE(fixture.util().utActiveFile(held, tries));
    EXPECT_EQ(tries, 7);
    EXPECT_TRUE(fixture.util().utActiveFile(path(QStringLiteral("missing.txt")), tries));
    EXPECT_EQ(tries, 8);
    // Checking a free file does not leave it held.
    EXPECT_FALSE(fixture.util().utActiveFile(free, tries));
}

// The split is at the last '/', and the folder keeps that slash. No slash gives an empty folder, a
// trailing slash gives an empty name, "/notes" gives "/" and "notes", and a dot in the folder name
// plays no part.
TEST_F(FileData, PathAndNameSplitAtTheLastSlash) {
    struct Case {
        QString full;
        QString folder;
        QString name;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("/home/ann/notes.txt"), QStringLiteral("/home/ann/"),
         QStringLiteral("notes.txt")},
        {QStringLiteral("notes.txt"), QString(), QStringLiteral("notes.txt")},
        {QStringLiteral("/home/ann/"), QStringLiteral("/home/ann/"), QString()},
        {QStringLiteral("/notes"), QStringLiteral("/"), QStringLiteral("notes")},
        {QStringLiteral("a.b/c"), QStringLiteral("a.b/"), QStringLiteral("c")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixture.util().utGetFilePath(c.full), c.folder) << c.full.toStdString();
        EXPECT_EQ(fixture.util().utGetFileName(c.full), c.name) << c.full.toStdString();
    }
}

}  // namespace
