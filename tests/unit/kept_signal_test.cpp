/*
 * Tests KeptSignal, which holds a Signal given with no one waiting for the next Wait or WaitFor,
 * and keeps at most one.
 */
#include "audio/kept_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(KeptSignal, SignalWithoutWaiterIsKeptForTheNextWait)
{
    KeptSignal signal;
    signal.Signal();
    signal.Wait();
    EXPECT_FALSE(signal.WaitFor(20));
}

TEST(KeptSignal, KeepsAtMostOneSignal)
{
    KeptSignal signal;
    signal.Signal();
    signal.Signal();
    EXPECT_TRUE(signal.WaitFor(0));
    EXPECT_FALSE(signal.WaitFor(20));
}

TEST(KeptSignal, WakesAWaitingThread)
{
    KeptSignal signal;
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        signal.Wait();
        woken = true;
    });
    // Signal may come before the thread reaches Wait; because the signal is kept, the thread
    // returns either way and the join cannot hang.
    signal.Signal();
    waiter.join();
    EXPECT_TRUE(woken);
}
