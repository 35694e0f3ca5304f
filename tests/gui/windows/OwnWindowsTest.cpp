// Window search over the program's own windows, as it runs when there is no X display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "TestSupport.h"
#include "platform/ui/Form.h"
#include "platform/ui/Twips.h"
#include "platform/x11/OwnWindowSystem.h"
#include "platform/x11/OwnWindowsOnly.h"
#include "platform/x11/WindowSystem.h"

namespace {

// A Form whose window is a plain 200 by 100 widget titled with the caption, counting unloads asked
// for through the control menu.
class CaptionForm final : public platform::Form {
public:
    CaptionForm(const QString& name, QString caption) : Form(name), caption_(std::move(caption)) {}
    int closeBoxUnloads = 0;

protected:
    std::unique_ptr<QWidget> CreateWindow() override {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(caption_);
        window->resize(200, 100);
        return window;
    }
    bool Form_QueryUnload(platform::UnloadMode mode) override {
        // Only ControlMenu unloads are counted; the method returns true for every mode.
        closeBoxUnloads += mode == platform::UnloadMode::ControlMenu ? 1 : 0;
        return true;
    }

private:
    QString caption_;
};

// Posted events are sent and pending ones processed, so show, hide and state changes take effect
// before the checks.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class OwnWindowsTest : public ::testing::Test {
protected:
    OwnWindowsTest() : scope(std::make_unique<platform::OwnWindowSystem>()) {}
    ~OwnWindowsTest() override {
        // Every loaded form is unloaded and queued deletions are run, so no window carries over
        // into the next test.
        for (platform::Form* form : platform::Form::LoadedForms()) {
            form->Unload();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    clsUtil& util() { return fixture.util(); }

    // The fixture is declared before scope, so it is built before the own window system is
    // installed and destroyed after it goes.
    UtilFixture fixture;
    platform::ScopedWindowSystem scope;
};

TEST(OwnWindowsChoice, WithoutAnXDisplayForItsWindowsTheProgramSearchesItsOwn) {
    // The offscreen platform, even with $DISPLAY set: its windows are on no display.
    const auto windows = platform::CreateWindowSystem();
    EXPECT_NE(dynamic_cast<platform::OwnWindowSystem*>(windows.get()), nullptr);
}

TEST_F(OwnWindowsTest, FindsAShownWindowByEachMethodAndSkipsItOnceHidden) {
    CaptionForm logOn(QStringLiteral("frmLogOn"), QStringLiteral("Log On (Arkelo)"));
    logOn.Show();
    settle();
    const qint64 hwnd = logOn.hWnd();
    ASSERT_NE(hwnd, 0);
    // One window is found from a lower-case prefix, from a suffix and from the whole caption in
    // upper case, each call with a different second argument.
    EXPECT_EQ(util().utFindWindowPartial(QStringLiteral("log on"), 0, false, true), hwnd);
    EXPECT_EQ(util().utFindWindowPartial(QStringLiteral("(Arkelo)"), 1, true, true), hwnd);
    EXPECT_EQ(util().utFindWindowPartial(QStringLiteral("LOG ON (ARKELO)"), 2), hwnd);
    EXPECT_EQ(util().utGetCaption(hwnd), QStringLiteral("Log On (Arkelo)"));

    logOn.Hide();
    settle();
    // Once hidden, the window is skipped when the last argument is true and found again when it is
    // false.
    EXPECT_EQ(util().utFindWindowPartial(QStringLiteral("Log On"), 0, false, true), 0);
    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("Log On")), 0);
    EXPECT_FALSE(logOn.Visible()) << "a failed search must not show the window";
    EXPECT_EQ(util().utFindWindowPartial(QStringLiteral("Log On"), 0, false, false), hwnd);
}

TEST_F(OwnWindowsTest, ActivatingRestoresAMinimisedWindow) {
    CaptionForm logOn(QStringLiteral("frmLogOn"), QStringLiteral("Log On (Arkelo)"));
    logOn.Show();
    // The state must really be minimised before activation can be shown to restore it.
    logOn.SetState(platform::WindowState::Minimized);
    settle();
    ASSERT_EQ(logOn.State(), platform::WindowState::Minimized);

    EXPECT_EQ(util().utAppActivatePartial(QStringLiteral("Log On (Arkelo)")), logOn.hWnd());
    settle();
    EXPECT_EQ(logOn.State(), platform::WindowState::Normal);
    EXPECT_TRUE(logOn.Visible());
}

