/*
 * Names, parses and moves the hidden files through which spoolers share one folder. Claim renames
 * jobs to claim names and GiveBack renames them home. Beat keeps this process's heartbeat fresh,
 * and ReleaseStale remembers other owners' heartbeats across calls to return their claims once
 * those stop changing. beating_ ties these together: Claim refuses while no Beat has put the
 * heartbeat in place, and ReleaseOwn with `end` removes it.
 */
#include "spooler/job_claims.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>

#include "platform/file_access.h"
#include "platform/rename.h"
#include "spooler/job_search.h"
#include "spooler/spool_files.h"

namespace {

constexpr const char* kClaimMark = ".claim-";
constexpr const char* kBeatPrefix = ".vimoprn-";
constexpr const char* kBeatSuffix = ".alive";
constexpr const char* kSheetSuffix = ".ppv";
// The longest single name a directory entry may have; a claim name past it is not tried.
constexpr std::size_t kMostNameBytes = NAME_MAX;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "HOST-PID": a non-empty host, a "-" and digits.
bool IsOwner(const std::string& owner) {
    // Only the last dash counts, since the host part may hold dashes. For "web-01-4242-77" the
    // text after it is "77", all digits, so it is an owner; "a-" and "-5" are not.
    const auto dash = owner.find_last_of('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == owner.size())
        return false;
    return owner.find_first_not_of("0123456789", dash + 1) == std::string::npos;
}

// A rename that never replaces the target; where the file system cannot tell,
// a plain rename, which is still atomic: of two spoolers renaming one job only
// one succeeds, and the target, a claim name of this process, is nobody else's.
int ClaimRename(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE fails with EEXIST when the target exists. EINVAL or ENOSYS means the kernel
    // or file system lacks the flag, and only then does a plain rename run. ENOENT and other
    // errors go back to Claim unchanged.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A number that no other process is likely to draw: two spoolers in two
// containers may share the host name and the process id, and a process that
// restarts may get its old id again.
std::string RandomPart() {
    std::uint32_t number = 0;
    // GRND_NONBLOCK makes getrandom fail instead of waiting when no randomness is ready. The
    // fallback mixes the monotonic clock's count with the process id.
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        number = static_cast<std::uint32_t>(now ^ (now >> 32) ^ ::getpid());
    }
    return std::to_string(number);
}

}  // namespace

std::string ClaimOwnerOfThisProcess(const std::string& hostName) {
    // An empty host becomes "host", and a long one is cut to 64 characters. "print room#2" becomes
    // "print_room_2", giving "print_room_2-1234-987654".
    std::string host = hostName.empty() ? "host" : hostName.substr(0, 64);
    for (char& ch : host) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
        if (!plain)
            ch = '_';
    }
    return host + "-" + std::to_string(::getpid()) + "-" + RandomPart();
}

std::string ClaimFileName(const std::string& name, const std::string& owner) {
    // For name "a.pcf" and owner "h-12-34" this gives ".a.pcf.claim-h-12-34".
    return "." + name + kClaimMark + owner;
}

std::string HeartbeatFileName(const std::string& owner) {
    return kBeatPrefix + owner + kBeatSuffix;
}

bool ParseClaimName(const std::string& fileName, std::string& name, std::string& owner) {
    if (fileName.size() < 2 || fileName[0] != '.')
        return false;
    // rfind takes the last mark, so a job name holding ".claim-" still parses. mark < 2 demands a
    // name of at least one character. For ".a.pcf.claim-h-12-34" the mark is at 6, the name is
    // "a.pcf" and the owner is "h-12-34".
    const auto mark = fileName.rfind(kClaimMark);
    if (mark == std::string::npos || mark < 2)
        return false;
    std::string candidate = fileName.substr(mark + std::char_traits<char>::length(kClaimMark));
    if (!IsOwner(candidate))
        return false;
    name = fileName.substr(1, mark - 1);
    owner = std::move(candidate);
    return true;
}

bool ParseHeartbeatName(const std::string& fileName, std::string& owner) {
    const std::string prefix = kBeatPrefix, suffix = kBeatSuffix;
    // The length must exceed prefix plus suffix, so the owner between them is never empty.
    if (fileName.size() <= prefix.size() + suffix.size() ||
        fileName.compare(0, prefix.size(), prefix) != 0 || !EndsWith(fileName, suffix))
        return false;
    std::string candidate =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    if (!IsOwner(candidate))
        return false;
    owner = std::move(candidate);
    return true;
}

JobClaims::Outcome JobClaims::Claim(const std::string& folder, const std::string& name,
                                    std::string& work) {
    // Set before any check, so an Unclaimed caller works on the job under its own name.
    work = folder + name;
    const std::string claim = ClaimFileName(name, owner_);
    // A folder without a write bit is read-only also for the superuser: no
    // claim, and the job cannot leave it after printing either.
    if (!beating_ || owner_.empty() || claim.size() > kMostNameBytes || !HasWriteBit(folder))
        return Outcome::Unclaimed;
    const int error = ClaimRename(work, folder + claim);
    if (error == 0) {
        work = folder + claim;
        return Outcome::Claimed;
    }
    // ENOENT: the job name is gone, renamed first by another spooler or removed. Any other failure
    // leaves the job unclaimed.
    if (error == ENOENT)
        return Outcome::Gone;
    return Outcome::Unclaimed;
}

