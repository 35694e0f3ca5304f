#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

// Copies a store's write-ahead log into its database on a thread and connection of its own, so
// that the commit that makes the log long does not wait for the copy. The copy lets writers and
// readers go on; what is committed is safe in the log whether it has been copied or not.
class BackgroundCheckpoint {
public:
    explicit BackgroundCheckpoint(QString path);
    // Waits for a copy under way.
    ~BackgroundCheckpoint();
    BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
    BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

    // Asks for a copy soon; cheap, and safe on any thread. False when the copy cannot be made
    // here (its connection did not open), so that the caller copies the log itself.
    bool request();

private:
    void run(const std::stop_token& stop);

    QString path_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool requested_ = false;
    bool failed_ = false;
    // Last member: stops and joins before what it uses goes.
    std::jthread thread_;
};

}  // namespace platform
