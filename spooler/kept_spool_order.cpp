/*
 * Keeps the search order of one spool folder listing and decides, cycle by cycle, whether it may
 * still serve. Keep stores it with a deadline. Hear, called after each read of the folder watch,
 * drops it on lost events, a vanished folder or any new or changed visible name. Serving, asked at
 * the start of a cycle, drops it when the folder's identity, the deadline or the remaining files
 * no longer hold. AsListed then checks each offered file against what the listing showed.
 */
#include "spooler/kept_spool_order.h"

#include <sys/stat.h>

#include <cerrno>

// stat follows a link at the path, so a link to a folder yields the target's device and inode; a
// failing stat or a non-folder yields none.
std::optional<KeptSpoolOrder::Folder> KeptSpoolOrder::FolderAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return Folder{path, st.st_dev, st.st_ino};
}

void KeptSpoolOrder::Keep(SpoolOrder order, Folder folder, long long nowMs, long long maxAgeMs) {
    // A zero or negative age keeps nothing, so every cycle lists again; otherwise nowMs 5000 with
    // maxAgeMs 2000 gives untilMs 7000, and Serving at 7000 already refuses it.
    if (maxAgeMs <= 0) {
        kept_.reset();
        return;
    }
    kept_ = Kept{std::move(order), std::move(folder), nowMs + maxAgeMs};
}

void KeptSpoolOrder::Hear(const FolderEvents& read) {
    if (!kept_)
        return;
    if (read.overflow || read.folderGone) {
        kept_.reset();
        return;
    }
    // A single visible name that was created or changed is enough to end the kept order.
    for (const FolderEvent& event : read.events) {
        // Hidden names are claims, heartbeats, converted sheets and temporary
        // files: never jobs.
        if (event.name.empty() || event.name[0] == '.' || event.change == FolderChange::Removed)
            continue;
        kept_.reset();
        return;
    }
}

SpoolOrder* KeptSpoolOrder::Serving(const std::optional<Folder>& folder, long long nowMs) {
    if (!kept_)
        return nullptr;
    // Folder equality compares path, device and inode, so a folder replaced under the same path no
    // longer matches.
    if (!folder || !(*folder == kept_->folder) || nowMs >= kept_->untilMs ||
        kept_->order.Left() == 0) {
        kept_.reset();
        return nullptr;
    }
    return &kept_->order;
}

Listed AsListed(const std::string& path, const SpoolEntry& listed) {
    SpoolEntry now;
    // errno is cleared first, so a failed look that sets no errno counts as gone; other errors,
    // such as a denied look, count as Changed so the file is not taken as listed.
    errno = 0;
    if (!StatSpoolEntry(path, now))
        return errno == 0 || errno == ENOENT || errno == ENOTDIR ? Listed::Gone : Listed::Changed;
    const bool same = now.name == listed.name && now.link == listed.link &&
                      now.special == listed.special && now.size == listed.size &&
                      now.modified == listed.modified;
    return same ? Listed::Same : Listed::Changed;
}