TEST_F(OwnWindowsTest, WindowFoundSeesAWindowShownWhileItWaits) {
    CaptionForm prefs(QStringLiteral("frmPreferences"), QStringLiteral("Preferences"));
    prefs.Load();
    // Shown by a timer: only events processed during the wait can show it.
    QTimer::singleShot(300, qApp, [&] { prefs.Show(); });
    const qint64 found = util().utWindowFound(QStringLiteral("PREFERENCES"), 3);
    EXPECT_NE(found, 0);
    EXPECT_EQ(found, prefs.hWnd());
}

TEST_F(OwnWindowsTest, FormExistsForLoadedWindowsHiddenOnesIncluded) {
    CaptionForm prefs(QStringLiteral("frmPreferences"), QStringLiteral("Preferences"));
    CaptionForm admin(QStringLiteral("frmAdmin"), QStringLiteral("Administration Screen"));
    prefs.Load();
    admin.Show();
    const auto forms = platform::Form::LoadedForms();
    // Form names match ignoring case but only as a whole, so "frmPref" finds nothing.
    EXPECT_TRUE(util().utFormExists(forms, QStringLiteral("FRMPREFERENCES")));
    EXPECT_TRUE(util().utFormExists(forms, QStringLiteral("frmadmin")));
    EXPECT_FALSE(util().utFormExists(forms, QStringLiteral("frmPref")));

    platform::Form* found = nullptr;
    EXPECT_TRUE(util().utFindSetForm(forms, QStringLiteral("FrmPreferences"), found));
    EXPECT_EQ(found, &prefs);
    // When nothing is found, utFindSetForm leaves its out-parameter as it was.
    platform::Form* untouched = &admin;
    EXPECT_FALSE(util().utFindSetForm(forms, QStringLiteral("frmLogOn"), untouched));
    EXPECT_EQ(untouched, &admin);

    prefs.Unload();
    EXPECT_FALSE(
        util().utFormExists(platform::Form::LoadedForms(), QStringLiteral("frmPreferences")));
}

TEST_F(OwnWindowsTest, ShowFormIgnoreModalityMovesTheWindowOffAndBack) {
    CaptionForm form(QStringLiteral("frmAdmin"), QStringLiteral("Administration Screen"));
    form.Show();
    // 100 pixels in twips, so the starting position is a whole pixel.
    const int start = platform::PixelsToTwipsX(100);
    form.Move(start, form.Top());
    EXPECT_TRUE(util().utShowFormIgnoreModality(&form, false));
    // Windows sit on whole pixels.
    const double pixel = platform::TwipsPerPixelX();
    // The first call moves the form 20000 twips to the left; repeat calls in the same direction
    // leave it where it is.
    EXPECT_NEAR(form.Left(), start - 20000, pixel);
    const int off = form.Left();
    EXPECT_TRUE(util().utShowFormIgnoreModality(&form, false));
    EXPECT_EQ(form.Left(), off) << "already off to the side";
    EXPECT_TRUE(util().utShowFormIgnoreModality(&form, true));
    EXPECT_NEAR(form.Left(), start, pixel);
    const int back = form.Left();
    EXPECT_TRUE(util().utShowFormIgnoreModality(&form, true));
    EXPECT_EQ(form.Left(), back);

    // A form already at Left 0 is not moved, and a null form still returns true.
    form.Move(0, form.Top());
    EXPECT_TRUE(util().utShowFormIgnoreModality(&form, false));
    EXPECT_EQ(form.Left(), 0);
    EXPECT_TRUE(util().utShowFormIgnoreModality(nullptr, false));
}

