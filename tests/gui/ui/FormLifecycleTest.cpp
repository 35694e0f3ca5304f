/*
 * Drives platform::Form through a sample form whose CreateWindow builds a one-button window and
 * whose Form_Load and Form_Unload hooks count their calls. The cases cover loading and unloading
 * one object many times, a modal Show(true) that ends on hide or unload but not on minimising,
 * timers ticking inside modal loops and message boxes without re-entering, a refused close box,
 * unloading from the window's own handler, the registry of loaded forms, twip geometry and
 * activation. Show(true) blocks until the window hides or unloads, so each modal case schedules
 * its actions on single-shot timers before calling it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"

namespace {

// A window with one button; counts its loads and unloads and can refuse its close box.
class SampleForm final : public platform::Form {
public:
    // The name given to Form becomes the window's object name, as the first case checks.
    explicit SampleForm(const QString& name = QStringLiteral("frmSample")) : Form(name) {}
    int loads = 0;
    int unloads = 0;
    bool refuseCloseBox = false;
    // QPointer turns null once the button is deleted, which is how the cases see whether the
    // unloaded window has really been freed.
    QPointer<QPushButton> button;

protected:
    // Called on each load, so every round gets a fresh window; the button and layout are children
    // of the window and go with it.
    std::unique_ptr<QWidget> CreateWindow() override {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        button = new QPushButton(QStringLiteral("&Ok"), window.get());
        button->setObjectName(QStringLiteral("cmdOK"));
        layout->addWidget(button);
        return window;
    }
    void Form_Load() override { ++loads; }
    // Only the close box (ControlMenu) can be refused; every other unload mode is allowed. Hiding
    // before refusing lets a modal Show(true) end while returning false keeps the form loaded and
    // skips Form_Unload.
    bool Form_QueryUnload(platform::UnloadMode mode) override {
        if (mode == platform::UnloadMode::ControlMenu && refuseCloseBox) {
            Hide();
            return false;
        }
        return true;
    }
    void Form_Unload() override { ++unloads; }
};

// qApp is the timer's context, so the call is not cancelled with any local object; the lambda must
// still find what it captures alive when it fires.
void later(int ms, std::function<void()> fn) {
    QTimer::singleShot(ms, qApp, std::move(fn));
}

// Steps run from the event loop that end with the object, so that none outlives its case.
class Steps {
public:
    // The timer is tied to context_, so destroying Steps cancels every step not yet run, e.g. the
    // 2000 ms safety unload once the form it captures is gone.
    void at(int ms, std::function<void()> fn) { QTimer::singleShot(ms, &context_, std::move(fn)); }

private:
    QObject context_;
};

}  // namespace

TEST(FormLifecycle, LoadsAndUnloadsManyTimesKeepingTheObject) {
    SampleForm form;
    for (int round = 1; round <= 3; ++round) {
        form.Show();
        ASSERT_TRUE(form.IsLoaded());
        EXPECT_EQ(form.Window()->objectName(), QStringLiteral("frmSample"));
        EXPECT_NE(form.Window()->findChild<QPushButton*>(QStringLiteral("cmdOK")), nullptr);
        EXPECT_TRUE(form.Unload());
        EXPECT_FALSE(form.IsLoaded());
        // Delivers pending DeferredDelete events without running the loop, so the unloaded window
        // is destroyed here and the QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.button.isNull()) << "the window is freed once the loop runs";
    }
    EXPECT_EQ(form.loads, 3);
    EXPECT_EQ(form.unloads, 3);
}

// The hide at 20 ms ends the first modal show with the form still loaded; the unload at 20 ms ends
// the second and leaves it unloaded.
TEST(FormLifecycle, ModalShowEndsWhenTheWindowHidesOrUnloads) {
    SampleForm form;
    later(20, [&] { form.Hide(); });
    form.Show(true);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(form.Visible());

    later(20, [&] { form.Unload(); });
    form.Show(true);
    EXPECT_FALSE(form.IsLoaded());
}

TEST(FormLifecycle, MinimisingDoesNotEndAModalShow) {
    struct Case {
        const char* what;
        std::function<void(SampleForm&)> minimise;
    };
    const std::vector<Case> cases = {
        {"showMinimized", [](SampleForm& form) { form.Window()->showMinimized(); }},
        {"SetState", [](SampleForm& form) { form.SetState(platform::WindowState::Minimized); }},
    };
    // Each minimise path gets a fresh form and Steps so that a stuck show or late step cannot
    // touch the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleForm form;
        Steps steps;
        bool modalWhileMinimised = false;
        bool stillShownAfterRestore = false;
        steps.at(20, [&] { c.minimise(form); });
        steps.at(60, [&] {
            // Read at 60 ms, after the minimise at 20 ms: Show(true) must still be running.
            modalWhileMinimised =
                form.IsShownModally() && form.State() == platform::WindowState::Minimized;
            form.SetState(platform::WindowState::Normal);
        });
        steps.at(100, [&] {
            stillShownAfterRestore = form.IsShownModally() && form.Visible();
            form.Hide();
        });
        // Whatever happens above, the show ends.
        steps.at(2000, [&] { form.Unload(); });
        form.Show(true);
        EXPECT_TRUE(modalWhileMinimised);
        EXPECT_TRUE(stillShownAfterRestore);
        // Had the 2000 ms safety unload ended the show instead, the form would be unloaded here.
        EXPECT_TRUE(form.IsLoaded()) << "ended by the hide, not by the safety unload";
        form.Unload();
    }
}

TEST(FormLifecycle, HidingOrUnloadingAMinimisedModalWindowEndsItsShow) {
    for (const bool unload : {false, true}) {
        SCOPED_TRACE(unload ? "unload" : "hide");
        SampleForm form;
        Steps steps;
        steps.at(20, [&] { form.SetState(platform::WindowState::Minimized); });
        // The (void) cast gives both branches of the conditional the same type, since Unload
        // returns a bool.
        steps.at(60, [&] { unload ? (void)form.Unload() : form.Hide(); });
        form.Show(true);
        EXPECT_FALSE(form.IsShownModally());
        EXPECT_EQ(form.IsLoaded(), !unload);
        form.Unload();
    }
}

// The form is loaded but never shown, then minimised; the modal show must bring it up in Normal
// state, read at 20 ms.
TEST(FormLifecycle, AMinimisedWindowIsShownModallyAsANormalWindow) {
    SampleForm form;
    form.Load();
    form.SetState(platform::WindowState::Minimized);
    platform::WindowState shownAs = platform::WindowState::Minimized;
    Steps steps;
    steps.at(20, [&] {
        shownAs = form.State();
        form.Hide();
    });
    form.Show(true);
    EXPECT_EQ(shownAs, platform::WindowState::Normal);
    form.Unload();
}

TEST(FormLifecycle, TimersTickInsideModalLoopsAndMessageBoxesWithoutReentering) {
    SampleForm form;
    int ticks = 0;
    int depth = 0;
    int deepest = 0;
    // depth counts nested handler runs; deepest above 1 would mean a tick ran inside a handler
    // still in progress.
    platform::Timer timer([&] {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        // At the second tick the handler waits 60 ms in a nested loop, during which several 5 ms
        // ticks fall due and must be held back.
        if (ticks == 2) {
            // A handler waiting in a nested loop: its own further ticks must not come in.
            platform::PauseProcessingEvents(60);
        }
        // The fourth tick ends the modal show, so at least four ticks are needed for Show(true) to
        // return.
        if (ticks == 4) {
            form.Hide();
        }
        --depth;
    });
    timer.SetInterval(5);
    timer.SetEnabled(true);
    form.Show(true);
    EXPECT_GE(ticks, 4);
    EXPECT_EQ(deepest, 1);

    int boxTicks = 0;
    platform::Timer inBox([&] { ++boxTicks; });
    inBox.SetInterval(5);
    inBox.SetEnabled(true);
    // Closes whichever message box is visible at 80 ms; at 5 ms a tick, more than 3 ticks must
    // arrive while MsgBox waits.
    later(80, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QMessageBox") && w->isVisible()) {
                w->close();
            }
        }
    });
    platform::MsgBox(QStringLiteral("waiting"));
    EXPECT_GT(boxTicks, 3);
}

TEST(FormLifecycle, RefusedCloseBoxHidesAndKeepsTheWindow) {
    SampleForm form;
    form.refuseCloseBox = true;
    // Closing through the window counts as the close box, which refuseCloseBox turns into a hide
    // that ends the modal show.
    later(20, [&] { form.Window()->close(); });
    form.Show(true);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.unloads, 0);

    form.refuseCloseBox = false;
    // Allowed this time, the close unloads the form and runs Form_Unload once.
    form.Show();
    form.Window()->close();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.unloads, 1);
}

TEST(FormLifecycle, UnloadFromTheWindowsOwnHandlerIsSafe) {
    SampleForm form;
    form.Show();
    bool afterUnload = false;
    // Unload runs inside the button's own clicked handler, so the button must not be destroyed
    // before the handler returns.
    QObject::connect(form.button, &QPushButton::clicked, [&] {
        form.Unload();
        // The button that runs this handler still exists until the event loop frees it.
        afterUnload = form.button != nullptr && form.button->text() == QStringLiteral("&Ok");
    });
    form.button->click();
    EXPECT_TRUE(afterUnload);
    EXPECT_FALSE(form.IsLoaded());
}

// LoadedForms follows the order of Load calls, not of construction, and an unloaded form drops
// out.
TEST(FormLifecycle, LoadedFormsInLoadOrder) {
    SampleForm first(QStringLiteral("frmFirst"));
    SampleForm second(QStringLiteral("frmSecond"));
    second.Load();
    first.Load();
    const auto forms = platform::Form::LoadedForms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0], &second);
    EXPECT_EQ(forms[1], &first);
    second.Unload();
    EXPECT_EQ(platform::Form::LoadedForms(), std::vector<platform::Form*>{&first});
    first.Unload();
}

TEST(FormLifecycle, GeometryInTwips) {
    // 1440 twips per inch; at 96 logical dots per inch this is 15 twips per pixel.
    EXPECT_DOUBLE_EQ(platform::TwipsPerPixelX(),
                     1440.0 / qApp->primaryScreen()->logicalDotsPerInchX());
    SampleForm form;
    form.Show();
    form.Move(1500, 3000);
    // One pixel of slack in twips, since a position in twips lands on a whole pixel.
    EXPECT_NEAR(form.Left(), 1500, platform::TwipsPerPixelX());
    EXPECT_NEAR(form.Top(), 3000, platform::TwipsPerPixelY());
    form.Resize(6000, 3000);
    EXPECT_NEAR(form.Width(), 6000, platform::TwipsPerPixelX());
    EXPECT_NEAR(form.Height(), 3000, platform::TwipsPerPixelY());
    form.Unload();
}

// Form_Activate must run once per switch to this window, not while the other one is active.
TEST(FormLifecycle, BecomingTheActiveWindowRunsFormActivate) {
    class ActivatedForm final : public platform::Form {
    public:
        ActivatedForm() : Form(QStringLiteral("frmActivated")) {}
        int activations = 0;

    protected:
        std::unique_ptr<QWidget> CreateWindow() override { return std::make_unique<QWidget>(); }
        void Form_Activate() override { ++activations; }
    };
    ActivatedForm form;
    SampleForm other(QStringLiteral("frmOther"));
    form.Show();
    other.Show();
    for (int round = 1; round <= 2; ++round) {
        QApplication::setActiveWindow(form.Window());
        // qWaitFor keeps processing events until the condition holds or its timeout passes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.activations == round; }));
        QApplication::setActiveWindow(other.Window());
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.Window()->isActiveWindow(); }));
    }
    EXPECT_EQ(form.activations, 2) << "once each time, not while another window is active";
    form.Unload();
    other.Unload();
}
