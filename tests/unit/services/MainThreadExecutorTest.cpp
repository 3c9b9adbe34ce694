/*
 * Exercises a queue that accepts work from any thread and runs it only when the main thread calls
 * RunPending. The tests pin the order of the work, the count RunPending returns, the deferral of
 * work posted during a run, the report of a throwing item and the wake hook. Most use a bare
 * executor; the exception test takes one from the recording services, so that the crash report can
 * be read back from the recorder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/services/MainThreadExecutor.h"
#include "testing/RecordingServices.h"

namespace tp {
namespace {

TEST(MainThreadExecutor, RunsPostedWorkOnlyInRunPendingAndInOrder) {
    MainThreadExecutor executor;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) executor.Post([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(executor.PendingCount(), 5u);
    EXPECT_EQ(executor.RunPending(), 5u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(executor.RunPending(), 0u);
}

TEST(MainThreadExecutor, WorkPostedWhileRunningWaitsForTheNextFrame) {
    MainThreadExecutor executor;
    int frames = 0;
    // The function is a named variable so that it can post itself again. Each RunPending must take
    // only what was queued when it began: the first call returns 1 and leaves one new item for the
    // second.
    std::function<void()> again = [&] {
        ++frames;
        executor.Post(again);  // re-posting itself must not spin inside one RunPending
    };
    executor.Post(again);
    EXPECT_EQ(executor.RunPending(), 1u);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(executor.RunPending(), 1u);
    EXPECT_EQ(frames, 2);
}

TEST(MainThreadExecutor, WorkFromManyThreadsRunsOnTheMainThreadOnceEachInPostingOrderPerThread) {
    MainThreadExecutor executor;
    constexpr int kThreads = 8, kPerThread = 500;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    // A plain int and plain vectors are enough, because the work that touches them should run only
    // inside RunPending on this thread.
    int offMain = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                executor.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
        });
    }
    std::size_t total = 0;
    // Drain while the posters run, then once more after they are done.
    while (total < static_cast<std::size_t>(kThreads * kPerThread)) {
        total += executor.RunPending();
        std::this_thread::yield();
    }
    for (auto& poster : posters) poster.join();
    // The loop ends once all 8 * 500 = 4000 items are counted, so this extra run should add 0. An
    // item queued twice would push the total past 4000.
    total += executor.RunPending();
    EXPECT_EQ(total, static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(MainThreadExecutor, AThrowingItemIsReportedAndTheOthersStillRun) {
    auto recorder = std::make_shared<ServiceRecorder>();
    Services services = MakeRecordingServices(recorder);
    std::vector<int> ran;
    services.executor->Post([&] { ran.push_back(1); });
    services.executor->Post([] { throw std::runtime_error("bad handler"); });
    services.executor->Post([&] { ran.push_back(3); });
    // The throwing item counts as run, so the result is 3 although only 1 and 3 reach the list.
    EXPECT_EQ(services.executor->RunPending(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(recorder->CallsOf("crashReporter").size(), 1u);
    EXPECT_EQ(recorder->CallsOf("crashReporter")[0].args["text"], "bad handler");
}

TEST(MainThreadExecutor, EmptyWorkIsIgnored) {
    MainThreadExecutor executor;
    executor.Post(nullptr);
    EXPECT_EQ(executor.RunPending(), 0u);
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

// A main loop asleep until its next due work is woken by every post, from whichever thread posts.
TEST(MainThreadExecutor, EveryPostWakesTheLoopAfterItIsQueued) {
    MainThreadExecutor executor;
    std::atomic<int> wakes{0};
    std::atomic<bool> queuedWhenWoken{true};
    // The hook is called for posts from the worker as well as from this thread, hence the atomics.
    // It asks for PendingCount itself, so Post must not call it while holding a plain lock that
    // PendingCount also takes.
    executor.SetWakeHook([&] {
        if (executor.PendingCount() == 0) queuedWhenWoken = false;
        ++wakes;
    });
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) executor.Post([] {});
    });
    worker.join();
    executor.Post([] {});
    EXPECT_EQ(wakes, 6);
    EXPECT_TRUE(queuedWhenWoken);
    executor.Post(nullptr);  // nothing queued: no wake
    EXPECT_EQ(wakes, 6);
    executor.SetWakeHook({});
    executor.Post([] {});
    EXPECT_EQ(wakes, 6);
    // Five posts from the worker, one from here and one after the hook was removed make 7.
    // Removing the hook stops the wakes but not the queueing, and the null post adds nothing.
    EXPECT_EQ(executor.RunPending(), 7u);
}

}  // namespace
}  // namespace tp
