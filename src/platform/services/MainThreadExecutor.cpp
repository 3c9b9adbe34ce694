/*
 * Passes work between threads through one queue guarded by mutex_. The lock is held only to
 * exchange or read data. Work, wake hook and error handler run after it is released, so they may
 * call the executor again without deadlock.
 */
#include "platform/services/MainThreadExecutor.h"

#include <exception>
#include <utility>

#include "platform/Log.h"

namespace tp {

void MainThreadExecutor::Post(std::function<void()> work) {
    if (!work) return;
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // Copied under the lock but called after it, so a Post past this point may still call a
        // hook that SetWakeHook has just replaced.
        wake = wake_;
    }
    if (wake) wake();
}

std::size_t MainThreadExecutor::RunPending() {
    std::vector<std::function<void()>> batch;
    std::function<void(const std::string&)> onError;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        onError = errorHandler_;
    }
    for (auto& work : batch) {
        // Empty means the item succeeded, which is why an exception with an empty message gets a
        // substitute text.
        std::string error;
#if defined(__cpp_exceptions)
        try {
            work();
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) error = "exception without a message";
        } catch (...) {
            error = "unknown exception";
        }
#else
        work();
#endif
        if (!error.empty()) {
            Log::Error("main-thread work failed: " + error);
            if (onError) onError(error);
        }
    }
    return batch.size();
}

std::size_t MainThreadExecutor::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThreadExecutor::SetErrorHandler(std::function<void(const std::string& error)> handler) {
    std::lock_guard lock(mutex_);
    errorHandler_ = std::move(handler);
}

void MainThreadExecutor::SetWakeHook(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

}  // namespace tp
