#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace accounts {

// Runs `work` over jobs handed in one at a time, on a few threads of its own, and hands every
// result back on the calling thread in the order the jobs came. At most `window` jobs are ahead
// of the last result handed back, so a long stream holds only a few jobs at once. Each worker
// thread has a `Local` of its own (a random generator, say). An error leaving `work` is raised
// on the calling thread when its result's turn comes; after an error, or once `deliver` answers
// false, nothing more is delivered.
template <class Job, class Result, class Local = std::monostate>
class OrderedWork {
public:
    using Work = std::function<Result(const Job&, Local&)>;
    using Deliver = std::function<bool(Job&, Result&)>;

    OrderedWork(Work work, Deliver deliver, std::size_t threads = defaultThreads(),
                std::size_t window = 0)
        : work_(std::move(work)),
          deliver_(std::move(deliver)),
          threadCount_(std::max<std::size_t>(threads, 1)),
          slots_(window != 0 ? window : 4 * threadCount_) {}

    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        jobReady_.notify_all();
        // The jthreads join here, each after the job it is running.
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    static std::size_t defaultThreads() {
        return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    }

    // Hands `job` over, first delivering finished results while the window is full. False once
    // delivery has stopped.
    bool submit(Job job) {
        while (!stopped_ && submitted_ - delivered_ == slots_.size()) {
            deliverNext();
        }
        if (stopped_) {
            return false;
        }
        if (threads_.size() < threadCount_) {
            threads_.emplace_back([this] { run(); });
        }
        Slot& slot = slots_[submitted_ % slots_.size()];
        slot.job.emplace(std::move(job));
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            ++submitted_;
            wake = idleWorkers_ > 0;
        }
        // Waking a thread is a system call: only for one that sleeps.
        if (wake) {
            jobReady_.notify_one();
        }
        return true;
    }

    // Delivers every result still due. False when delivery stopped early.
    bool finish() {
        while (!stopped_ && delivered_ < submitted_) {
            deliverNext();
        }
        return !stopped_;
    }

    [[nodiscard]] bool stopped() const { return stopped_; }

private:
    struct Slot {
        std::optional<Job> job;
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
    };

    void run() {
        Local local;
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idleWorkers_;
            jobReady_.wait(lock, [this] { return closing_ || taken_ < submitted_; });
            --idleWorkers_;
            if (closing_) {
                return;
            }
            Slot& slot = slots_[taken_++ % slots_.size()];
            lock.unlock();
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(work_(*slot.job, local));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            slot.result = std::move(result);
            slot.error = error;
            slot.done = true;
            if (&slot == awaited_) {
                resultReady_.notify_one();
            }
        }
    }

    void deliverNext() {
        Slot& slot = slots_[delivered_ % slots_.size()];
        {
            std::unique_lock lock(mutex_);
            awaited_ = &slot;
            resultReady_.wait(lock, [&slot] { return slot.done; });
            awaited_ = nullptr;
        }
        Job job = std::move(*slot.job);
        std::optional<Result> result = std::move(slot.result);
        const std::exception_ptr error = std::exchange(slot.error, nullptr);
        slot.job.reset();
        slot.result.reset();
        slot.done = false;
        ++delivered_;
        stopped_ = true;
        if (error) {
            std::rethrow_exception(error);
        }
        stopped_ = !deliver_(job, *result);
    }

    Work work_;
    Deliver deliver_;
    std::size_t threadCount_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable resultReady_;
    // Counted from the start; a job's slot is its number modulo the window.
    std::size_t submitted_ = 0;
    std::size_t taken_ = 0;
    std::size_t delivered_ = 0;
    std::size_t idleWorkers_ = 0;
    // The slot whose result the calling thread waits for, if it waits.
    const Slot* awaited_ = nullptr;
    bool closing_ = false;
    bool stopped_ = false;
    // Last member: the threads stop and join before anything they use goes.
    std::vector<std::jthread> threads_;
};

}  // namespace accounts
