// The "Password Accounts" screen of the running program, opened from the tray menu: accounts
// added, edited and deleted there reach the store, enciphered, in name order, and the
// Navigator's tree after OK. Controls are clicked where they are: a copy of the screen's window
// laid out unshown in this process tells where each one lies.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <utility>
#include <vector>

#include "ClientArea.h"
#include "LoggedOnE2E.h"
#include "SeededUser.h"
#include "ToolbarGeometry.h"
#include "accounts/AccountSectionReader.h"
#include "accounts/AccountText.h"
#include "accounts/AccountTimes.h"
#include "accounts/frmPassAccountsWindow.h"
#include "core/ProgramInfo.h"
#include "core/clsUtil.h"
#include "platform/ui/Twips.h"

namespace {

const QString kScreen = QStringLiteral("Password Accounts");
const QString kFind = QStringLiteral("Find");
const QString kDeleteQuestion = QStringLiteral("DELETE SELECTED ITEMS");
constexpr int kFindButton = 2;
constexpr int kAddButton = 5;
constexpr int kDeleteButton = 7;

// The screen's window as the program lays it out, never shown on the screen.
class ScreenLayout {
public:
    ScreenLayout() {
        window_.setAttribute(Qt::WA_DontShowOnScreen);
        window_.show();
        QCoreApplication::processEvents();
    }

    // The centre of a control, in the window's client area.
    QPoint centre(const QWidget& control) const {
        return control.mapTo(&window_, control.rect().center());
    }
    // Just inside the right end of a text box, where a click puts the cursor after the text.
    QPoint rightEnd(const QWidget& box) const {
        return box.mapTo(&window_, QPoint(box.width() - 4, box.height() / 2));
    }
    QPoint toolbarButton(int index) const {
        const QWidget* button = window_.tbarPassAcc.ButtonWidget(index);
        return button == nullptr ? QPoint() : centre(*button);
    }
    const frmPassAccountsWindow& window() const { return window_; }

private:
    frmPassAccountsWindow window_;
};

class PassAccountsE2E : public LoggedOnE2E {
protected:
    void SetUp() override {
        LoggedOnE2E::SetUp();
        listTree();
    }

    // Every stored account of the user in the store's order, deciphered, its password in plain
    // text.
    std::vector<accounts::PassAcct> storedAccounts() {
        ProgramInfo info;
        info.exeName = home.app();
        info.appPath = home.workDir();
        goUtil = std::make_unique<clsUtil>(home.store(), info);
        goUtil->setGsAppEXEName(home.app());
        std::vector<accounts::PassAcct> found;
        accounts::ReadAccountSection(
            *goUtil, kUser + QStringLiteral("_SECURITY"),
            [&](const QString& text, const QString& keyName) {
                if (auto account = accounts::ParseAccountText(
                        text, keyName, [](const QString& plain) { return plain; })) {
                    found.push_back(*account);
                }
            });
        goUtil.reset();
        return found;
    }

    // The accounts of the tree's listing, as name and Key, in the tree's order.
    [[nodiscard]] std::vector<std::pair<QString, QString>> treeAccounts() const {
        static const QRegularExpression accountLine(
            QStringLiteral("^  ([^ \t][^\t]*)\t\\d+\t(\\d{14})\t"));
        std::vector<std::pair<QString, QString>> found;
        for (const QString& line : treeListing().split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch m = accountLine.match(line); m.hasMatch()) {
                found.emplace_back(m.captured(1), m.captured(2));
            }
        }
        return found;
    }

    void click(QPoint inWindow) const {
        ASSERT_FALSE(inWindow.isNull());
        ClickAt(ClientOrigin(screen) + inWindow);
    }

    // Opens the editor with Add, fills it box by box and saves it.
    void add(const QString& name, const QString& url, const QString& user, const QString& password,
             const QString& notes) {
        const frmPassAccountsWindow& w = layout->window();
        click(layout->toolbarButton(kAddButton));
        for (const auto& [box, text] :
             std::vector<std::pair<const QWidget*, QString>>{{&w.txtName, name},
                                                             {&w.txtURL, url},
                                                             {&w.txtUserName, user},
                                                             {&w.txtPassword, password},
                                                             {&w.txtNotes, notes}}) {
            click(layout->centre(*box));
            ASSERT_TRUE(keyboard->type(text));
        }
        click(layout->centre(w.cmdSaveAccount));
    }

