#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
