// When a paste counts as taken: the reads of the clipboard that came after its mark, whole, and
// then none for the settle time; and which X events came after a request, the numbers wrapping.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/HandOverWatch.h"
#include "platform/x11/EventSequence.h"

namespace {

using platform::HandOverWatch;
using std::chrono::milliseconds;

constexpr milliseconds kSettle{150};

// One step of what the clipboard sees, at a time in ms from the start.
struct Step {
    enum Kind { Begin, Text, Other, End, Abandoned, Ask } kind;
    int atMs;
    HandOverWatch::ReadId id = 0;
    // For a read: whether it began after the paste's keys; for Ask: the answer expected.
    bool flag = true;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

TEST(HandOverWatch, TakenOnlyOnceAReadFromAfterThePasteIsWholeAndTheReadsHaveSettled) {
    using K = Step::Kind;
    const std::vector<Case> cases = {
        {"a read at the paste, then nothing",
         {{K::Begin, 0},
          {K::Text, 5, 1},
          {K::End, 5, 1},
          {K::Ask, 154, 0, false},
          {K::Ask, 155, 0, true}}},
        {"nothing read", {{K::Begin, 0}, {K::Ask, 1000, 0, false}}},
        {"no paste begun", {{K::Text, 5, 1}, {K::End, 5, 1}, {K::Ask, 1000, 0, false}}},
        {"read before the keys went out",
         {{K::Begin, 0}, {K::Text, 5, 1, false}, {K::End, 5, 1}, {K::Ask, 1000, 0, false}}},
        {"read whole before the paste began",
         {{K::Text, 0, 1}, {K::End, 2, 1}, {K::Begin, 10}, {K::Ask, 1000, 0, false}}},
        {"only what it offers and the hint",
         {{K::Begin, 0}, {K::Other, 5, 1}, {K::End, 5, 1}, {K::Ask, 1000, 0, false}}},
        {"given up half-read",
         {{K::Begin, 0}, {K::Text, 5, 1}, {K::Abandoned, 40, 1}, {K::Ask, 1000, 0, false}}},
        {"a slow read counts from its end",
         {{K::Begin, 0},
          {K::Text, 5, 1},
          {K::Ask, 90, 0, false},
          {K::End, 100, 1},
          {K::Ask, 249, 0, false},
          {K::Ask, 250, 0, true}}},
        {"a later read within the settle time, as browsers make",
         {{K::Begin, 0},
          {K::Text, 5, 1},
          {K::End, 5, 1},
          {K::Other, 85, 2},
          {K::End, 85, 2},
          {K::Text, 120, 3},
          {K::End, 121, 3},
          {K::Ask, 200, 0, false},
          {K::Ask, 271, 0, true}}},
        {"a read still going on, of anything",
         {{K::Begin, 0},
          {K::Text, 5, 1},
          {K::End, 5, 1},
          {K::Other, 10, 2},
          {K::Ask, 1000, 0, false},
          {K::End, 1001, 2},
          {K::Ask, 1151, 0, true}}},
        {"a read from before still going on must end first",
         {{K::Text, 0, 1},
          {K::Begin, 10},
          {K::Text, 15, 2},
          {K::End, 15, 2},
          {K::Ask, 1000, 0, false},
          {K::End, 1001, 1},
          {K::Ask, 1151, 0, true}}},
        {"the next paste does not count the last one's read",
         {{K::Begin, 0},
          {K::Text, 5, 1},
          {K::End, 5, 1},
          {K::Ask, 200, 0, true},
          {K::Begin, 300},
          {K::Ask, 1000, 0, false},
          {K::Text, 1005, 2},
          {K::End, 1005, 2},
          {K::Ask, 1155, 0, true}}},
    };
    const auto at = [](int ms) { return HandOverWatch::Clock::time_point(milliseconds(ms)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandOverWatch watch(kSettle);
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case K::Begin:
                    watch.Begin();
                    break;
                case K::Text:
                case K::Other:
                    watch.ReadBegan(step.id, step.kind == K::Text, step.flag, at(step.atMs));
                    break;
                case K::End:
                case K::Abandoned:
                    watch.ReadEnded(step.id, step.kind == K::End, at(step.atMs));
                    break;
                case K::Ask:
                    EXPECT_EQ(watch.Taken(at(step.atMs)), step.flag) << "at " << step.atMs;
                    break;
            }
        }
    }
}

TEST(EventSequence, AnEventCameAfterARequestWhenItsNumberIsNotBehindTheRequestsEvenAcrossAWrap) {
    struct SequenceCase {
        std::uint16_t event;
        std::uint32_t request;
        bool after;
    };
    const std::vector<SequenceCase> cases = {
        {5, 5, true},
        {6, 5, true},
        {4, 5, false},
        // The event carries the low 16 bits of a number the server counts in 32.
        {0x1234, 0x00021234, true},
        {0x1233, 0x00021234, false},
        // The request just before the wrap, the event just after it.
        {0x0001, 0x0001FFFF, true},
        // The request just after the wrap, the event just before it.
        {0xFFFE, 0x00020000, false},
        {0x7FFF, 0x00010000, true},
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(platform::MadeAfterRequest(c.event, c.request), c.after)
            << std::hex << c.event << " " << c.request;
    }
}

}  // namespace
