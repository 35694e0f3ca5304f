/*
 * Tests the administration screen's Export All and Delete All buttons. Each test starts with the
 * administrator ann, a plain user bea and a two-line note holding quotes and a backslash, then
 * opens the screen. An export answers Yes to the question, types a name into the input box and may
 * queue later answers. The resulting .reg file is parsed and compared key by key with the export
 * expected from the store, and must be readable only by its owner. Delete All needs a Yes and the
 * administrator's current password, and then shuts the program down.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>

#include <optional>

#include <sys/stat.h>

#include "AdminTestSupport.h"
#include "RegExportReader.h"
#include "UsersTestSupport.h"
#include "platform/store/SettingsStore.h"

namespace {

using platform::MsgAnswer;

// Every exported key's path is compared under this registry path.
const QString kKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo");
const QString kExported = QStringLiteral("All Users and Password Accounts have been Exported!");

class AdminWholeStoreTest : public AdminTest {
protected:
    explicit AdminWholeStoreTest(bool pbInstalled = false) : AdminTest(pbInstalled) {}
    // bea gets no IS_ADMIN entry; the note's CR LF, quotes and backslash put the export's quoting
    // to the test.
    void SetUp() override {
        createUser(QStringLiteral("bea"), QStringLiteral("pw-bea"));
        temp.store->SaveSetting(kAdminApp, QStringLiteral("MSG"), QStringLiteral("NOTE"),
                                QStringLiteral("two\r\nlines \"quoted\" C:\\dir"));
        open();
    }
    // Export ALL, answering the question Yes and the file name box with `name`.
    void exportAs(const QString& name, std::initializer_list<MsgAnswer> later = {}) {
        // The first answer goes to the export question; answers in later go to boxes shown after
        // the name is typed, such as a replace question.
        answer({MsgAnswer::Yes});
        answer(later);
        // The script lives only until the click returns, so it serves only this click's input box.
        const InputBoxScript script({typeAndOk(name)});
        click("cmdExportAll");
    }
    void deleteAllWith(const std::optional<QString>& password, MsgAnswer first = MsgAnswer::Yes) {
        answer({first});
        // With no password given, the box is cancelled instead of typed into.
        const InputBoxScript script({password ? typeAndOk(*password) : cancelBox()});
        click("cmdDelAll");
    }
    [[nodiscard]] QString inFolder(const QString& name) const {
        return appDir.path() + QLatin1Char('/') + name;
    }
    [[nodiscard]] QStringList folderFiles() const {
        // Hidden entries are listed as well, so a stray hidden file left by the export would show;
        // directories are not listed.
        return QDir(appDir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    [[nodiscard]] static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Checks the parse first, then key counts, so the indexed loop stays in range; keys must match
    // in order, path and values.
    void expectCompleteExport(const QString& path) {
        QString error;
        const auto file = ReadRegExport(readAll(path), &error);
        ASSERT_TRUE(file.has_value()) << error.toStdString();
        const RegExportFile expected = ExpectedRegExport(*temp.store, kAdminApp, kKeyPath);
        ASSERT_EQ(file->keys.size(), expected.keys.size());
        for (size_t k = 0; k < expected.keys.size(); ++k) {
            EXPECT_EQ(file->keys[k].path, expected.keys[k].path);
            EXPECT_EQ(file->keys[k].values, expected.keys[k].values);
        }
        // The permission bits must be 0600, read and write for the owner only.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600U);
    }
};

// Not installed, so the file goes into the program folder and that folder is what the shell is
// asked to open.
TEST_F(AdminWholeStoreTest, ExportWritesTheWholeStoreAndOpensTheFolder) {
    exportAs(QStringLiteral("all users"));
    const QString path = inFolder(QStringLiteral("all users.reg"));
    expectCompleteExport(path);
    EXPECT_EQ(prompts().last(), kExported);
    EXPECT_EQ(opened, QStringList{appDir.path()});
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("all users.reg")});
    // The question keeps its words.
    EXPECT_TRUE(prompts().first().contains(
        QStringLiteral("will be exported to an encrypted Registry Export file.")));
}

// Each typed name becomes the file name with its double quotes and colons removed and everything
// else kept literally; " c:d " gives " cd .reg". Command-like text is never run, so no pwned file
// appears in the current folder.
TEST_F(AdminWholeStoreTest, ATypedNameIsAFileNameAndNothingElse) {
    struct Case {
        const char* typed;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"a\"$(touch pwned)\"", "a$(touch pwned).reg"},
        {"`touch pwned`", "`touch pwned`.reg"},
        {"100% & %PATH%", "100% & %PATH%.reg"},
        {"x; touch pwned", "x; touch pwned.reg"},
        {" c:d ", " cd .reg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing the recorded boxes keeps each round's prompts separate.
        boxes.clear();
        exportAs(QString::fromUtf8(c.typed));
        expectCompleteExport(inFolder(QString::fromUtf8(c.file)));
        EXPECT_EQ(prompts().last(), kExported);
        // Each file is removed so that the final check expects an empty folder.
        QFile::remove(inFolder(QString::fromUtf8(c.file)));
    }
    EXPECT_EQ(folderFiles(), QStringList());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

// The first round answers No to the replace question: the bytes stay, no success box is shown and
// nothing is opened. The second round answers Yes and the file is replaced.
TEST_F(AdminWholeStoreTest, AnExistingFileIsReplacedOnlyAfterAYes) {
    const QString path = inFolder(QStringLiteral("old.reg"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("keep me");
    }
    exportAs(QStringLiteral("old"), {MsgAnswer::No});
    EXPECT_EQ(readAll(path), QByteArray("keep me"));
    EXPECT_FALSE(prompts().contains(kExported));
    EXPECT_TRUE(opened.isEmpty());

    exportAs(QStringLiteral("old"), {MsgAnswer::Yes});
    expectCompleteExport(path);
    EXPECT_EQ(prompts().last(), kExported);
}

// A directory named taken.reg makes the write fail; the Yes is queued for a replace question, and
// folderFiles ignores the directory.
TEST_F(AdminWholeStoreTest, AFailedExportSaysSoAndReportsNoSuccess) {
    // A folder holds the name: nothing can be written there.
    ASSERT_TRUE(QDir(appDir.path()).mkdir(QStringLiteral("taken.reg")));
    exportAs(QStringLiteral("taken"), {MsgAnswer::Yes});
    EXPECT_TRUE(prompts().last().startsWith(QStringLiteral("The Export failed!")));
    EXPECT_FALSE(prompts().contains(kExported));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(folderFiles(), QStringList());
}

// Names made only of blanks, or only of characters that cleaning removes, are refused with Invalid
// File Name!, and nothing is written or opened.
TEST_F(AdminWholeStoreTest, NamesLeftEmptyByCleaningAreRefused) {
    for (const char* typed : {"   ", "\\/:*?<>|"}) {
        SCOPED_TRACE(typed);
        exportAs(QString::fromLatin1(typed));
        EXPECT_EQ(prompts().last(), QStringLiteral("Invalid File Name!"));
    }
    EXPECT_EQ(folderFiles(), QStringList());
    EXPECT_TRUE(opened.isEmpty());
}

// Every refused case leaves the stored data, the tray's delete flag and the loaded screen as they
// were. No to the question, or a cancelled password box, ends on DELETE ALL!. A password differing
// in case or by a trailing blank ends on Oops!, so the comparison is exact.
TEST_F(AdminWholeStoreTest, DeleteAllNeedsTheRightPassword) {
    const QStringList before = storedData();
    struct Case {
        std::optional<QString> password;
        MsgAnswer first;
        const char* lastTitle;
    };
    for (const Case& c : {Case{QStringLiteral("pw-ann"), MsgAnswer::No, "DELETE ALL!"},
                          Case{std::nullopt, MsgAnswer::Yes, "DELETE ALL!"},
                          Case{QStringLiteral("PW-ANN"), MsgAnswer::Yes, "Oops!"},
                          Case{QStringLiteral("pw-ann "), MsgAnswer::Yes, "Oops!"}}) {
        SCOPED_TRACE(c.password.value_or(QStringLiteral("<cancelled>")).toStdString());
        deleteAllWith(c.password, c.first);
        EXPECT_EQ(titles().last(), QString::fromLatin1(c.lastTitle));
        EXPECT_EQ(storedData(), before);
        EXPECT_FALSE((*tray)->deleteAll);
        EXPECT_TRUE(admin.IsLoaded());
    }

    // The exact password makes the tray delete all and shut down, and the screen unloads.
    deleteAllWith(QStringLiteral("pw-ann"));
    EXPECT_EQ(
        prompts().last(),
        QStringLiteral("All Users and Password Accounts have been Deleted!\r\n\r\narkelo will "
                       "now exit!"));
    EXPECT_TRUE((*tray)->deleteAll);
    EXPECT_TRUE((*tray)->shutDown);
    EXPECT_FALSE(admin.IsLoaded());
    // Only the placement saved on the way out is left, for the shutdown's second deletion.
    for (const QString& section : temp.store->GetAllSections(kAdminApp)) {
        EXPECT_TRUE(section.endsWith(QStringLiteral("_FORM_POSN"))) << section.toStdString();
    }
}

// After toolbar button 5, a new password, Save and OK, the screen is opened again. Delete All then
// refuses the old password and accepts only the new one.
TEST_F(AdminWholeStoreTest, DeleteAllChecksThePasswordTheAdministratorGaveOnThisScreen) {
    const QString pick = QStringLiteral("ann");
    pickRow(pick);
    Q_EMIT toolbar().ButtonClick(5);
    box("txtPassword").setText(QStringLiteral("n3w-ann"));
    click("cmdSave");
    click("cmdOK");
    open();
    deleteAllWith(QStringLiteral("pw-ann"));
    EXPECT_EQ(titles().last(), QStringLiteral("Oops!"));
    deleteAllWith(QStringLiteral("n3w-ann"));
    EXPECT_TRUE((*tray)->deleteAll);
}

TEST_F(AdminWholeStoreTest, OnlyTheAdministratorDeletesOrExports) {
    // bea is logged on now; both buttons answer Admin User Only! and change neither the store nor
    // the folder.
    logOn(QStringLiteral("bea"), QStringLiteral("pw-bea"));
    const QStringList before = storedData();
    click("cmdDelAll");
    click("cmdExportAll");
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Admin User Only!"),
                                     QStringLiteral("Admin User Only!")}));
    EXPECT_EQ(storedData(), before);
    EXPECT_EQ(folderFiles(), QStringList());
    EXPECT_FALSE((*tray)->deleteAll);
}

// Runs the same set-up with the installed flag, so files go under dataHome/arkelo.
class InstalledAdminWholeStoreTest : public AdminWholeStoreTest {
protected:
    InstalledAdminWholeStoreTest() : AdminWholeStoreTest(true) {}
};

// The question ends with CR LF and the target folder. The file is written there and that folder is
// opened, while the program folder stays empty. The created folder's mode, special bits included,
// is exactly 0700.
TEST_F(InstalledAdminWholeStoreTest, AnInstalledProgramExportsIntoTheUsersDataFolder) {
    const QString folder = dataHome.path() + QStringLiteral("/arkelo");
    exportAs(QStringLiteral("all users"));
    expectCompleteExport(folder + QStringLiteral("/all users.reg"));
    // The question names the folder the file goes to, and that folder is opened.
    EXPECT_TRUE(prompts().first().endsWith(QStringLiteral("\r\n") + folder))
        << prompts().first().toStdString();
    EXPECT_EQ(opened, QStringList{folder});
    EXPECT_EQ(folderFiles(), QStringList());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700U);
}

}  // namespace
