/*
 * Checks `ToplevelHistory`, which collects toplevel events (announce, title, app id, activated,
 * done, close) and returns the most recently activated toplevel the given predicate does not
 * reject. Here the predicate is `OwnToplevels::Holds`, so the program's own windows are skipped.
 * `replay` feeds events the way sway orders them, and the cases show that an activation counts
 * only once its `done` arrives and that ownership is judged on the current title and app id.
 */
#include <gtest/gtest.h>

#include "platform/wayland/OwnToplevels.h"
#include "platform/wayland/ToplevelHistory.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::wayland::OwnToplevels;
using platform::wayland::ToplevelHistory;
using Key = ToplevelHistory::Key;

// The program's own windows in these cases: X11 windows of the class "arkelo".
OwnToplevels ours() {
    // A window is ours only when both its app id is "arkelo" and its title is one of these; the
    // last two cases show that either alone is not enough.
    return {QStringLiteral("arkelo"), {QStringLiteral("Navigator"), QStringLiteral("Log On")}};
}

// One event the compositor sends, as the test writes it.
struct Event {
    // `FocusNoDone` activates a toplevel but sends no `done` for it.
    enum Kind { Open, Title, AppId, Focus, FocusNoDone, Close } kind;
    Key key;
    // Defaults to empty for events that carry no text, such as focus and close.
    const char* text = "";
};

// Replays the events the way sway sends them: a focus change takes the state "activated" from
// the toplevel that had it and gives it to the other, each change made whole by a `done`.
ToplevelHistory replay(const std::vector<Event>& events) {
    ToplevelHistory history;
    // 0 while none has the focus: the cases' keys start at 1.
    Key focused = 0;
    for (const Event& event : events) {
        switch (event.kind) {
            case Event::Open:
                // Opening announces, titles and completes the toplevel with one `done`, as a new
                // toplevel would arrive.
                history.Announce(event.key);
                history.SetTitle(event.key, QString::fromUtf8(event.text));
                history.Done(event.key);
                break;
            case Event::Title:
                history.SetTitle(event.key, QString::fromUtf8(event.text));
                history.Done(event.key);
                break;
            case Event::AppId:
                history.SetAppId(event.key, QString::fromUtf8(event.text));
                history.Done(event.key);
                break;
            case Event::Focus:
            case Event::FocusNoDone:
                // The toplevel losing focus is deactivated and completed first, as sway sends it.
                if (focused != 0) {
                    history.SetActivated(focused, false);
                    history.Done(focused);
                }
                history.SetActivated(event.key, true);
                // Without this `done` the activation stays pending, which the "counts at its done"
                // case expects the history to ignore.
                if (event.kind == Event::Focus) {
                    history.Done(event.key);
                }
                focused = event.key;
                break;
            case Event::Close:
                history.Close(event.key);
                // Clearing the focus keeps a later `Focus` from deactivating a toplevel that is
                // already closed.
                if (focused == event.key) {
                    focused = 0;
                }
                break;
        }
    }
    return history;
}

// Keys start at 1 because `replay` uses 0 for no focus.
constexpr Key kA = 1;
constexpr Key kB = 2;
constexpr Key kOurs = 3;
constexpr Key kOursToo = 4;

// A, B and the program's Navigator, open in that order.
std::vector<Event> threeOpen(std::vector<Event> then) {
    // Navigator gets its app id after opening, so it becomes ours only with this event.
    std::vector<Event> events = {{Event::Open, kA, "Editor"},
                                 {Event::Open, kB, "Browser"},
                                 {Event::Open, kOurs, "Navigator"},
                                 {Event::AppId, kOurs, "arkelo"}};
    events.insert(events.end(), then.begin(), then.end());
    return events;
}

struct Case {
    std::string name;
    std::vector<Event> events;
    std::optional<Key> expected;
};

TEST(ToplevelHistoryTest, TheMostRecentlyActivatedToplevelThatIsNotOursComesBack) {
    // For example, in "another program's window titled like ours", the fourth toplevel has the
    // title Navigator but app id "browser", so it is not ours and is returned even though our
    // Navigator was activated after it.
    const std::vector<Case> cases = {
        {"none was ever activated", threeOpen({}), std::nullopt},
        {"only ours was", threeOpen({{Event::Focus, kOurs}}), std::nullopt},
        {"the one before ours",
         threeOpen({{Event::Focus, kA}, {Event::Focus, kB}, {Event::Focus, kOurs}}), kB},
        {"order of activation, not of opening",
         threeOpen({{Event::Focus, kB}, {Event::Focus, kA}, {Event::Focus, kOurs}}), kA},
        {"a closed one is gone",
         threeOpen(
             {{Event::Focus, kA}, {Event::Focus, kB}, {Event::Focus, kOurs}, {Event::Close, kB}}),
         kA},
        {"the focused one when it is not ours", threeOpen({{Event::Focus, kA}}), kA},
        {"an activation counts at its done",
         threeOpen({{Event::Focus, kA}, {Event::FocusNoDone, kB}}), kA},
        {"a new title is no activation",
         threeOpen({{Event::Focus, kA}, {Event::Focus, kB}, {Event::Title, kA, "Editor*"}}), kB},
        {"every window of ours is left out",
         threeOpen({{Event::Open, kOursToo, "Log On"},
                    {Event::AppId, kOursToo, "arkelo"},
                    {Event::Focus, kA},
                    {Event::Focus, kOurs},
                    {Event::Focus, kOursToo}}),
         kA},
        {"ours by its title now, not the one it had when activated",
         threeOpen({{Event::Focus, kA},
                    {Event::Title, kOurs, "Starting"},
                    {Event::Focus, kOurs},
                    {Event::Title, kOurs, "Log On"}}),
         kA},
        {"another program's window titled like ours is not ours",
         threeOpen({{Event::Open, kOursToo, "Navigator"},
                    {Event::AppId, kOursToo, "browser"},
                    {Event::Focus, kA},
                    {Event::Focus, kOursToo},
                    {Event::Focus, kOurs}}),
         kOursToo},
        {"a window of a program of our name with a title of its own is not ours",
         threeOpen({{Event::Open, kOursToo, "Notes"},
                    {Event::AppId, kOursToo, "arkelo"},
                    {Event::Focus, kA},
                    {Event::Focus, kOursToo},
                    {Event::Focus, kOurs}}),
         kOursToo},
    };
    const OwnToplevels own = ours();
    for (const Case& c : cases) {
        const ToplevelHistory history = replay(c.events);
        // The predicate marks toplevels to skip; the result is the latest activated one it lets
        // through, or none.
        const std::optional<ToplevelHistory::Toplevel> previous = history.MostRecent(
            [&own](const ToplevelHistory::Toplevel& toplevel) { return own.Holds(toplevel); });
        // Asserting first keeps the check below from dereferencing an empty result.
        ASSERT_EQ(previous.has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_EQ(previous->key, *c.expected) << c.name;
        }
    }
}

TEST(ToplevelHistoryTest, EventsForAToplevelNeverAnnouncedOrClosedChangeNothing) {
    ToplevelHistory history = replay(threeOpen({{Event::Focus, kA}}));
    // Key 102 was never announced; its activation, `done` and close must leave the history as it
    // was.
    history.SetActivated(kB + 100, true);
    history.Done(kB + 100);
    history.Close(kB + 100);
    // A predicate that rejects nothing returns the last activated toplevel, with the title it was
    // opened with.
    const auto previous = history.MostRecent([](const auto&) { return false; });
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->key, kA);
    EXPECT_EQ(previous->title, QStringLiteral("Editor"));
}

}  // namespace
