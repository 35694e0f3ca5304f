// A user saved with any text as name and password, characters beyond U+FFFF included, logs on
// with exactly that text and with nothing else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "FakeTovrinTray.h"
#include "FormsTestSupport.h"
#include "TestSupport.h"
#include "core/clsUtil.h"
#include "navigator/frmTovrinTray.h"

namespace {

const QString kApp = QStringLiteral("arkelo");

QString units(std::initializer_list<char16_t> list) {
    QString text;
    for (const char16_t unit : list) {
        text.append(QChar(unit));
    }
    return text;
}

struct Case {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    QString user;
    QString password;
    // Differs from `password` in one UTF-16 unit only.
    QString nearMiss;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LogOnAnyText : public ::testing::TestWithParam<Case> {
protected:
    ~LogOnAnyText() override {
        goTovrinTray.reset();
        QApplication::processEvents();
    }

    // The "Preferences" screen's save of a new user.
    void saveUser(const QString& name, const QString& password) {
        const ScopedFakeTovrinTray tray;
        TestForm screen{QStringLiteral("frmPreferences"), QStringLiteral("Preferences")};
        screen.Load();
        QLineEdit passBox;
        goUtil->utEnterUserPass(name + QStringLiteral("_SECURITY"), name, &passBox, &screen,
                                QString(), true, name, password);
        screen.Unload();
        // The first-use notice has its own tests.
        f.store().SaveSetting(kApp, name + QStringLiteral("_GENERAL"),
                              QStringLiteral("IGNORE_MESS_arkelo System Tray Icon"),
                              QStringLiteral("True"));
    }

    // Answers the log-on window with `user` and the next of `answers`, each time it shows.
    void answerLogOn(const QString& user) {
        driver =
            std::make_unique<WindowDriver>(QStringLiteral("frmLogOn"), [this, user](QWidget& w) {
                const bool typing = answered < answers.size();
                control<QLineEdit>(w, "txtUserName").setText(typing ? user : QString());
                control<QLineEdit>(w, "txtPass").setText(typing ? answers[answered] : QString());
                ++answered;
                QTimer::singleShot(0, &guard, [this, user] { answerLogOn(user); });
                w.hide();
            });
    }

    UtilFixture f;
    std::vector<QString> answers;
    size_t answered = 0;
    QObject guard;
    std::unique_ptr<WindowDriver> driver;
};

TEST_P(LogOnAnyText, TheSavedNameAndPasswordLogOnAndANearMissDoesNot) {
    const Case& c = GetParam();
    saveUser(c.user, c.password);
    ASSERT_TRUE(f.util().utDoesThisUserAccountExist(c.user));

    // The near miss, then the password; should the window come back once more, it is left
    // empty, which ends the start.
    answers = {c.nearMiss, c.password};
    answerLogOn(c.user);
    auto navigator = std::make_unique<frmTovrinTray>();
    frmTovrinTray& tray = *navigator;
    goTovrinTray = std::move(navigator);
    tray.Load();

    EXPECT_EQ(answered, answers.size()) << "the log-on window was answered that often";
    ASSERT_EQ(tray.UserName(), c.user);
    EXPECT_EQ(f.util().Decode(tray.Password()), c.password);
    EXPECT_FALSE(tray.FlagShutDownApplication());
    EXPECT_EQ(std::count_if(f.boxes.begin(), f.boxes.end(),
                            [](const auto& box) { return box.title == QStringLiteral("Invalid"); }),
              1)
        << "the near miss is refused once";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogOnAnyText,
    ::testing::Values(Case{"emoji", QStringLiteral("Zo\U0001F600"),
                           QStringLiteral("pass\U0001F511word"),
                           QStringLiteral("pass\U0001F512word")},
                      Case{"combiningMarks", QStringLiteral("Zoe\u0308"),
                           QStringLiteral("e\u0301te\u0301"), QStringLiteral("\u00E9t\u00E9")},
                      Case{"loneSurrogates", units({u'a', 0xD83D, u'n'}),
                           units({u'p', 0xDE00, u'w', 0xD83D}),
                           units({u'p', 0xDE01, u'w', 0xD83D})}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