    // Makes the first row holding `text` the list's current row with the toolbar's Find; the
    // list has the keyboard afterwards.
    void find(const QString& text) {
        click(layout->toolbarButton(kFindButton));
        const qint64 box = desktop->waitForWindow(kFind, 20000);
        ASSERT_NE(box, 0) << "the Find box did not open";
        ASSERT_TRUE(desktop->activate(box));
        // Whatever the box offers from the last search goes first.
        for (int i = 0; i < 20; ++i) {
            keyboard->press(XKeyboard::Key::BackSpace);
        }
        ASSERT_TRUE(keyboard->type(text + QLatin1Char('\n')));
        ASSERT_TRUE(desktop->waitForNoWindow(kFind)) << "the Find box did not close";
        ASSERT_TRUE(desktop->activate(screen));
    }

    qint64 screen = 0;
    std::unique_ptr<ScreenLayout> layout;
};

TEST(PassAccountsLayoutE2E, EveryToolbarButtonShowsWholeOnTheBarAtTheWindowsSize) {
    const ScreenLayout layout;
    const frmPassAccountsWindow& w = layout.window();
    EXPECT_EQ(w.size(), QSize(platform::TwipsToPixelsX(9570), platform::TwipsToPixelsY(6795)));
    EXPECT_EQ(w.tbarPassAcc.geometry(), platform::TwipsRect(120, 240, 7005, 585));
    const QStringList problems = ToolbarProblems(w.tbarPassAcc);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PassAccountsE2E, AddedEditedAndDeletedAccountsAreStoredInNameOrderAndShownAfterOk) {
    const QString date = accounts::AccountDateText(QDateTime::currentDateTime());
    const accounts::PassAcct post{
        accounts::AccountKeyAt(QDateTime(QDate(2022, 5, 6), QTime(14, 30, 0))),
        QStringLiteral("Post"),
        QStringLiteral("https://post.example"),
        QStringLiteral("ann@post"),
        QStringLiteral("pw post"),
        QStringLiteral("stored before"),
        date,
        date};
    SeedAccounts(home, kUser, {{post.Key, accounts::AccountText(post)}});
    layout = std::make_unique<ScreenLayout>();

    const TrayProbe::DockedIcon icon = startLoggedOn();
    ASSERT_NE(icon.window, 0);
    pick(icon, QStringLiteral("c"));
    screen = desktop->waitForWindow(kScreen, 20000);
    ASSERT_NE(screen, 0) << "the screen did not open";
    ASSERT_TRUE(desktop->activate(screen));

    add(QStringLiteral("Mail"), QStringLiteral("https://mail.example"), QStringLiteral("ann@mail"),
        QStringLiteral("pw mail"), QStringLiteral("first note"));
    add(QStringLiteral("Bank"), QStringLiteral("https://bank.example"), QStringLiteral("ann@bank"),
        QStringLiteral("pw bank"), QStringLiteral("second note"));

    // Return on the found row opens it in the editor.
    find(QStringLiteral("ann@mail"));
    keyboard->press(XKeyboard::Key::Return);
    click(layout->rightEnd(layout->window().txtUserName));
    ASSERT_TRUE(keyboard->type(QStringLiteral(".edited")));
    click(layout->centre(layout->window().cmdSaveAccount));

    // Through the toolbar: its last button is on the bar where the layout has it.
    find(QStringLiteral("ann@bank"));
    click(layout->toolbarButton(kDeleteButton));
    const qint64 question = desktop->waitForWindow(kDeleteQuestion, 20000);
    ASSERT_NE(question, 0) << "the delete question did not come";
    ASSERT_TRUE(desktop->activate(question));
    ASSERT_TRUE(keyboard->alt(QLatin1Char('y')));
    ASSERT_TRUE(desktop->waitForNoWindow(kDeleteQuestion));
    ASSERT_TRUE(desktop->activate(screen));

    click(layout->centre(layout->window().cmdOK));
    ASSERT_TRUE(desktop->waitForNoWindow(kScreen, 20000)) << "OK did not close the screen";

    const std::vector<accounts::PassAcct> stored = storedAccounts();
    ASSERT_EQ(stored.size(), 2U);
    const accounts::PassAcct& mail = stored[0];
    EXPECT_EQ(mail.Name, QStringLiteral("Mail"));
    EXPECT_EQ(mail.URL, QStringLiteral("https://mail.example"));
    EXPECT_EQ(mail.UserName, QStringLiteral("ann@mail.edited"));
    EXPECT_EQ(mail.Password, QStringLiteral("pw mail"));
    EXPECT_EQ(mail.Notes, QStringLiteral("first note"));
    EXPECT_EQ(mail.Key.size(), 14);
    // Untouched, as it was stored.
    EXPECT_EQ(stored[1], post);

    const std::vector<std::pair<QString, QString>> expected = {{mail.Name, mail.Key},
                                                               {post.Name, post.Key}};
    EXPECT_TRUE(waitFor([&] { return treeAccounts() == expected; }, 20000))
        << treeListing().toStdString();

    exitThroughTheMenu(icon);
}

}  // namespace
