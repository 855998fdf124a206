// Threads: started and detached, or reported missing without an exception.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "thread_limit.h"

namespace {

// Atomic because detached threads add to it while the test thread reads it.
std::atomic<int> runs{0};

void count(void* argument) {
    runs.fetch_add(*static_cast<int*>(argument));
}

// A detached thread cannot be joined, so this polls for about a second at most and returns early
// on a match.
bool waitForRuns(int expected) {
    for (int i = 0; i < 500 && runs.load() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return runs.load() == expected;
}

TEST(ThreadTest, RunsTheEntryWithItsArgument) {
    runs = 0;
    int step = 3;
    EXPECT_TRUE(platform::startDetachedThread(count, &step));
    // The wait also keeps `step` alive on this stack until the thread has read it.
    EXPECT_TRUE(waitForRuns(3));
}

TEST(ThreadTest, NoThreadToBeHadIsReportedNotThrown) {
    runs = 0;
    int step = 1;
    // Starts as true so that the false below must come from the call.
    bool started = true;
    {
        NoNewThreads limit;
        ASSERT_TRUE(limit.active());
        EXPECT_NO_THROW(started = platform::startDetachedThread(count, &step));
    }
    EXPECT_FALSE(started);
    // Gives a thread started by mistake time to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(runs.load(), 0);
    // The limit gone, threads start again.
    EXPECT_TRUE(platform::startDetachedThread(count, &step));
    EXPECT_TRUE(waitForRuns(1));
}

}  // namespace
