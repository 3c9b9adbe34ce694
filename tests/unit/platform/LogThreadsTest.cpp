// Log lines from several threads at once (the local ad network logs from its own): every line arrives whole,
// and the harness can read its record while lines still come in.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/Headless.h"
#include "platform/Log.h"

namespace tp {
namespace {

TEST(LogThreads, LinesFromManyThreadsAllReachTheHarnessWhole) {
    constexpr int kThreads = 6;
    constexpr int kLines = 2000;
    Headless h;
    Log::SetEnabled(false);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&go, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kLines; ++i)
                Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    go = true;
    size_t seen = 0;
    while (seen < static_cast<size_t>(kThreads * kLines)) seen = h.logs().size();  // reading while they write
    for (std::thread& thread : threads) thread.join();
    Log::SetEnabled(true);

    const std::vector<LogRecord> logs = h.logs();
    ASSERT_EQ(logs.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const LogRecord& line : logs) {
        const int t = line.text[7] - '0';
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(line.text, "thread " + std::to_string(t) + " line " + std::to_string(next[t]));
        ++next[t];
    }
}

TEST(LogThreads, NoLineReachesASinkAfterItWasRemoved) {
    Log::SetEnabled(false);
    std::atomic<bool> stop{false};
    std::thread writer([&stop] {
        while (!stop) Log::Info("busy");
    });
    for (int round = 0; round < 200; ++round) {
        auto lines = std::make_unique<std::vector<std::string>>();
        Log::SetSink([&lines](LogLevel, std::string_view text) { lines->emplace_back(text); });
        Log::SetSink(nullptr);
        lines.reset();  // a late call into the old sink would touch freed memory
    }
    stop = true;
    writer.join();
    Log::SetEnabled(true);
}

}  // namespace
}  // namespace tp
