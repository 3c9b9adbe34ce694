// Hands work from any thread to the main loop: SDK threads post, the frame loop drains once per frame.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tp {

class MainThreadExecutor {
public:
    // Queues `work` to run on the main thread during the next RunPending; safe from any thread.
    void Post(std::function<void()> work);
    // Runs, in posting order, the work queued before this call; work posted meanwhile waits for the next
    // call. An exception from one item is logged and passed to the error handler; the other items still run.
    // Returns the number of items run. Main thread only.
    std::size_t RunPending();
    // Number of items waiting (for tests and diagnostics).
    std::size_t PendingCount() const;
    // Receives the text of an error thrown by posted work (the crash reporter); empty to remove.
    void SetErrorHandler(std::function<void(const std::string& error)> handler);
    // Called after each Post, on the posting thread: a main loop asleep until its next due work wakes up
    // (it must be safe from any thread). Empty to remove.
    void SetWakeHook(std::function<void()> wake);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::function<void(const std::string&)> errorHandler_;
    std::function<void()> wake_;
};

}  // namespace tp
