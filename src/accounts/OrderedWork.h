#pragma once

#include <algorithm>
#include <atomic>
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

#include "platform/posix/SecureClear.h"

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
          slots_(window != 0 ? window : 2 * threadCount_) {}

    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        jobReady_.notify_all();
        // What the deliveries left below this frame: the texts the work handed back passed
        // through it.
        platform::SecureClearStack();
        // The jthreads join here, each after the job it is running.
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The calling thread keeps one core busy feeding the others.
    static std::size_t defaultThreads() {
        return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 9) - 1;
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
        if (threads_.size() < threadCount_ && threads_.size() < submitted_ - delivered_ + 1) {
            threads_.emplace_back([this] { run(); });
        }
        slots_[submitted_ % slots_.size()].job.emplace(std::move(job));
        published_.store(++submitted_);
        // A worker looking for work takes the job unless more are queued than are looking.
        if (idleWorkers_.load() > 0 && submitted_ - taken_.load() > lookingWorkers_.load()) {
            const std::lock_guard lock(mutex_);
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
        std::atomic<bool> done{false};
    };

    // Waking a sleeping thread costs a system call on both sides, more than a job of a few
    // dozen microseconds: a thread that runs out of work first looks again for about as long.
    template <class Ready>
    static bool spinUntil(Ready ready) {
        for (int round = 0; round < kSpinRounds; ++round) {
            if (ready()) {
                return true;
            }
            std::this_thread::yield();
        }
        return ready();
    }

    // The number of the next job to take, once there is one; nothing when closing.
    std::optional<std::size_t> nextJob() {
        ++lookingWorkers_;
        for (;;) {
            std::size_t taken = taken_.load();
            const auto available = [&] {
                taken = taken_.load();
                return closing_.load() || taken < published_.load();
            };
            if (!spinUntil(available)) {
                std::unique_lock lock(mutex_);
                ++idleWorkers_;
                --lookingWorkers_;
                jobReady_.wait(lock, available);
                ++lookingWorkers_;
                --idleWorkers_;
            }
            if (closing_.load()) {
                --lookingWorkers_;
                return std::nullopt;
            }
            if (taken_.compare_exchange_weak(taken, taken + 1)) {
                --lookingWorkers_;
                return taken;
            }
        }
    }

    void run() {
        Local local;
        while (const std::optional<std::size_t> number = nextJob()) {
            Slot& slot = slots_[*number % slots_.size()];
            try {
                slot.result.emplace(work_(*slot.job, local));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done.store(true);
            if (waitingForResult_.load()) {
                const std::lock_guard lock(mutex_);
                resultReady_.notify_one();
            }
        }
        // The work's texts passed through this thread's stack, which outlives the thread.
        platform::SecureClearStack();
    }

    void deliverNext() {
        Slot& slot = slots_[delivered_ % slots_.size()];
        const auto done = [&slot] { return slot.done.load(); };
        if (!spinUntil(done)) {
            std::unique_lock lock(mutex_);
            waitingForResult_.store(true);
            resultReady_.wait(lock, done);
            waitingForResult_.store(false);
        }
        Job job = std::move(*slot.job);
        std::optional<Result> result = std::move(slot.result);
        const std::exception_ptr error = std::exchange(slot.error, nullptr);
        slot.job.reset();
        slot.result.reset();
        slot.done.store(false);
        ++delivered_;
        stopped_ = true;
        if (error) {
            std::rethrow_exception(error);
        }
        stopped_ = !deliver_(job, *result);
    }

    static constexpr int kSpinRounds = 200;

    Work work_;
    Deliver deliver_;
    std::size_t threadCount_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable resultReady_;
    // Jobs are counted from the start; a job's slot is its number modulo the window. The calling
    // thread alone changes `submitted_` and `delivered_`; the workers see `published_`.
    std::size_t submitted_ = 0;
    std::size_t delivered_ = 0;
    std::atomic<std::size_t> published_{0};
    std::atomic<std::size_t> taken_{0};
    std::atomic<std::size_t> idleWorkers_{0};
    std::atomic<std::size_t> lookingWorkers_{0};
    std::atomic<bool> waitingForResult_{false};
    std::atomic<bool> closing_{false};
    bool stopped_ = false;
    // Last member: the threads stop and join before anything they use goes.
    std::vector<std::jthread> threads_;
};

}  // namespace accounts
