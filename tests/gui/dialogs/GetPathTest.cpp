/*
 * Tests modUtil::GetPath against a real QFileDialog driven by NextFileDialog. Each case arms a
 * driver, calls GetPath and checks the returned folder, the selFile out-parameter and the folder
 * remembered under the purpose key in the settings store. The fixture gives each test a fresh
 * temporary work folder and points the dialog's history at a temporary configuration folder. The
 * cases cover the open and save dialogs, the order in which a start folder is chosen, the flags,
 * refused purpose keys and the raise when the utility object is gone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "FileDialogDriver.h"
#include "TestSupport.h"
#include "core/modCommonDlg.h"
#include "core/modUtilGetPath.h"

namespace {

const QString kApp = QStringLiteral("arkelo");
const QString kDir = QStringLiteral("Dir");
// Purpose key under which GetPath remembers the chosen folder.
const QString kPurpose = QStringLiteral("EXPORT_DIR");
// Put into selFile before a call so a test can tell an untouched out-parameter from one that was
// set or cleared.
const QString kUnchanged = QStringLiteral("unchanged");

class GetPath : public ::testing::Test {
protected:
    // Runs once for the whole suite; XDG_CONFIG_HOME moves the dialog's stored history into a
    // folder under the temp path.
    static void SetUpTestSuite() {
        // Qt's own dialog keeps its history in the user's configuration folder.
        const QString config = QDir::tempPath() + QStringLiteral("/arkelo-dialog-test-config");
        QDir().mkpath(config);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }

    UtilFixture f;
    QTemporaryDir work;

    [[nodiscard]] QString path(const QString& name) const {
        return work.path() + QLatin1Char('/') + name;
    }
    // Creates an empty file, making its parent folders first, and returns its full path; a failed
    // open is reported through EXPECT but the path is still returned.
    [[nodiscard]] QString makeFile(const QString& name) const {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }
    // Returns the folder with a trailing slash, the form in which GetPath answers and remembers
    // folders.
    [[nodiscard]] QString folder(const QString& name) const {
        QDir().mkpath(path(name));
        return path(name) + QLatin1Char('/');
    }
    // The marker default lets a missing key (nullopt) be told apart from a stored value, even an
    // empty one.
    std::optional<QString> remembered() {
        const QString value = f.store().GetSetting(kApp, kDir, kPurpose, QStringLiteral("<none>"));
        return value == QStringLiteral("<none>") ? std::nullopt : std::optional<QString>(value);
    }
    void remember(const QString& value) { f.store().SaveSetting(kApp, kDir, kPurpose, value); }
};

}  // namespace

// Runs the save and open dialogs once each. The default path is missing, and the dialog must show
// the given title and start name. Choosing docs/report.txt must answer docs/ with a trailing
// slash, put only report.txt into selFile and remember docs/.
TEST_F(GetPath, ChoiceAnswersItsFolderRemembersItAndNamesTheFile) {
    const QString file = makeFile(QStringLiteral("docs/report.txt"));
    for (const bool open : {true, false}) {
        QString title;
        QString shownName;
        const NextFileDialog user([&](QFileDialog& d) {
            title = d.windowTitle();
            shownName = NextFileDialog::shownFileName(d);
            NextFileDialog::choose(d, file);
        });
        QString selFile = kUnchanged;
        const QString answer = modUtil::GetPath(
            kApp, kPurpose, QStringLiteral("Pick the report"), QStringLiteral("start.txt"),
            path(QStringLiteral("missing")), 0, QString(), &selFile, 0, false, open);
        EXPECT_FALSE(user.leftOpen()) << open;
        EXPECT_EQ(title, QStringLiteral("Pick the report"));
        EXPECT_EQ(shownName, QStringLiteral("start.txt"));
        EXPECT_EQ(answer, path(QStringLiteral("docs/")));
        EXPECT_EQ(selFile, QStringLiteral("report.txt"));
        EXPECT_EQ(remembered(), path(QStringLiteral("docs/")));
        // Removes the remembered folder so the second pass does not start from the first pass's
        // choice.
        f.store().DeleteSection(kApp, kDir);
    }
}

TEST_F(GetPath, StartsInTheDefaultPathThenTheRememberedFolderThenTheRoot) {
    const QString defaultFolder = folder(QStringLiteral("default"));
    const QString defaultFile = makeFile(QStringLiteral("default/file.txt"));
    const QString rememberedFolder = folder(QStringLiteral("remembered"));
    const QString missing = path(QStringLiteral("missing"));
    struct Case {
        const char* name;
        QString defaultPath;
        std::optional<QString> stored;
        QString start;
    };
    // Each row gives the default path, the remembered value (nullopt means no key) and the folder
    // the dialog must open in. An existing default folder wins, a default file opens its folder,
    // and otherwise the remembered folder is used. The root is used when that value is absent,
    // empty or the text Error.
    const std::vector<Case> cases = {
        {"existingFolderBeatsRemembered", defaultFolder, rememberedFolder, defaultFolder},
        {"existingFileStartsInItsFolder", defaultFile, rememberedFolder, defaultFolder},
        {"missingDefaultUsesRemembered", missing, rememberedFolder, rememberedFolder},
        {"nothingKnownStartsAtTheRoot", missing, std::nullopt, QStringLiteral("/")},
        {"emptyRememberedStartsAtTheRoot", missing, QString(), QStringLiteral("/")},
        {"rememberedErrorStartsAtTheRoot", missing, QStringLiteral("Error"), QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        f.store().DeleteSection(kApp, kDir);
        if (c.stored) {
            remember(*c.stored);
        }
        QString start;
        const NextFileDialog user([&](QFileDialog& d) {
            // Read inside the action, while the dialog is still open, because the action cancels
            // it right after.
            start = d.directory().absolutePath();
            NextFileDialog::cancel(d);
        });
        QString selFile = kUnchanged;
        const QString answer = modUtil::GetPath(kApp, kPurpose, QStringLiteral("Pick"), QString(),
                                                c.defaultPath, 0, QString(), &selFile);
        // Comparing as QDir lets a trailing slash or other spelling difference in the same path
        // still match.
        EXPECT_EQ(QDir(start), QDir(c.start)) << c.name << ": " << qPrintable(start);
        // A cancel answers the default path and changes nothing.
        EXPECT_EQ(answer, c.defaultPath) << c.name;
        EXPECT_EQ(selFile, kUnchanged) << c.name;
        EXPECT_EQ(remembered(), c.stored) << c.name;
    }
}

// Without flags of its own the dialog neither validates nor asks: a save over an existing file
// asks nothing, while the save dialog's own default would ask to replace it.
TEST_F(GetPath, NoFlagsOrNegativeFlagsAskNothing) {
    const QString existing = makeFile(QStringLiteral("there.txt"));
    struct Case {
        const char* name;
        qint32 flags;
        bool asks;
    };
    // Only the OFN_OVERWRITEPROMPT row must show one box when saving over the existing file; zero
    // and negative flags leave the dialog asking nothing.
    const std::vector<Case> cases = {
        {"zero", 0, false},
        {"negative", -5, false},
        {"overwritePrompt", modCommonDlg::OFN_OVERWRITEPROMPT, true},
    };
    for (const auto& c : cases) {
        f.boxes.clear();
        const NextFileDialog user([&](QFileDialog& d) { NextFileDialog::choose(d, existing); });
        QString selFile;
        modUtil::GetPath(kApp, kPurpose, QStringLiteral("Save"), QString(), work.path(), 0,
                         QString(), &selFile, c.flags, false, false);
        EXPECT_EQ(f.boxes.size(), c.asks ? 1U : 0U) << c.name;
        // The fixture answers every box with OK, which does not allow the replacement.
        EXPECT_EQ(selFile, c.asks ? QString() : QStringLiteral("there.txt")) << c.name;
        // When the box does not allow the replacement the dialog stays open after the click, so
        // the driver rejects it and reports leftOpen.
        EXPECT_EQ(user.leftOpen(), c.asks) << c.name;
    }
}

// INSTALL_DIR, errorlog_dir and an empty purpose must each raise InvalidProcedureCall before any
// dialog appears. The stored keys, including INSTALL_DIR's own value, must stay exactly as they
// were.
TEST_F(GetPath, RefusesTheNavigatorsOwnFolderKeysWithoutShowingADialog) {
    remember(QStringLiteral("/kept/"));
    f.store().SaveSetting(kApp, kDir, QStringLiteral("INSTALL_DIR"), QStringLiteral("/opt/a/"));
    for (const QString& name :
         {QStringLiteral("INSTALL_DIR"), QStringLiteral("errorlog_dir"), QString()}) {
        const NextFileDialog user([](QFileDialog& d) { NextFileDialog::cancel(d); });
        try {
            modUtil::GetPath(kApp, name, QStringLiteral("Pick"), QString(), work.path(), 0);
            // Reached only when GetPath returns instead of raising.
            FAIL() << "accepted " << qPrintable(name);
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNum::InvalidProcedureCall);
            EXPECT_TRUE(e.description().startsWith(
                QStringLiteral("arkelo\r\nmodUtil\r\nPublic Function GetPath\r\nError # 5\r\n")))
                << e.what();
        }
        EXPECT_FALSE(user.seen()) << qPrintable(name);
    }
    // The section must still hold just the two keys stored above, in this order.
    EXPECT_EQ(f.store().GetAllSettings(kApp, kDir),
              (std::vector<platform::SettingPair>{
                  {kPurpose, QStringLiteral("/kept/")},
                  {QStringLiteral("INSTALL_DIR"), QStringLiteral("/opt/a/")}}));
}

// utGetPath on the utility object must give the same folder, file name and remembered value that
// GetPath gives for a choice in the save dialog.
TEST_F(GetPath, UtilityMemberForwardsUnchanged) {
    const QString file = makeFile(QStringLiteral("out/data.csv"));
    const NextFileDialog user([&](QFileDialog& d) { NextFileDialog::choose(d, file); });
    QString selFile;
    const QString answer = f.util().utGetPath(kApp, kPurpose, QStringLiteral("Pick"), QString(),
                                              work.path(), 0, QString(), &selFile, 0, true, false);
    EXPECT_EQ(answer, path(QStringLiteral("out/")));
    EXPECT_EQ(selFile, QStringLiteral("data.csv"));
    EXPECT_EQ(remembered(), path(QStringLiteral("out/")));
}

TEST_F(GetPath, WithoutTheUtilityObjectRaisesInItsOwnShape) {
    // With goUtil reset, GetPath must raise ObjectRequired without showing a dialog. The
    // description must start with an empty line where the application name would be.
    goUtil.reset();
    const NextFileDialog user([](QFileDialog& d) { NextFileDialog::cancel(d); });
    try {
        modUtil::GetPath(kApp, kPurpose, QStringLiteral("Pick"), QString(), work.path(), 0);
        FAIL() << "ran without the utility object";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::ObjectRequired);
        EXPECT_TRUE(
            e.description().startsWith(QStringLiteral("\r\nmodUtil\r\nPublic Function "
                                                      "GetPath\r\nError # 424\r\n")))
            << e.what();
    }
    EXPECT_FALSE(user.seen());
}
