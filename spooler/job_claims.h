#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SpoolEntry;

// Several spoolers may serve one spool folder. A spooler takes a job by
// renaming it, within the folder, to a hidden claim name that carries its
// owner: ".NAME.claim-HOST-PID-RANDOM". A rename is atomic, so
// exactly one spooler gets each job. Each running spooler keeps a heartbeat
// file ".vimoprn-HOST-PID-RANDOM.alive" in the folder fresh; a claim whose
// owner's heartbeat is missing or stale is given back to the job's own name by
// anyone.

// The owner text of this process, made once at start: the host name
// (characters other than letters, digits, "." and "-" as "_"), the process id
// and a random number, since neither host name nor process id is unique
// across containers and restarts. Earlier versions wrote "HOST-PID"; both
// forms are read alike.
std::string ClaimOwnerOfThisProcess(const std::string& hostName);

std::string ClaimFileName(const std::string& name, const std::string& owner);
std::string HeartbeatFileName(const std::string& owner);

// What a hidden name of the spool folder says; false when it is no claim
// (or no heartbeat file).
bool ParseClaimName(const std::string& fileName, std::string& name, std::string& owner);
bool ParseHeartbeatName(const std::string& fileName, std::string& owner);

class JobClaims {
  public:
    static constexpr long long kBeatEveryMs = 2000;
    // A heartbeat that a claim timeout would make stale before the next beat
    // is no protection: timeouts below this take it.
    static constexpr int kLeastTimeoutSeconds = 5;

    void SetOwner(std::string owner) { owner_ = std::move(owner); }
    const std::string& Owner() const { return owner_; }

    enum class Outcome {
        Claimed,    // the job is ours, under its claim name
        Gone,       // another spooler took it first, or it was removed
        Unclaimed,  // the folder takes no claim (or the name is too long for
                    // one): worked on under its own name, as a lone spooler
    };
    // Claims folder + name; `work` is then the path to work on.
    Outcome Claim(const std::string& folder, const std::string& name, std::string& work);
    // Renames a claim back to the job's own name, its modification time kept.
    // A file that has come under that name meanwhile is never replaced: the
    // job then takes a free name beside it ("a.1.pcf"). Returns the job's
    // path now; empty when the claim was gone.
    std::string GiveBack(const std::string& folder, const std::string& name,
                         const std::string& claimPath);
    // A printed job that could not leave the folder under any name: never
    // given back, so that it is not printed again.
    void Keep(const std::string& claimPath) { kept_.insert(claimPath); }

    // Touches this spooler's heartbeat file in the folder (created when
    // missing) once kBeatEveryMs have passed since the last touch, or at once
    // when forced or the folder changed. True while the heartbeat is in place:
    // only then may this spooler claim jobs, since others would take a claim
    // without a heartbeat for a stale one.
    bool Beat(const std::string& folder, long long nowMs, bool force = false);
    // The heartbeat file while it is in place; empty otherwise.
    std::string BeatPath() const { return beating_ ? beatPath_ : std::string(); }
    // Gives back every claim of another owner whose heartbeat is missing, or
    // has not changed between this spooler's looks for timeoutSeconds on its
    // own monotonic clock (nowMs), and removes stale heartbeat files. A
    // heartbeat's time stamp is only compared with itself: a file server's
    // clock may be behind. Returns the claims given back.
    std::vector<std::string> ReleaseStale(const std::string& folder,
                                          const std::vector<SpoolEntry>& listing, long long nowMs,
                                          int timeoutSeconds);
    // Gives back the claims of this owner that it does not hold (left by an
    // earlier process of the same id, or at the end), and with `end` removes
    // the heartbeat file. Returns the claims given back.
    std::vector<std::string> ReleaseOwn(const std::string& folder, bool end);

  private:
    std::string owner_;
    std::string beatPath_;
    long long lastBeatMs_ = 0;
    bool beating_ = false;
    std::set<std::string> kept_;
    // Each other owner's heartbeat as last seen, and when it last changed.
    struct BeatLook {
        std::filesystem::file_time_type modified;
        long long changedAtMs = 0;
    };
    std::map<std::string, BeatLook> beatLooks_;
};
