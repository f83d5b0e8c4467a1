#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Keeps a heartbeat file fresh from a thread of its own while the spooler
// works on a job: converting, loading and drawing a large sheet may each take
// longer than the claim timeout, and the other spoolers must not take the job
// meanwhile. The file is only touched, never created (a heartbeat removed by
// the owner stays removed), and never through a link. After `longest` the
// keeper stops touching it: a step that hangs past every limit no longer
// holds its job.
class HeartbeatKeeper {
  public:
    HeartbeatKeeper(std::string path, std::chrono::milliseconds every,
                    std::chrono::milliseconds longest);
    ~HeartbeatKeeper();
    HeartbeatKeeper(const HeartbeatKeeper&) = delete;
    HeartbeatKeeper& operator=(const HeartbeatKeeper&) = delete;

    // The touches made so far.
    int Touches() const;

  private:
    void Run();

    const std::string path_;
    const std::chrono::milliseconds every_;
    const std::chrono::steady_clock::time_point until_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    int touches_ = 0;
    std::thread thread_;
};
