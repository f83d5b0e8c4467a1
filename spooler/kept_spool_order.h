#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/folder_watch.h"
#include "spooler/job_search.h"

// The search order of the spool folder's last listing, kept between cycles so
// that a backlog of n files costs one listing, not one per job. It serves a
// cycle only while nothing new can have come since the listing: the folder is
// watched, the watch heard of no new or changed job name and lost no event,
// the folder at the path is the one listed (same device and inode), the
// listing is younger than the timer's interval, and job files are left in it.
// On any doubt the cycle lists the folder again. Each file it offers is
// still looked at before it is taken.
class KeptSpoolOrder {
  public:
    // The folder as the listing found it.
    struct Folder {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Folder&) const = default;
    };
    // The folder at the path now; none when it cannot be looked at.
    static std::optional<Folder> FolderAt(const std::string& path);

    // A new listing of the folder, made at nowMs: kept until maxAgeMs has passed.
    void Keep(SpoolOrder order, Folder folder, long long nowMs, long long maxAgeMs);
    // Takes in what one read of the watch brought: a new or changed job name,
    // lost events or a folder gone end what is kept. Names that went away
    // (a claim, a job taken) change nothing: a file offered is looked at first.
    void Hear(const FolderEvents& read);
    // Nothing kept holds any more.
    void Forget() { kept_.reset(); }
    // The kept order, when it may serve a cycle on the folder at nowMs; null
    // when the folder is to be listed again.
    SpoolOrder* Serving(const std::optional<Folder>& folder, long long nowMs);

  private:
    struct Kept {
        SpoolOrder order;
        Folder folder;
        long long untilMs = 0;
    };
    std::optional<Kept> kept_;
};

// The file at the path against what a kept listing showed of it: the same
// type, size and modification time; changed; or no file of that name now
// (a folder at the name counts as gone).
enum class Listed { Same, Changed, Gone };
Listed AsListed(const std::string& path, const SpoolEntry& listed);
