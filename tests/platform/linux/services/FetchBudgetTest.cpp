// The UI's one total for responses, served first come, first served.
#include "platform/linux/services/FetchBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using platform::linux_services::FetchBudget;
using Share = FetchBudget::Share;

// A share of a fetch under way: told to give way, it fails on its own
// thread and gives back all it holds, as a cancelled transfer does.
struct Fetching {
    std::atomic<bool> toldToGiveWay {false};
    std::unique_ptr<Share> share;
    std::thread worker;

    explicit Fetching(const std::shared_ptr<FetchBudget>& budget)
        : share(std::make_unique<Share>(budget, [this] { toldToGiveWay = true; }))
    {
    }
    ~Fetching()
    {
        if (worker.joinable())
            worker.join();
    }
    // From now on, giving way frees the share.
    void failWhenToldToGiveWay()
    {
        worker = std::thread([this] {
            while (!toldToGiveWay)
                std::this_thread::yield();
            share.reset();
        });
    }
};

TEST(FetchBudget, AnOlderShareMakesTheYoungestFetchesGiveWay)
{
    auto budget = std::make_shared<FetchBudget>(10);
    Share older(budget);
    Fetching middle(budget);
    Fetching newest(budget);
    ASSERT_TRUE(older.take(2));
    ASSERT_TRUE(middle.share->take(4));
    ASSERT_TRUE(newest.share->take(4));
    middle.failWhenToldToGiveWay();
    newest.failWhenToldToGiveWay();

    // 3 more: the newest gives way (4 back), the middle one keeps its share.
    EXPECT_TRUE(older.take(3));
    EXPECT_TRUE(newest.toldToGiveWay);
    EXPECT_FALSE(middle.toldToGiveWay);
    EXPECT_EQ(older.held(), 5u);
    EXPECT_EQ(budget->held(), 9u);
    // 5 more: the middle one gives way too.
    EXPECT_TRUE(older.take(5));
    EXPECT_TRUE(middle.toldToGiveWay);
    EXPECT_EQ(budget->held(), 10u);
}

TEST(FetchBudget, ANewerShareNeverTakesWhatAnOlderOneHolds)
{
    struct Case {
        const char* name;
        bool olderGivesWay; // a fetch under way rather than a stream's queue
        bool olderKept; // its body whole
    };
    for (const Case& c : {Case {"a stream's queue", false, false}, Case {"a fetch under way", true, false},
             Case {"a fetch whose body is whole", true, true}}) {
        SCOPED_TRACE(c.name);
        auto budget = std::make_shared<FetchBudget>(10);
        bool olderToldToGiveWay = false;
        Share older(budget, c.olderGivesWay ? std::function<void()>([&] { olderToldToGiveWay = true; }) : nullptr);
        ASSERT_TRUE(older.take(8));
        if (c.olderKept) {
            EXPECT_TRUE(older.keep());
        }
        Share newer(budget);
        EXPECT_FALSE(newer.take(3));
        EXPECT_TRUE(newer.take(2));
        EXPECT_FALSE(olderToldToGiveWay);
        EXPECT_EQ(budget->held(), 10u);
    }
}

TEST(FetchBudget, AShareThatGaveWayTakesNothingMoreAndCannotKeep)
{
    auto budget = std::make_shared<FetchBudget>(4);
    Share older(budget);
    Fetching newer(budget);
    ASSERT_TRUE(newer.share->take(4));
    std::thread olderWorker([&] { EXPECT_TRUE(older.take(2)); });
    while (!newer.toldToGiveWay)
        std::this_thread::yield();
    EXPECT_TRUE(newer.share->hasGivenWay());
    EXPECT_FALSE(newer.share->take(1));
    EXPECT_FALSE(newer.share->keep());
    newer.share->giveAll(); // the worker lets go of its blocks
    olderWorker.join();
    EXPECT_EQ(budget->held(), 2u);
}

TEST(FetchBudget, WhatAShareHoldsGoesBackWithIt)
{
    auto budget = std::make_shared<FetchBudget>(10);
    {
        Share share(budget);
        ASSERT_TRUE(share.take(6));
        share.give(2);
        EXPECT_EQ(budget->held(), 4u);
    }
    EXPECT_EQ(budget->held(), 0u);
    Share alone(budget);
    EXPECT_TRUE(alone.take(10));
    EXPECT_FALSE(alone.take(1));
}

} // namespace
