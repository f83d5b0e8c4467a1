#include "spooler/hot_folder.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

bool SettledFiles::Settled(const fs::path& path, long long nowMs) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return false;
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    if (ec)
        return false;
    return Settled(path, size, modified, nowMs);
}

bool SettledFiles::Settled(const fs::path& path, std::uintmax_t size, fs::file_time_type modified,
                           long long nowMs) {
    // Vanished files are forgotten once the memory has doubled since the last
    // time: a folder of many waiting files costs no look at each of them per file.
    if (seen_.size() > forgetAt_) {
        ForgetVanished();
        forgetAt_ = std::max<std::size_t>(kLeastForgetAt, 2 * seen_.size());
    }
    auto [it, first] = seen_.try_emplace(path.string(), Seen{size, modified, nowMs});
    Seen& seen = it->second;
    if (!first && (seen.size != size || seen.modified != modified)) {
        // Changed since the last look: the quiet time starts again now.
        seen = Seen{size, modified, nowMs};
        return quietMs_ <= 0;
    }
    return nowMs - seen.sinceMs >= quietMs_;
}

void SettledFiles::Forget(const fs::path& path) {
    seen_.erase(path.string());
}

void SettledFiles::ForgetVanished() {
    std::vector<std::string> gone;
    for (const auto& [name, seen] : seen_) {
        std::error_code ec;
        if (!fs::exists(name, ec))
            gone.push_back(name);
    }
    for (const auto& name : gone) seen_.erase(name);
}
