/*
 * Tests SettingsStore opened with OpenMode::ReadOnly. Opening a missing file throws AppError and
 * creates neither the file nor its folders. A reader sees values that a separate writer store
 * saves to the same file later, and throws on writes. A file without the schema opens, but fails
 * at its first read.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/error/AppError.h"
#include "platform/store/SettingsStore.h"

namespace {

using OpenMode = platform::SettingsStore::OpenMode;

const QString kApp = QStringLiteral("app");
const QString kSection = QStringLiteral("section");

}  // namespace

TEST(ReadOnlyStore, AMissingStoreRaisesAndNothingIsCreated) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paths = {
        dir.path() + QStringLiteral("/missing.sqlite"),
        dir.path() + QStringLiteral("/missing/folders/store.sqlite"),
    };
    for (const QString& path : paths) {
        // Both paths must throw, the one whose folders do not exist as well as the plain missing
        // file, and the temporary folder must still be empty afterwards.
        EXPECT_THROW(platform::SettingsStore(path, OpenMode::ReadOnly), AppError)
            << qPrintable(path);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ReadOnlyStore, ReadsWhatAnotherConnectionWroteAndRefusesWrites) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/store.sqlite");
    platform::SettingsStore writer(path);
    writer.SaveSetting(kApp, kSection, QStringLiteral("Key"), QStringLiteral("first"));

    platform::SettingsStore reader(path, OpenMode::ReadOnly);
    EXPECT_EQ(reader.GetSetting(kApp, kSection, QStringLiteral("KEY")), QStringLiteral("first"));
    // The reader caches nothing: the writer's second save is visible at the reader's next read.
    writer.SaveSetting(kApp, kSection, QStringLiteral("Key"), QStringLiteral("second"));
    EXPECT_EQ(reader.GetSetting(kApp, kSection, QStringLiteral("Key")), QStringLiteral("second"));

    // Both kinds of write throw, and the writer still reads "second", so the refused calls changed
    // nothing.
    EXPECT_THROW(reader.SaveSetting(kApp, kSection, QStringLiteral("Key"), QStringLiteral("x")),
                 AppError);
    EXPECT_THROW(reader.DeleteSection(kApp, kSection), AppError);
    EXPECT_EQ(writer.GetSetting(kApp, kSection, QStringLiteral("Key")), QStringLiteral("second"));
}

TEST(ReadOnlyStore, AFileWithoutTheSchemaFailsAtItsFirstRead) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/empty.sqlite");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Opening an empty file succeeds; the failure comes only at the read. The size staying at 0
    // shows that read-only mode never writes the schema.
    const platform::SettingsStore reader(path, OpenMode::ReadOnly);
    EXPECT_THROW(reader.GetSetting(kApp, kSection, QStringLiteral("Key")), AppError);
    EXPECT_EQ(QFileInfo(path).size(), 0);
}
