/*
 * Exports one application's settings as a registry-editor file and checks the result three ways:
 * by parsing it back, byte for byte, and on disk. Each test fills a temporary store through the
 * fixture and calls RegistryExport::Write with a target path and a flag that allows an existing
 * file to be replaced. The file is then either parsed by ReadRegExport and compared with
 * ExpectedRegExport built from the same store, or compared with literal text encoded by asFile.
 * Other tests check the file's mode, that a failed write leaves nothing behind, the subkey order
 * given by RegistryOrder, and which hidden leftover copies a later export or RemoveLeftovers
 * deletes.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RegExportReader.h"
#include "TestSupport.h"
#include "platform/error/AppError.h"
#include "platform/posix/UniqueFd.h"
#include "platform/store/RegistryExport.h"

namespace {

namespace RegistryExport = platform::RegistryExport;

// `text` as an export holds it: UTF-16LE after a byte-order mark.
QByteArray asFile(const QString& text) {
    // The byte-order mark FF FE comes first, then each UTF-16 unit with its low byte before its
    // high byte. QString iterates UTF-16 units, so a character beyond the basic plane goes in as
    // its two surrogate units.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

const QString kApp = QStringLiteral("arkelo");
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo");

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file yields an empty array, so the comparison fails rather than the
    // test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size checks are ASSERTs, so the loops never index past the shorter list. They return from
// this helper only, and each failure message names the key path and the value's index.
void expectSame(const RegExportFile& actual, const RegExportFile& expected) {
    ASSERT_EQ(actual.keys.size(), expected.keys.size());
    for (size_t k = 0; k < expected.keys.size(); ++k) {
        EXPECT_EQ(actual.keys[k].path, expected.keys[k].path);
        ASSERT_EQ(actual.keys[k].values.size(), expected.keys[k].values.size())
            << expected.keys[k].path.toStdString();
        for (size_t v = 0; v < expected.keys[k].values.size(); ++v) {
            EXPECT_EQ(actual.keys[k].values[v], expected.keys[k].values[v])
                << expected.keys[k].path.toStdString() << " #" << v;
        }
    }
}

class RegistryExportTest : public ::testing::Test {
protected:
    // Every save goes under kApp, the one application each export in this file writes out.
    void save(const QString& section, const QString& key, const QString& value) {
        store.SaveSetting(kApp, section, key, value);
    }
    // What a reader of the written file finds, compared with the store.
    void expectFileMatchesStore(const QString& path) {
        const QByteArray bytes = readAll(path);
        QString error;
        // When the bytes do not parse, the reader's error is printed, so a broken layout shows its
        // cause.
        const auto file = ReadRegExport(bytes, &error);
        ASSERT_TRUE(file.has_value()) << error.toStdString();
        expectSame(*file, ExpectedRegExport(store, kApp, kKey));
    }
    // The bytes of an export written into the test's folder.
    QByteArray exported(const QString& keyPath = kKey) {
        const QString path = folder.filePath(QStringLiteral("check.reg"));
        // Passing true lets an existing check.reg be replaced, so repeated calls in one test each
        // read fresh bytes.
        RegistryExport::Write(store, kApp, keyPath, path, true);
        return readAll(path);
    }
    // Hidden entries are included so that dot-named temporary copies show up. Only files are
    // listed, sorted by name, so a folder must be checked separately.
    [[nodiscard]] QStringList folderEntries() const {
        return QDir(folder.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // temp is declared first because the reference is bound from temp.store, and members are built
    // in declaration order.
    TempStore temp;
    platform::SettingsStore& store = *temp.store;
    QTemporaryDir folder;
};

// Besides the round trip, this checks the key order. The root key comes first, then each section
// of kApp in case-insensitive order, whatever order the sections were saved in.
TEST_F(RegistryExportTest, EveryKindOfValueReadsBackAsStored) {
    // Sections created out of order and in mixed case; keys in an order of their own.
    save(QStringLiteral("users"), QStringLiteral("KeySet"), QStringLiteral("ann|bea"));
    save(QStringLiteral("bea_GENERAL"), QStringLiteral("z"), QStringLiteral("last"));
    save(QStringLiteral("bea_GENERAL"), QStringLiteral("a"), QStringLiteral("first"));
    save(QStringLiteral("ANN_security"), QStringLiteral("PASSWORD\u00DE\u00F1AA"),
         QStringLiteral("\u00A0\u00B6\u00D1 cipher text"));
    save(QStringLiteral("Dir"), QStringLiteral("INSTALL_DIR"), QStringLiteral("C:\\Program \"x\""));
    struct Value {
        const char* key;
        QString value;
    };
    const std::vector<Value> values = {
        {"empty", QString()},
        {"quote \" and back\\slash", QStringLiteral("\\\"\\\\\"")},
        {"crlf", QStringLiteral("line one\r\nline two")},
        {"lone lf", QStringLiteral("\n")},
        {"lone cr", QStringLiteral("a\rb")},
        {"nul", QString(QChar(0)) + QStringLiteral("x") + QChar(0)},
        {"beyond the basic plane", QStringLiteral("\U0001F512 lock")},
        {"long notes", QStringLiteral("notes\r\n").repeated(60)},
        {"blanks", QStringLiteral("  both ends  ")},
    };
    for (const auto& c : values) {
        save(QStringLiteral("MSG"), QString::fromUtf8(c.key), c.value);
    }
    // Saving and then deleting the only entry leaves a section with no values. The expected order
    // shows that it still gets its own key in the file.
    store.SaveSetting(kApp, QStringLiteral("empty section"), QStringLiteral("k"), QString());
    store.DeleteSetting(kApp, QStringLiteral("empty section"), QStringLiteral("k"));
    // Another application's sections stay out.
    store.SaveSetting(QStringLiteral("other"), QStringLiteral("MSG"), QStringLiteral("k"),
                      QStringLiteral("v"));

    const QString path = folder.filePath(QStringLiteral("all.reg"));
    RegistryExport::Write(store, kApp, kKey, path, false);
    expectFileMatchesStore(path);

    const auto file = ReadRegExport(readAll(path));
    ASSERT_TRUE(file.has_value());
    QStringList order;
    for (const RegExportKey& key : file->keys) {
        // Stripping kKey leaves an empty string for the root key and "\Section" for each subkey,
        // such as "\MSG".
        order.append(key.path.mid(kKey.size()));
    }
    EXPECT_EQ(order, (QStringList{QString(), QStringLiteral("\\ANN_security"),
                                  QStringLiteral("\\bea_GENERAL"), QStringLiteral("\\Dir"),
                                  QStringLiteral("\\empty section"), QStringLiteral("\\MSG"),
                                  QStringLiteral("\\users")}));
}

// A quote in a name is written as \" and a backslash in a value as \\. A value holding a line feed
// is written as hex(1): its UTF-16LE units plus a two-byte terminator, so "a\nb" becomes
// 61,00,0a,00,62,00,00,00. The root key appears even though it holds no values, and every key is
// followed by a blank line.
TEST_F(RegistryExportTest, TheFileHasTheRegistryEditorsLayout) {
    save(QStringLiteral("S"), QStringLiteral("k\"1"), QStringLiteral("v\\1"));
    save(QStringLiteral("S"), QStringLiteral("two"), QStringLiteral("a\nb"));
    EXPECT_EQ(exported(QStringLiteral("HKEY_CURRENT_USER\\A")),
              asFile(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_CURRENT_USER\\A]\r\n\r\n"
                                    "[HKEY_CURRENT_USER\\A\\S]\r\n"
                                    "\"k\\\"1\"=\"v\\\\1\"\r\n"
                                    "\"two\"=hex(1):61,00,0a,00,62,00,00,00\r\n\r\n")));
    EXPECT_EQ(asFile(QStringLiteral("W\u00DE")), QByteArray::fromHex("fffe5700de00"));
}

TEST_F(RegistryExportTest, AnExportOfSeveralSectionsHasExactlyTheseBytes) {
    save(QStringLiteral("zeta"), QStringLiteral("last"), QStringLiteral("\u00A0\u00B6\u00D1"));
    save(QStringLiteral("ann_SECURITY"), QStringLiteral("\u00DE\u00F1name"),
         QStringLiteral("cipher \\\"text\"\\"));
    save(QStringLiteral("ann_SECURITY"), QStringLiteral("notes"),
         QStringLiteral("one\r\ntwo\r\nthree \U0001F512 and a long line after it"));
    save(QStringLiteral("ann_SECURITY"), QStringLiteral("empty"), QString());
    save(QStringLiteral("MSG"), QStringLiteral("wide"), QStringLiteral("\u20AC \u4E2D"));
    save(QStringLiteral("MSG"), QStringLiteral("nul"), QString(QChar(0)));
    EXPECT_EQ(
        exported(),
        asFile(QStringLiteral(
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo\\ann_SECURITY]\r\n"
            "\"\u00DE\u00F1name\"=\"cipher \\\\\\\"text\\\"\\\\\"\r\n"
            "\"notes\"=hex(1):6f,00,6e,00,65,00,0d,00,0a,00,74,00,77,00,6f,00,0d,00,0a,00,74,\\\r\n"
            "  00,68,00,72,00,65,00,65,00,20,00,3d,d8,12,dd,20,00,61,00,6e,00,64,00,20,00,\\\r\n"
            "  61,00,20,00,6c,00,6f,00,6e,00,67,00,20,00,6c,00,69,00,6e,00,65,00,20,00,61,\\\r\n"
            "  00,66,00,74,00,65,00,72,00,20,00,69,00,74,00,00,00\r\n"
            "\"empty\"=\"\"\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo\\MSG]\r\n"
            "\"wide\"=\"\u20AC \u4E2D\"\r\n"
            "\"nul\"=hex(1):00,00,00,00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Arkelo\\arkelo\\zeta]\r\n"
            "\"last\"=\"\u00A0\u00B6\u00D1\"\r\n"
            "\r\n")));
}

TEST_F(RegistryExportTest, TheFileIsPrivateAndNoTemporaryFileStays) {
    save(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    const QString path = folder.filePath(QStringLiteral("x.reg"));
    // With the process mask cleared, any permission bit the file lacks must have been withheld by
    // Write itself. The old mask is restored right after the call.
    const mode_t before = ::umask(0);
    RegistryExport::Write(store, kApp, kKey, path, false);
    ::umask(before);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    // Only the target is in the folder, so no temporary copy was left beside it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("x.reg")});
}

TEST_F(RegistryExportTest, AnExistingFileIsReplacedOnlyWhenAsked) {
    save(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    const QString path = folder.filePath(QStringLiteral("old.reg"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        // The old file gets mode 0604, so the replaced file's 0600 shows that the export does not
        // carry over the old file's bits.
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadOther);
    }
    // Without permission to replace, the existing file makes Write throw AppError, and both its
    // content and the folder stay as they were.
    EXPECT_THROW(RegistryExport::Write(store, kApp, kKey, path, false), AppError);
    EXPECT_EQ(readAll(path), QByteArray("keep me"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("old.reg")});

    RegistryExport::Write(store, kApp, kKey, path, true);
    expectFileMatchesStore(path);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("old.reg")});
}

TEST_F(RegistryExportTest, AFailedWriteLeavesNothingBehind) {
    save(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    const QString missing = folder.filePath(QStringLiteral("no such folder/x.reg"));
    EXPECT_THROW(RegistryExport::Write(store, kApp, kKey, missing, false), AppError);

    const QString locked = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // The owner may read and enter the folder but cannot create files in it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Skipped for root, whose writes these permission bits do not stop.
    if (::geteuid() != 0) {
        EXPECT_THROW(
            RegistryExport::Write(store, kApp, kKey, locked + QStringLiteral("/x.reg"), false),
            AppError);
        EXPECT_TRUE(QDir(locked).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // Write permission is given back so the temporary folder can delete this subfolder.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(RegistryExportTest, SectionsComeInTheRegistryEditorsOrder) {
    // Each pair: the first comes before the second, as the registry editor lists subkeys.
    struct Case {
        QString first;
        QString second;
        const char* why;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("bobby_SECURITY"), QStringLiteral("bob_FORM_POSN"),
         "\"_\" after the capitals"},
        {QStringLiteral("Zed"), QStringLiteral("_under"), "\"_\" after \"Z\""},
        {QStringLiteral("zed"), QStringLiteral("^caret"), "\"^\" after a small letter too"},
        {QStringLiteral("ann"), QStringLiteral("Bea"), "letter case ignored"},
        {QStringLiteral("9lives"), QStringLiteral("alpha"), "digits before letters"},
        {QStringLiteral("ab"), QStringLiteral("abc"), "a prefix first"},
        {QStringLiteral("\u00E9t\u00E9"), QStringLiteral("\u00DFtra\u00DFe"),
         "\"\u00E9\" upper-cased is below \"\u00DF\", which has no capital of its own"},
        {QStringLiteral("\U0001F512 lock"), QStringLiteral("\uFF41 wide"),
         "by UTF-16 unit: a surrogate below a wide letter's capital"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each pair is checked both ways, so the first must come strictly before the second.
        EXPECT_TRUE(RegistryExport::RegistryOrder(c.first, c.second));
        EXPECT_FALSE(RegistryExport::RegistryOrder(c.second, c.first));
    }
    // Names equal once upper-cased are not ordered: "Mixed" is not before "mIXED".
    EXPECT_FALSE(RegistryExport::RegistryOrder(QStringLiteral("Mixed"), QStringLiteral("mIXED")));

    // Written into the store in the opposite order; the file lists them as the pairs say.
    for (auto c = cases.rbegin(); c != cases.rend(); ++c) {
        save(c->second, QStringLiteral("k"), QStringLiteral("v"));
        save(c->first, QStringLiteral("k"), QStringLiteral("v"));
    }
    const auto file = ReadRegExport(exported());
    ASSERT_TRUE(file.has_value());
    QStringList order;
    for (const RegExportKey& key : file->keys) {
        // The extra character skips the backslash after kKey, leaving bare section names as the
        // cases hold them.
        order.append(key.path.mid(kKey.size() + 1));
    }
    for (const Case& c : cases) {
        EXPECT_LT(order.indexOf(c.first), order.indexOf(c.second)) << c.why;
    }
}

// What an export that was killed before its rename leaves, and the files that only look alike.
class ExportLeftovers : public RegistryExportTest {
protected:
    // The mode is set with chmod after writing, so the process mask cannot change it.
    QString plant(const QString& name, mode_t mode = 0600) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("every secret");
        file.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
};

// Only the two files planted with a leading dot, a ".reg." part, a six-character ending and mode
// 0600 are deleted. Each look-alike differs from them in one of these ways, or is a link, a folder
// or a locked file, and stays.
TEST_F(ExportLeftovers, OurHiddenCopiesGoAtTheNextExportAndTheLookAlikesStay) {
    save(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    plant(QStringLiteral(".old.reg.AbCdEf"));
    plant(QStringLiteral(".all $(users).reg.xYz012"));
    // Not ours: another mode, other names, a link and a folder of such a name.
    plant(QStringLiteral(".shared.reg.QwErTy"), 0644);
    plant(QStringLiteral(".short.reg.AbCdE"));
    plant(QStringLiteral("plain.reg.AbCdEf"));
    plant(QStringLiteral(".notes.txt.AbCdEf"));
    plant(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("target")),
                            folder.filePath(QStringLiteral(".link.reg.AbCdEf"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".dir.reg.AbCdEf")));
    // An export under way in another program holds its copy locked.
    const QString busy = plant(QStringLiteral(".busy.reg.LmNoPq"));
    const platform::UniqueFd holder(::open(QFile::encodeName(busy).constData(), O_RDONLY));
    // LOCK_NB makes the test fail at once if the exclusive lock cannot be taken, instead of
    // waiting.
    ASSERT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);

    RegistryExport::Write(store, kApp, kKey, folder.filePath(QStringLiteral("new.reg")), false);
    EXPECT_EQ(
        folderEntries(),
        (QStringList{QStringLiteral(".busy.reg.LmNoPq"), QStringLiteral(".link.reg.AbCdEf"),
                     QStringLiteral(".notes.txt.AbCdEf"), QStringLiteral(".shared.reg.QwErTy"),
                     QStringLiteral(".short.reg.AbCdE"), QStringLiteral("new.reg"),
                     QStringLiteral("plain.reg.AbCdEf"), QStringLiteral("target")}));
    // A folder never shows in folderEntries, so its survival is checked here.
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral(".dir.reg.AbCdEf"))).isDir());

    // Once the other export is over, the look at the start takes its copy too.
    ::flock(holder.get(), LOCK_UN);
    // With the lock released, RemoveLeftovers alone deletes the busy copy, while the finished
    // new.reg stays.
    RegistryExport::RemoveLeftovers(folder.path());
    EXPECT_FALSE(QFileInfo::exists(busy));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("new.reg"))));
}

}  // namespace
