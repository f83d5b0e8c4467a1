/*
 * Runs a thread that touches the heartbeat file every `every` until the destructor stops it or
 * `longest` has passed. `thread_` is declared last, so it starts after every field that Run reads
 * is set.
 */
#include "spooler/heartbeat_keeper.h"

#include <fcntl.h>
#include <sys/stat.h>

HeartbeatKeeper::HeartbeatKeeper(std::string path, std::chrono::milliseconds every,
                                 std::chrono::milliseconds longest)
    : path_(std::move(path)),
      every_(every),
      until_(std::chrono::steady_clock::now() + longest),
      thread_([this] { Run(); }) {}

HeartbeatKeeper::~HeartbeatKeeper() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int HeartbeatKeeper::Touches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return touches_;
}

void HeartbeatKeeper::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate form of wait_for returns true only once stop_ is set, so each plain timeout
    // makes one touch. The touch runs under the lock, so Touches waits for a touch in progress.
    while (!wake_.wait_for(lock, every_, [this] { return stop_; })) {
        if (std::chrono::steady_clock::now() >= until_)
            return;
        if (::utimensat(AT_FDCWD, path_.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0)
            ++touches_;
    }
}
