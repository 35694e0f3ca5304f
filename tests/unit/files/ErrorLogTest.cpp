/*
 * Checks the error log that utErrorLog writes through UtilFixture. Each report is a block of CR LF
 * lines framed by begin and end markers and followed by an OS info block, written into a private
 * ErrorLog folder under the application folder with a file named from the executable and a
 * twelve-digit time stamp. Message boxes are captured in fixture.boxes, so tests check both the
 * file and what would be shown. Later tests plant files, links and loose permissions at the log's
 * paths and expect the folder to be tightened or the write refused, with a failure box and no
 * exception.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestSupport.h"
#include "core/ErrorShapes.h"

namespace {

// The marker lines framing the report and the OS block; the doubled spaces inside the END markers
// must match exactly.
const QString kCrLf = QStringLiteral("\r\n");
const QString kBegin = QStringLiteral("<<<<<<<<<< BEGIN ERROR MESSAGE >>>>>>>>>>");
const QString kEnd = QStringLiteral("<<<<<<<<<<  END ERROR MESSAGE  >>>>>>>>>>");
const QString kOsBegin = QStringLiteral("<<<<<<<<<< BEGIN WIN OS INFO >>>>>>>>>>");
const QString kOsEnd = QStringLiteral("<<<<<<<<<<  END WIN OS INFO  >>>>>>>>>>");

// Permission bits of a path, or 0 when stat fails, so a missing path never equals an expected
// mode.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0U;
}

class ErrorLog : public ::testing::Test {
protected:
    // The executable name given to UtilFixture decides the log file's prefix;
    // RenamedProgramErrorLog passes another one.
    explicit ErrorLog(const QString& exeName = QStringLiteral("arkelo")) : fixture(exeName) {}

    [[nodiscard]] QString logFolder() const {
        return fixture.appDir.path() + QStringLiteral("/ErrorLog");
    }
    [[nodiscard]] QStringList logFiles() const {
        // Only regular files, sorted by name, so reports spread over several files are read in
        // name order.
        return QDir(logFolder()).entryList(QDir::Files, QDir::Name);
    }
    [[nodiscard]] QString logText() const {
        QString all;
        for (const QString& name : logFiles()) {
            QFile file(logFolder() + QLatin1Char('/') + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            all += QString::fromLocal8Bit(file.readAll());
        }
        return all;
    }
    // Logs one error with fixed program, class and procedure names, which expectReport expects on
    // its AppName, ClassName and ProcName lines; show also asks for a box.
    void log(qint32 number, const QString& description, bool show = false) {
        fixture.util().utErrorLog(AppError(number, QStringLiteral("source"), description),
                                  QStringLiteral("arkelo"), QStringLiteral("frmPreferences"),
                                  QStringLiteral("Private Sub cmdOK_Click"), show);
    }

    UtilFixture fixture;
};

// The lines of one report, checked group by group; `description` as it was logged.
void expectReport(const QStringList& lines, qint32 number, const QStringList& description) {
    // Six header lines, then the description, then eleven lines from the END marker through the OS
    // end marker: 6 + 11 = 17, plus one line per description line.
    ASSERT_EQ(lines.size(), 17 + description.size()) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], kBegin);
    // This line is only required to be non-empty; its content is not checked.
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QStringLiteral("AppName: arkelo"));
    EXPECT_EQ(lines[3], QStringLiteral("ClassName: frmPreferences"));
    EXPECT_EQ(lines[4], QStringLiteral("ProcName: Private Sub cmdOK_Click"));
    // The number follows ERROR # in decimal and is followed by a space and more text.
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("ERROR # ") + QString::number(number) +
                                    QLatin1Char(' ')))
        << lines[5].toStdString();
    EXPECT_GT(lines[5].size(), QStringLiteral("ERROR # ").size() + 2);
    qsizetype at = 6;
    for (const QString& line : description) {
        EXPECT_EQ(lines[at++], line);
    }
    EXPECT_EQ(lines[at++], kEnd);
    EXPECT_EQ(lines[at++], QString());
    EXPECT_EQ(lines[at++], kOsBegin);
    EXPECT_TRUE(lines[at++].startsWith(QStringLiteral("Build Number: ")));
    // Four lines of the OS block are skipped without checks.
    at += 4;
    EXPECT_TRUE(lines[at++].startsWith(QStringLiteral("CSD Version: ")));
    EXPECT_EQ(lines[at++], QString());
    EXPECT_EQ(lines[at++], kOsEnd);
}

// Splits at CR LF; the text must end with one, and hold no other line break.
QStringList crLfLines(const QString& text) {
    // Every line, the last included, must end in CR LF and no bare line feed may appear. Splitting
    // then leaves an empty last piece, which is dropped.
    EXPECT_TRUE(text.endsWith(kCrLf));
    EXPECT_FALSE(QString(text).remove(kCrLf).contains(QLatin1Char('\n')));
    QStringList lines = text.split(kCrLf);
    lines.removeLast();
    return lines;
}

TEST_F(ErrorLog, AReportHasItsTwelveLineGroupsInCrLfLines) {
    log(13, QStringLiteral("Type mismatch"));
    ASSERT_EQ(logFiles().size(), 1);
    expectReport(crLfLines(logText()), 13, {QStringLiteral("Type mismatch")});
    // Logging without show draws no box.
    EXPECT_TRUE(fixture.boxes.empty());
}

TEST_F(ErrorLog, AnEmptyDescriptionStillHasItsLine) {
    log(5, QString());
    // An empty description still takes one line, hence the one empty string expected.
    expectReport(crLfLines(logText()), 5, {QString()});
}

TEST_F(ErrorLog, AFiveLineDescriptionLeavesAnEmptyLineBeforeTheEnd) {
    const AppError inner(9, QString(), QStringLiteral("Subscript out of range"));
    const QString description =
        ErrorShapes::fiveLine(inner, QStringLiteral("arkelo"), QStringLiteral("modUtil"),
                              QStringLiteral("Public Function GetCryptSetting"))
            .description();
    log(9, description);
    // The fiveLine description, once written, ends in a line break, so the report holds an empty
    // sixth description line before the END marker.
    expectReport(crLfLines(logText()), 9,
                 {QStringLiteral("arkelo"), QStringLiteral("modUtil"),
                  QStringLiteral("Public Function GetCryptSetting"), QStringLiteral("Error # 9"),
                  QStringLiteral("Subscript out of range"), QString()});
}

TEST_F(ErrorLog, ANegativeNumberKeepsItsSign) {
    log(ErrNum::ObjectErrorBase + 1001, QStringLiteral("integrity"));
    // ObjectErrorBase plus 1001 is negative, and the report must print it with its minus sign
    // rather than as an unsigned value.
    expectReport(crLfLines(logText()), -2147220503, {QStringLiteral("integrity")});
}

TEST_F(ErrorLog, TheFileIsNamedAfterTheProgramAndTheSecondAndIsPrivate) {
    log(13, QStringLiteral("x"));
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    // Twelve digits sit between the program name and _Error.Log, the same width as the
    // yyMMddHHmmss stamp used by reportNamesAroundNow.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^arkelo_\\d{12}_Error\\.Log$"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();
    // The folder is open to its owner only, and the file is readable and writable by its owner
    // only.
    EXPECT_EQ(modeOf(logFolder()), 0700U);
    EXPECT_EQ(modeOf(logFolder() + QLatin1Char('/') + files.first()), 0600U);
}

// Two reports within one second may map to the same name; both must survive whole, whether they
// land in one file or two.
TEST_F(ErrorLog, TwoReportsInTheSameSecondBothSurviveWhole) {
    log(1, QStringLiteral("first report"));
    log(2, QStringLiteral("second report"));
    const QString text = logText();
    ASSERT_EQ(text.count(kBegin), 2);
    // Searching from index 1 skips the marker at index 0 and finds where the second report starts.
    const qsizetype second = text.indexOf(kBegin, 1);
    expectReport(crLfLines(text.left(second)), 1, {QStringLiteral("first report")});
    expectReport(crLfLines(text.mid(second)), 2, {QStringLiteral("second report")});
}

TEST_F(ErrorLog, ShowingTheErrorShowsTheReportItWrote) {
    log(13, QStringLiteral("shown"), true);
    ASSERT_EQ(fixture.boxes.size(), 1U);
    const platform::MessageBoxRequest& box = fixture.boxes.front();
    // The box text equals the whole file text, so the box shows the report exactly as written.
    EXPECT_EQ(box.prompt, logText());
    EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(box.title, QStringLiteral("Error"));
}

TEST_F(ErrorLog, AFileInPlaceOfTheFolderShowsTheFailureBoxAndRaisesNothing) {
    {
        // A regular file at the folder's path makes creating the folder fail.
        QFile blocker(logFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Even with show set, the failure must not escape utErrorLog; it ends in one failure box
    // instead of the report box.
    EXPECT_NO_THROW(log(ErrNum::ObjectErrorBase + 1001, QStringLiteral("lost"), true));
    ASSERT_EQ(fixture.boxes.size(), 1U);
    const platform::MessageBoxRequest& box = fixture.boxes.front();
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(box.icon, platform::MsgIcon::None);
    // No title of its own: the application's shows.
    EXPECT_EQ(box.title, platform::ApplicationTitle());
    const QStringList lines = crLfLines(box.prompt);
    ASSERT_EQ(lines.size(), 5) << box.prompt.toStdString();
    // The failure box names the program, its own class and procedure, and error 76, and its last
    // line holds the folder path; the logged description never appears in it.
    EXPECT_EQ(lines[0], QStringLiteral("arkelo"));
    EXPECT_EQ(lines[1], QStringLiteral("arkelo.clsUtil"));
    EXPECT_EQ(lines[2], QStringLiteral("Public Sub ErrorLog"));
    EXPECT_EQ(lines[3], QStringLiteral("Error # 76"));
    EXPECT_TRUE(lines[4].contains(logFolder())) << lines[4].toStdString();
    EXPECT_FALSE(box.prompt.contains(QStringLiteral("lost")));
}

// The names a report written in the next few seconds can take.
QStringList reportNamesAroundNow() {
    // Thirteen names, from two seconds before now to ten after, read from the local clock, so a
    // report written during the test falls on a planted name.
    QStringList names;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = -2; second <= 10; ++second) {
        names.append(QStringLiteral("arkelo_") +
                     now.addSecs(second).toString(QStringLiteral("yyMMddHHmmss")) +
                     QStringLiteral("_Error.Log"));
    }
    return names;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A read failure gives a marker text that never equals kept, so an unreadable victim also
    // fails the check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A report is never written through anything planted at its name; the failure box says so.
TEST_F(ErrorLog, ALinkPlantedAtTheReportsNameIsNeverFollowed) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString victim = elsewhere.path() + QStringLiteral("/victim");
    const QString absent = elsewhere.path() + QStringLiteral("/absent");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("kept"), 4);
    }
    struct Case {
        const char* what;
        std::function<bool(const QString&)> plant;
    };
    // A symbolic link to an existing file, a dangling symbolic link and a hard link made with
    // ::link each offer a different way a write could land elsewhere.
    const std::vector<Case> cases = {
        {"a link to a file", [&](const QString& at) { return QFile::link(victim, at); }},
        {"a link to no file yet", [&](const QString& at) { return QFile::link(absent, at); }},
        {"a second name of a file",
         [&](const QString& at) {
             return ::link(QFile::encodeName(victim).constData(),
                           QFile::encodeName(at).constData()) == 0;
         }},
    };
    ASSERT_TRUE(QDir().mkdir(logFolder()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the names planted by the previous case before planting new ones.
        for (const QString& name : QDir(logFolder()).entryList(QDir::Files | QDir::System)) {
            ASSERT_TRUE(QFile::remove(logFolder() + QLatin1Char('/') + name));
        }
        for (const QString& name : reportNamesAroundNow()) {
            ASSERT_TRUE(c.plant(logFolder() + QLatin1Char('/') + name));
        }
        fixture.boxes.clear();
        // After each planting, the victim keeps its four bytes, the absent target is not created,
        // and exactly one box appears, recognised as the failure box by its third line.
        EXPECT_NO_THROW(log(13, QStringLiteral("planted")));
        EXPECT_EQ(contentOf(victim), QByteArray("kept"));
        EXPECT_FALSE(QFileInfo::exists(absent));
        EXPECT_EQ(fixture.boxes.size(), 1U);
        for (const platform::MessageBoxRequest& box : fixture.boxes) {
            EXPECT_EQ(crLfLines(box.prompt).value(2), QStringLiteral("Public Sub ErrorLog"));
        }
    }
}

TEST_F(ErrorLog, AnOpenLogFolderIsMadePrivateAndALinkedOneIsRefused) {
    ASSERT_TRUE(QDir().mkdir(logFolder()));
    // A folder left open to everyone is tightened to 0700 and then used, with no box.
    ASSERT_EQ(::chmod(QFile::encodeName(logFolder()).constData(), 0777), 0);
    log(13, QStringLiteral("tightened"));
    EXPECT_EQ(modeOf(logFolder()), 0700U);
    EXPECT_EQ(logFiles().size(), 1);
    EXPECT_TRUE(fixture.boxes.empty());

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(logFolder()).removeRecursively());
    // The folder is replaced by a symbolic link to another directory. Nothing may be written
    // through it, and the box names the folder as unsafe without mentioning temporary.
    ASSERT_TRUE(QFile::link(elsewhere.path(), logFolder()));
    log(13, QStringLiteral("linked"));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    ASSERT_EQ(fixture.boxes.size(), 1U);
    const QString& prompt = fixture.boxes.front().prompt;
    EXPECT_TRUE(prompt.contains(logFolder())) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Unsafe error log folder: ")))
        << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(QStringLiteral("temporary"))) << prompt.toStdString();
}

class RenamedProgramErrorLog : public ErrorLog {
protected:
    // Only the executable name changes; log() still passes the same program name as before, so the
    // prefix checked below shows that the file name follows the executable.
    RenamedProgramErrorLog() : ErrorLog(QStringLiteral("keeper2")) {}
};

TEST_F(RenamedProgramErrorLog, TheFileNameUsesTheRunningExecutablesName) {
    log(13, QStringLiteral("x"));
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("keeper2_")))
        << files.first().toStdString();
}

}  // namespace
