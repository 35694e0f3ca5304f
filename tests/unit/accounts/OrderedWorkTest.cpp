#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "accounts/OrderedWork.h"

namespace {

using accounts::OrderedWork;

// Later jobs finish first, so only the ordering puts them back in turn.
int slowFirst(const int& job, std::monostate&) {
    std::this_thread::sleep_for(std::chrono::microseconds((50 - job % 50) * 20));
    if (job == 137) {
        throw std::runtime_error("job 137");
    }
    return job * 2;
}

TEST(OrderedWork, DeliversInTheOrderOfTheJobs) {
    std::vector<int> delivered;
    OrderedWork<int, int> work(slowFirst, [&](int& job, int& result) {
        EXPECT_EQ(result, job * 2);
        delivered.push_back(job);
        return true;
    });
    for (int i = 0; i < 137; ++i) {
        ASSERT_TRUE(work.submit(i));
    }
    ASSERT_TRUE(work.finish());
    std::vector<int> expected(137);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(delivered, expected);
}

TEST(OrderedWork, AnErrorOfTheWorkComesInItsTurnAndEndsTheDelivery) {
    std::vector<int> delivered;
    OrderedWork<int, int> work(slowFirst, [&](int& job, int&) {
        delivered.push_back(job);
        return true;
    });
    EXPECT_THROW(
        {
            for (int i = 0; i < 300; ++i) {
                work.submit(i);
            }
            work.finish();
        },
        std::runtime_error);
    EXPECT_EQ(delivered.size(), 137u);
    EXPECT_FALSE(work.submit(1));
    EXPECT_FALSE(work.finish());
}

TEST(OrderedWork, StopsWhenTheDeliveryAnswersFalse) {
    int delivered = 0;
    OrderedWork<int, int> work(slowFirst, [&](int&, int&) { return ++delivered < 10; });
    int submitted = 0;
    while (submitted < 100 && work.submit(submitted)) {
        ++submitted;
    }
    EXPECT_FALSE(work.finish());
    EXPECT_EQ(delivered, 10);
    EXPECT_LT(submitted, 100);
}

// A secret left in a thread's stack well below the frame that called for it, as the cipher's
// texts are left there by the copies of the registers the dynamic linker makes: where it was.
class StackSecret {
public:
    static constexpr std::size_t kDepth = std::size_t{16} * 1024;
    static constexpr unsigned char kByte = 0x5A;

    [[gnu::noinline]] void leave() {
        std::array<unsigned char, kDepth> frame{};
        std::memset(frame.data(), kByte, frame.size());
        at_.store(frame.data());
        // The writes stay: the frame's address escapes.
        asm volatile("" : : "r"(frame.data()) : "memory");
    }

    // Whether the deepest bytes of the frame it was left in still hold it; read while that
    // part of the stack is no frame's any more.
    [[nodiscard]] bool stillThere() const {
        const volatile unsigned char* deepest = at_.load();
        if (deepest == nullptr) {
            return false;
        }
        for (std::size_t i = 0; i < 256; ++i) {
            if (deepest[i] != kByte) {
                return false;
            }
        }
        return true;
    }

private:
    std::atomic<unsigned char*> at_{nullptr};
};

// The worker's own state: looks at the worker's secret as the worker's part ends.
struct LooksAtItsStack {
    static StackSecret left;
    static std::atomic<bool> outlived;
    ~LooksAtItsStack() { outlived = left.stillThere(); }
};
StackSecret LooksAtItsStack::left;
std::atomic<bool> LooksAtItsStack::outlived{true};

TEST(OrderedWork, WipesWhatTheWorkAndTheDeliveryLeftInTheThreadsStacks) {
    StackSecret delivered;
    {
        OrderedWork<int, int, LooksAtItsStack> work(
            [](const int& job, LooksAtItsStack&) {
                LooksAtItsStack::left.leave();
                return job;
            },
            [&delivered](int&, int&) {
                delivered.leave();
                return true;
            },
            1);
        ASSERT_TRUE(work.submit(1));
        ASSERT_TRUE(work.finish());
    }
    const bool deliveredOutlived = delivered.stillThere();
    EXPECT_FALSE(LooksAtItsStack::outlived.load()) << "in the worker's stack";
    EXPECT_FALSE(deliveredOutlived) << "in the calling thread's stack";
}

}  // namespace
