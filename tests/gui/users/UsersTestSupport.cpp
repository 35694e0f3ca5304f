/*
 * Helpers for the user tests. InputBoxScript answers a run of frmInputBox windows, one
 * WindowDriver per box: each driver fires once its box has pinned itself on top, records what the
 * box showed, runs the act for that box and arms the driver for the next one. The act factories
 * type text and then leave by OK, Cancel, Escape or closing the window. storeSnapshot flattens the
 * store for before/after comparison, failWritesOf adds SQLite triggers that abort chosen writes,
 * and filledIcon with isFilledWith marks icons by colour.
 */
#include "UsersTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "platform/ui/Twips.h"

namespace {

const QString kBox = QStringLiteral("frmInputBox");

// A box is ready once it has pinned itself on top; its text is selected by then.
bool pinned(const QWidget& box) {
    // Only the stay-on-top flag is checked, as the sign that the box has finished setting itself
    // up.
    return box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QLineEdit& input(const QWidget& box) {
    return control<QLineEdit>(box, "txtInput");
}

void exec(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // EXPECT rather than ASSERT: a failed statement is reported with SQLite's message and the
    // helper goes on.
    EXPECT_EQ(rc, SQLITE_OK) << (message != nullptr ? message : "");
    sqlite3_free(message);
}

}  // namespace

InputBoxScript::InputBoxScript(std::vector<Act> acts) : acts_(std::move(acts)) {
    // The first driver is armed at once, so a box opened right after construction is answered.
    armNext();
}

QStringList InputBoxScript::titles() const {
    QStringList titles;
    for (const Seen& box : seen_) {
        titles.append(box.title);
    }
    return titles;
}

void InputBoxScript::armNext() {
    // A driver's index is also its act's index: the nth box gets the nth act.
    const size_t index = drivers_.size();
    drivers_.push_back(std::make_unique<WindowDriver>(
        kBox,
        [this, index](QWidget& box) {
            // Title, prompt, frame in twips, icon and masking are captured before the act runs,
            // because the act closes the box.
            seen_.push_back({box.windowTitle(), control<QLabel>(box, "lblPrompt").text(),
                             QRect(platform::PixelsToTwipsX(box.frameGeometry().x()),
                                   platform::PixelsToTwipsY(box.frameGeometry().y()),
                                   platform::PixelsToTwipsX(box.frameGeometry().width()),
                                   platform::PixelsToTwipsY(box.frameGeometry().height())),
                             box.windowIcon(), input(box).echoMode() == QLineEdit::Password});
            if (index < acts_.size()) {
                acts_[index](box);
            } else {
                // Not in the script: cancelled, so that the test ends and sees the extra box.
                control<QPushButton>(box, "cmdCancel").click();
            }
            // The box has hidden itself by now, so the next driver waits for the next box.
            armNext();
        },
        pinned));
}

InputBoxScript::Act typeAndOk(const QString& text) {
    return [text](const QWidget& box) {
        // The box's text is already selected when it pins itself, so typing replaces it.
        QTest::keyClicks(&input(box), text);
        control<QPushButton>(box, "cmdOK").click();
    };
}

InputBoxScript::Act cancelBox() {
    return [](const QWidget& box) {
        // Text is typed before leaving, so a test can check that a cancelled box's input is
        // discarded.
        QTest::keyClicks(&input(box), QStringLiteral("typed"));
        control<QPushButton>(box, "cmdCancel").click();
    };
}

InputBoxScript::Act escapeBox() {
    return [](const QWidget& box) {
        QTest::keyClicks(&input(box), QStringLiteral("typed"));
        QTest::keyClick(&input(box), Qt::Key_Escape);
    };
}

InputBoxScript::Act closeBox() {
    return [](QWidget& box) {
        QTest::keyClicks(&input(box), QStringLiteral("typed"));
        box.close();
    };
}

// Each line is section, key and value joined by tabs; comparing two snapshots as lists also
// compares their order.
QStringList storeSnapshot(const platform::SettingsStore& store, const QString& app) {
    QStringList lines;
    for (const QString& section : store.GetAllSections(app)) {
        for (const auto& [key, value] : store.GetAllSettings(app, section)) {
            lines.append(section + QLatin1Char('\t') + key + QLatin1Char('\t') + value);
        }
    }
    return lines;
}

void failWritesOf(const QString& storePath, const QString& section, const QString& key) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    // The trigger matches the folded columns key_fold and name_fold, which is why callers pass
    // lower-case names; RAISE(ABORT) fails the statement with "the disk gave up".
    const QString when = QStringLiteral(
                             "WHEN NEW.key_fold = '%1' AND NEW.section_id IN "
                             "(SELECT id FROM sections WHERE name_fold = '%2') "
                             "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END;")
                             .arg(key, section);
    // One trigger for INSERT and one for UPDATE make both new keys and overwrites fail;
    // qHash(section + key) gives each section and key pair its own trigger names.
    for (const char* event : {"INSERT", "UPDATE"}) {
        exec(db, QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON entries ")
                         .arg(QLatin1String(event))
                         .arg(QString::number(qHash(section + key))) +
                     when);
    }
    // Only this connection closes; the triggers stay in the database file.
    sqlite3_close(db);
}

QIcon filledIcon(Qt::GlobalColor color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return {pixmap};
}

bool isFilledWith(const QIcon& icon, Qt::GlobalColor color) {
    // The centre pixel of a 16 by 16 rendering decides the colour; a null icon never matches.
    return !icon.isNull() && icon.pixmap(16, 16).toImage().pixelColor(8, 8) == QColor(color);
}