std::string JobClaims::GiveBack(const std::string& folder, const std::string& name,
                                const std::string& claimPath) {
    // Tries the job's own name, then numbered names for n from 1 to 999. EEXIST moves on to the
    // next name. ENOENT means the claim itself is gone. Any other error, or all tries taken,
    // returns claimPath unchanged, which callers read as nothing moved.
    for (int n = 0; n < 1000; ++n) {
        const std::string target = folder + (n == 0 ? name : NumberedName(name, n));
        const int error = RenameNoReplace(claimPath, target);
        if (error == 0)
            return target;
        if (error == ENOENT)
            return {};
        if (error != EEXIST)
            break;
    }
    return claimPath;
}

bool JobClaims::Beat(const std::string& folder, long long nowMs, bool force) {
    const std::string path = folder + HeartbeatFileName(owner_);
    // Moving to another folder removes the old heartbeat if it was in place, and forces a touch in
    // the new one.
    if (path != beatPath_) {
        if (beating_)
            ::unlink(beatPath_.c_str());
        beatPath_ = path;
        force = true;
    }
    // After a beat at 2000, a call at 3500 returns true untouched, while one at 4000 touches
    // again.
    if (!force && beating_ && nowMs - lastBeatMs_ < kBeatEveryMs)
        return true;
    lastBeatMs_ = nowMs;
    // The link itself is touched if someone planted one: nothing is followed.
    if (::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0) {
        beating_ = true;
        return true;
    }
    // An error other than a missing file, such as a refused permission, means no heartbeat, so
    // claiming stops.
    if (errno != ENOENT) {
        beating_ = false;
        return false;
    }
    // O_EXCL with O_NOFOLLOW fails if any file or link appeared meanwhile, and follows nothing.
    // Only the file's existence and time matter, so it is closed at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    beating_ = fd >= 0;
    if (fd >= 0)
        ::close(fd);
    return beating_;
}

std::vector<std::string> JobClaims::ReleaseStale(const std::string& folder,
                                                 const std::vector<SpoolEntry>& listing,
                                                 long long nowMs, int timeoutSeconds) {
    std::map<std::string, std::filesystem::file_time_type> beats;
    for (const SpoolEntry& entry : listing) {
        std::string owner;
        if (ParseHeartbeatName(entry.name, owner))
            beats[owner] = entry.modified;
    }
    // A heartbeat is alive while it changes between looks; one seen for the
    // first time counts as just changed.
    for (auto look = beatLooks_.begin(); look != beatLooks_.end();)
        look = beats.count(look->first) ? std::next(look) : beatLooks_.erase(look);
    // Owners whose heartbeat left the listing were dropped just above. try_emplace stamps a new
    // owner with now, and a changed time restarts its clock.
    for (const auto& [owner, modified] : beats) {
        auto [look, first] = beatLooks_.try_emplace(owner, BeatLook{modified, nowMs});
        if (!first && look->second.modified != modified)
            look->second = BeatLook{modified, nowMs};
    }
    // Timeouts below the floor are raised: 3 gives 5000 ms, while 60 gives 60000 ms.
    const long long timeoutMs =
        1000LL * std::max(timeoutSeconds, static_cast<int>(kLeastTimeoutSeconds));
    // This process is never stale, and an owner with no heartbeat in the listing is stale at once.
    // A heartbeat last changed at 10000 with a 60000 ms timeout turns stale at now 70001.
    auto stale = [&](const std::string& owner) {
        if (owner == owner_)
            return false;
        const auto look = beatLooks_.find(owner);
        return look == beatLooks_.end() || nowMs - look->second.changedAtMs > timeoutMs;
    };
    std::vector<std::string> released;
    for (const SpoolEntry& entry : listing) {
        std::string name, owner;
        const std::string path = folder + entry.name;
        if (ParseClaimName(entry.name, name, owner)) {
            if (stale(owner)) {
                // Only claims actually moved are reported; one that stayed (back == path) or had
                // vanished (empty) is not.
                const std::string back = GiveBack(folder, name, path);
                if (!back.empty() && back != path)
                    released.push_back(path);
            }
            continue;
        }
        // What a stale spooler left besides its claims: its heartbeat file and
        // its converted sheets.
        const bool sheet = EndsWith(entry.name, kSheetSuffix) && entry.name[0] == '.';
        const std::string bare =
            sheet ? entry.name.substr(0, entry.name.size() - std::string(kSheetSuffix).size())
                  : std::string();
        if (sheet && ParseClaimName(bare, name, owner) && stale(owner))
            ::unlink(path.c_str());
        else if (sheet && ParseHeartbeatName(bare + kBeatSuffix, owner) && stale(owner))
            ::unlink(path.c_str());
        else if (ParseHeartbeatName(entry.name, owner) && stale(owner))
            ::unlink(path.c_str());
    }
    return released;
}

std::vector<std::string> JobClaims::ReleaseOwn(const std::string& folder, bool end) {
    std::vector<std::string> released;
    std::vector<SpoolEntry> listing;
    // A folder that cannot be listed leaves the listing empty, so nothing is released.
    ListSpoolFolder(folder, listing);
    for (const SpoolEntry& entry : listing) {
        std::string name, owner;
        const std::string path = folder + entry.name;
        if (!ParseClaimName(entry.name, name, owner) || owner != owner_ || kept_.count(path))
            continue;
        const std::string back = GiveBack(folder, name, path);
        if (!back.empty() && back != path)
            released.push_back(path);
    }
    // Clearing beatPath_ makes the next Beat treat its folder as new and force a touch.
    if (end && beating_) {
        ::unlink(beatPath_.c_str());
        beating_ = false;
        beatPath_.clear();
    }
    return released;
}
