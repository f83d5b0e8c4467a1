#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

// Tells whether a job file in the spool folder has stopped changing, so that a
// file the design system is still writing is left for a later tick. A file is
// settled once this spooler has looked at it at least twice, the looks the
// settle time apart on its own monotonic clock, and seen the same size and
// modification time each time. The file's time stamp is only compared with
// itself: a file server's clock may be behind, and a writer may set the time.
// A file that keeps changing is never settled.
class SettledFiles {
  public:
    static constexpr long long kQuietMs = 2000;

    explicit SettledFiles(long long quietMs = kQuietMs) : quietMs_(quietMs) {}
    // The settle time; 0 takes a file at its first look.
    void SetQuietMs(long long quietMs) { quietMs_ = quietMs; }
    long long QuietMs() const { return quietMs_; }

    // nowMs: the program's monotonic clock. A file that cannot be looked at
    // is not settled.
    bool Settled(const std::filesystem::path& path, long long nowMs);
    // The same, with the size and modification time the folder's listing showed.
    bool Settled(const std::filesystem::path& path, std::uintmax_t size,
                 std::filesystem::file_time_type modified, long long nowMs);
    // Forgets a file (taken or gone).
    void Forget(const std::filesystem::path& path);
    std::size_t Remembered() const { return seen_.size(); }

  private:
    struct Seen {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        long long sinceMs = 0;  // when this size and time were first seen
    };
    void ForgetVanished();

    static constexpr std::size_t kLeastForgetAt = 512;
    long long quietMs_;
    std::unordered_map<std::string, Seen> seen_;
    std::size_t forgetAt_ = kLeastForgetAt;
};
