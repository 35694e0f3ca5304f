/*
 * Runs modCommonDlg::ShowOpen and ShowSave against Qt's QFileDialog, acting as the user through
 * NextFileDialog, which each test gives a callback that reads the dialog and then chooses a file
 * or cancels. Questions the program asks go through ScriptedBoxes, which answers them from a queue
 * and keeps each request for checks. Each test gets a fresh temporary folder that inWork() sets as
 * the start folder, and before any test the suite points Qt's configuration folder at a temporary
 * one. The tests check the SelectedFile fields, what the dialog shows, which questions the flags
 * bring, where the dialog is placed, and odd owners and folders.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "FileDialogDriver.h"
#include "core/modCommonDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"

namespace {

using modCommonDlg::DialogDescription;
using modCommonDlg::SelectedFile;

// Answers the program's message boxes from a script and records them.
class ScriptedBoxes {
public:
    explicit ScriptedBoxes(std::deque<platform::MsgAnswer> answers = {})
        : answers_(std::move(answers)), responder_([this](const platform::MessageBoxRequest& r) {
              boxes.push_back(r);
              if (answers_.empty()) {
                  return platform::MsgAnswer::Cancel;
              }
              const platform::MsgAnswer answer = answers_.front();
              answers_.pop_front();
              return answer;
          }) {}
    std::vector<platform::MessageBoxRequest> boxes;

private:
    std::deque<platform::MsgAnswer> answers_;
    // Declared after boxes and answers_, so both exist before the responder's lambda can run, and
    // both outlive it on destruction.
    platform::ScopedMessageBoxResponder responder_;
};

class CommonDialog : public ::testing::Test {
protected:
    // Runs once before the suite's tests, so before any dialog is created.
    static void SetUpTestSuite() { keepQtDialogSettingsOutOfHome(); }

    // A fresh folder for each test, since gtest builds the fixture anew per test; it is removed
    // with the fixture.
    QTemporaryDir work;

    [[nodiscard]] QString path(const QString& name) const {
        return work.path() + QLatin1Char('/') + name;
    }
    [[nodiscard]] QString makeFile(const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Leaves an empty file and returns its full path; the QFile closes when it goes out of
        // scope.
        return file.fileName();
    }
    [[nodiscard]] DialogDescription inWork(qint32 flags = 0) const {
        DialogDescription description;
        description.initialDir = work.path();
        description.flags = flags;
        return description;
    }

private:
    // Qt's own dialog keeps its history in the user's configuration folder.
    static void keepQtDialogSettingsOutOfHome() {
        const QString config = QDir::tempPath() + QStringLiteral("/arkelo-dialog-test-config");
        QDir().mkpath(config);
        // Points XDG_CONFIG_HOME at the temporary folder made above, so configuration Qt writes
        // afterwards lands there rather than under the user's home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }
};

QPoint centreOf(const QRect& r) {
    // Integer halves, so an odd size rounds down; expectNear allows one pixel of such rounding on
    // each axis.
    return {r.left() + r.width() / 2, r.top() + r.height() / 2};
}

void expectNear(const QPoint& actual, const QPoint& expected, const char* what) {
    EXPECT_LE(std::abs(actual.x() - expected.x()), 1) << what << " x " << actual.x();
    EXPECT_LE(std::abs(actual.y() - expected.y()), 1) << what << " y " << actual.y();
}

}  // namespace

TEST_F(CommonDialog, ChosenFileGivesItsNameAndFolder) {
    const QString file = makeFile(QStringLiteral("notes.txt"));
    for (const bool save : {false, true}) {
        bool openMode = false;
        const NextFileDialog user([&](QFileDialog& d) {
            openMode = d.acceptMode() == QFileDialog::AcceptOpen;
            NextFileDialog::choose(d, file);
        });
        // Yes answers the replace question that saving over the existing notes.txt asks; opening
        // it asks nothing, so the answer then goes unused.
        const ScriptedBoxes boxes({platform::MsgAnswer::Yes});
        const SelectedFile chosen = save ? modCommonDlg::ShowSave(inWork(), 0, false)
                                         : modCommonDlg::ShowOpen(inWork(), 0, false);
        EXPECT_EQ(openMode, !save);
        EXPECT_FALSE(user.leftOpen());
        EXPECT_EQ(chosen.nFilesSelected, 1);
        EXPECT_EQ(chosen.sFiles, QStringList{QStringLiteral("notes.txt")});
        // The folder ends with a slash and sFiles holds only the name, so the two joined give the
        // full path.
        EXPECT_EQ(chosen.sLastDirectory, work.path() + QLatin1Char('/'));
        EXPECT_FALSE(chosen.bCanceled);
    }
}

TEST_F(CommonDialog, CancelGivesNothing) {
    for (const bool save : {false, true}) {
        const NextFileDialog user([](QFileDialog& d) { NextFileDialog::cancel(d); });
        const SelectedFile chosen = save ? modCommonDlg::ShowSave(inWork(), 0, false)
                                         : modCommonDlg::ShowOpen(inWork(), 0, false);
        EXPECT_TRUE(user.seen());
        EXPECT_EQ(chosen.nFilesSelected, 0);
        EXPECT_TRUE(chosen.sFiles.isEmpty());
        EXPECT_TRUE(chosen.sLastDirectory.isEmpty());
        EXPECT_TRUE(chosen.bCanceled);
    }
}

TEST_F(CommonDialog, ShowsTitleFileNameFiltersAndFolder) {
    DialogDescription description = inWork();
    description.title = QStringLiteral("Export the accounts");
    description.file = QStringLiteral("accounts.csv");
    // The filter text is label and pattern pairs, each part ended by a NUL: "CSV (*.csv)" with
    // *.csv, then "All Files" with *.*.
    description.filter = QStringLiteral("CSV (*.csv)") + QChar(u'\0') + QStringLiteral("*.csv") +
                         QChar(u'\0') + QStringLiteral("All Files") + QChar(u'\0') +
                         QStringLiteral("*.*") + QChar(u'\0');
    QString title;
    QString shownName;
    QStringList filters;
    QString folder;
    const NextFileDialog user([&](QFileDialog& d) {
        title = d.windowTitle();
        shownName = NextFileDialog::shownFileName(d);
        filters = d.nameFilters();
        folder = d.directory().absolutePath();
        NextFileDialog::cancel(d);
    });
    modCommonDlg::ShowSave(description, 0, false);
    EXPECT_EQ(title, QStringLiteral("Export the accounts"));
    EXPECT_EQ(shownName, QStringLiteral("accounts.csv"));
    // A label that already shows its pattern is kept as it is; All Files gets its pattern
    // appended, with *.* turned into *.
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("CSV (*.csv)"), QStringLiteral("All Files (*)")}));
    EXPECT_EQ(folder, work.path());
}

// The questions the flags ask before a name is taken, answered through the program's boxes.
TEST_F(CommonDialog, FlagsDecideWhichQuestionsAreAsked) {
    const QString existing = makeFile(QStringLiteral("there.txt"));
    const QString missing = path(QStringLiteral("absent.txt"));
    struct Case {
        const char* name;
        bool save;
        qint32 flags;
        QString file;
        platform::MsgAnswer answer;
        const char* question;  // nullptr: none asked
        // Whether the name is taken; false also means the dialog was left open and the result is
        // cancelled.
        bool chosen;
    };
    // With flags 0, open asks before taking a missing file and save asks before replacing an
    // existing one. OFN_HIDEREADONLY alone turns both questions off, and OFN_FILEMUSTEXIST swaps
    // the open question for a refusal answered with OK.
    const std::vector<Case> cases = {
        {"openDefaultAsksToCreate", false, 0, missing, platform::MsgAnswer::Yes,
         "This file does not exist.", true},
        {"openDefaultCreateRefused", false, 0, missing, platform::MsgAnswer::No,
         "This file does not exist.", false},
        {"openDefaultExistingAsksNothing", false, 0, existing, platform::MsgAnswer::OK, nullptr,
         true},
        {"openMustExist", false, modCommonDlg::OFN_FILEMUSTEXIST, missing, platform::MsgAnswer::OK,
         "File not found.", false},
        {"openHideReadOnlyOnly", false, modCommonDlg::OFN_HIDEREADONLY, missing,
         platform::MsgAnswer::OK, nullptr, true},
        {"saveDefaultAsksToReplace", true, 0, existing, platform::MsgAnswer::Yes,
         "there.txt already exists.", true},
        {"saveDefaultReplaceRefused", true, 0, existing, platform::MsgAnswer::No,
         "there.txt already exists.", false},
        {"saveDefaultNewFileAsksNothing", true, 0, missing, platform::MsgAnswer::OK, nullptr, true},
        {"saveWithoutOverwritePrompt", true, modCommonDlg::OFN_HIDEREADONLY, existing,
         platform::MsgAnswer::OK, nullptr, true},
    };
    for (const auto& c : cases) {
        // One answer per case; in cases with no question it is never taken.
        ScriptedBoxes boxes({c.answer});
        const NextFileDialog user([&](QFileDialog& d) { NextFileDialog::choose(d, c.file); });
        const SelectedFile chosen = c.save ? modCommonDlg::ShowSave(inWork(c.flags), 0, false)
                                           : modCommonDlg::ShowOpen(inWork(c.flags), 0, false);
        if (c.question == nullptr) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1U) << c.name;
            EXPECT_TRUE(boxes.boxes.front().prompt.contains(QString::fromUtf8(c.question)))
                << c.name << ": " << qPrintable(boxes.boxes.front().prompt);
            // Every question, the refusal included, comes with the exclamation icon.
            EXPECT_EQ(boxes.boxes.front().icon, platform::MsgIcon::Exclamation) << c.name;
        }
        // A refused name keeps the dialog open.
        EXPECT_EQ(user.leftOpen(), !c.chosen) << c.name;
        EXPECT_EQ(chosen.bCanceled, !c.chosen) << c.name;
        if (c.chosen) {
            // The folder plus the first name must give back the very path chosen.
            EXPECT_EQ(chosen.sLastDirectory + chosen.sFiles.value(0), c.file)
                << c.name << ": " << qPrintable(chosen.sLastDirectory);
        }
    }
}

TEST_F(CommonDialog, CentresOnItsOwnerOrOnTheScreen) {
    QWidget owner;
    owner.setGeometry(60, 40, 300, 200);
    owner.show();
    // Screen size in pixels, from its twip size divided by twips per pixel on each axis.
    const QRect screen(
        0, 0, static_cast<int>(platform::ScreenWidthTwips() / platform::TwipsPerPixelX()),
        static_cast<int>(platform::ScreenHeightTwips() / platform::TwipsPerPixelY()));
    struct Case {
        const char* name;
        qint64 hwnd;
        bool centreOnOwner;
        QPoint centre;
    };
    const std::vector<Case> cases = {
        {"owner", static_cast<qint64>(owner.winId()), true, centreOf(owner.frameGeometry())},
        {"screen", static_cast<qint64>(owner.winId()), false, centreOf(screen)},
        {"noOwner", 0, true, centreOf(screen)},
        {"unknownOwner", 987654321, true, centreOf(screen)},
    };
    for (const auto& c : cases) {
        QRect frame;
        const NextFileDialog user([&](QFileDialog& d) {
            frame = d.frameGeometry();
            NextFileDialog::cancel(d);
        });
        modCommonDlg::ShowOpen(inWork(), c.hwnd, c.centreOnOwner);
        ASSERT_TRUE(user.seen()) << c.name;
        // Compares the centre of the dialog's frame as it was while shown, within one pixel.
        expectNear(centreOf(frame), c.centre, c.name);
    }
}

TEST_F(CommonDialog, OwnerClosedWhileTheDialogIsOpenLeavesTheDialogWorking) {
    const QString file = makeFile(QStringLiteral("kept.txt"));
    auto owner = std::make_unique<QWidget>();
    owner->show();
    const auto hwnd = static_cast<qint64>(owner->winId());
    const NextFileDialog user([&](QFileDialog& d) {
        // Destroys the owner window while the dialog is open, before the file is chosen.
        owner.reset();
        NextFileDialog::choose(d, file);
    });
    const SelectedFile chosen = modCommonDlg::ShowOpen(inWork(), hwnd, true);
    EXPECT_FALSE(user.leftOpen());
    EXPECT_EQ(chosen.sFiles, QStringList{QStringLiteral("kept.txt")});
}

TEST_F(CommonDialog, MissingStartFolderLeavesTheChoiceToTheDialog) {
    DialogDescription description;
    // A folder two levels deep that was never made.
    description.initialDir = path(QStringLiteral("gone/away"));
    QString folder;
    const NextFileDialog user([&](QFileDialog& d) {
        folder = d.directory().absolutePath();
        NextFileDialog::cancel(d);
    });
    modCommonDlg::ShowOpen(description, 0, false);
    EXPECT_TRUE(user.seen());
    EXPECT_TRUE(QDir(folder).exists()) << qPrintable(folder);
}