TEST_F(OwnWindowsTest, CloseApplicationClosesWindowsThroughTheirCloseBox) {
    CaptionForm first(QStringLiteral("frmReport1"), QStringLiteral("Report One"));
    CaptionForm second(QStringLiteral("frmReport2"), QStringLiteral("Report Two"));
    CaptionForm other(QStringLiteral("frmOther"), QStringLiteral("Other"));
    first.Show();
    second.Show();
    other.Show();
    settle();

    // From the front-most match on, so that the other one lies later in the order.
    const qint64 front = util().utFindWindowPartial(QStringLiteral("Report"), 0, false, true);
    ASSERT_TRUE(front == first.hWnd() || front == second.hWnd());
    // Both "Report" windows close through their close box, two ControlMenu unloads in all, while
    // "Other" stays loaded.
    EXPECT_TRUE(util().utCloseApplication(QStringLiteral("report"), front, true));
    settle();
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_EQ(first.closeBoxUnloads + second.closeBoxUnloads, 2);
    EXPECT_TRUE(other.IsLoaded());
}

// A desktop whose windows stand in a given order, front first, and which notes what it is asked
// to activate.
class StackedDesktop final : public platform::WindowSystem {
public:
    explicit StackedDesktop(std::vector<platform::WindowHandle> frontToBack)
        : order_(std::move(frontToBack)) {}
    std::vector<platform::WindowHandle> activated;

    // Enumeration stops as soon as the callback returns false.
    void EnumWindows(const std::function<bool(platform::WindowHandle)>& proc) override {
        for (const platform::WindowHandle window : order_) {
            if (!proc(window)) {
                return;
            }
        }
    }
    // Every window reports an empty caption and class, visible and not minimised, so only the
    // stacking order and modality can steer OwnWindowsOnly.
    QString Caption(platform::WindowHandle /*window*/) override { return {}; }
    QString ClassName(platform::WindowHandle /*window*/) override { return {}; }
    bool IsVisible(platform::WindowHandle /*window*/) override { return true; }
    bool IsMinimized(platform::WindowHandle /*window*/) override { return false; }
    bool Restore(platform::WindowHandle /*window*/) override { return true; }
    bool Activate(platform::WindowHandle window) override {
        activated.push_back(window);
        return true;
    }
    bool Close(platform::WindowHandle /*window*/) override { return true; }

private:
    std::vector<platform::WindowHandle> order_;
};

// Modality is set before showing, and the widget's winId serves as the desktop handle.
platform::WindowHandle shownWindow(QWidget& window, Qt::WindowModality modality) {
    window.setWindowModality(modality);
    window.resize(200, 100);
    window.show();
    settle();
    return static_cast<platform::WindowHandle>(window.winId());
}

TEST(OwnWindowsOnlyActivate, TheBoxesInFrontOfAWindowBroughtForwardComeBackOverIt) {
    QWidget owner;
    QWidget older;
    QWidget newer;
    QWidget tool;
    QWidget boxBehind;
    const platform::WindowHandle ownerId = shownWindow(owner, Qt::NonModal);
    const platform::WindowHandle olderId = shownWindow(older, Qt::ApplicationModal);
    const platform::WindowHandle newerId = shownWindow(newer, Qt::ApplicationModal);
    const platform::WindowHandle toolId = shownWindow(tool, Qt::NonModal);
    const platform::WindowHandle behindId = shownWindow(boxBehind, Qt::ApplicationModal);
    // A handle belonging to no widget of this program.
    constexpr platform::WindowHandle kOtherProgram = 0x7fff0001;

    // Front first: the newer box over the older, both over the owner; another program's window
    // and a plain window of this one in between; a box that already lay behind stays there.
    StackedDesktop desktop({newerId, kOtherProgram, toolId, olderId, ownerId, behindId});
    platform::OwnWindowsOnly own(desktop);
    EXPECT_TRUE(own.Activate(ownerId));
    // Owner first, then the boxes that lay in front of it from back to front, so newer ends on
    // top; the tool window, the other program and the box already behind are left out.
    EXPECT_EQ(desktop.activated, (std::vector<platform::WindowHandle>{ownerId, olderId, newerId}));

    desktop.activated.clear();
    EXPECT_TRUE(own.Activate(newerId));
    EXPECT_EQ(desktop.activated, (std::vector<platform::WindowHandle>{newerId}))
        << "the box in front is brought forward alone";

    desktop.activated.clear();
    // Another program's window is refused and nothing is activated.
    EXPECT_FALSE(own.Activate(kOtherProgram));
    EXPECT_TRUE(desktop.activated.empty());
}

}  // namespace
