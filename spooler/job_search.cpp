#include "spooler/job_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <unordered_set>

#include "spooler/job_claims.h"

namespace fs = std::filesystem;

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool HasExtension(const std::string& name, const std::string& word) {
    const std::string wanted = "." + word;
    return name.size() > wanted.size() &&
           LowerAscii(name.substr(name.size() - wanted.size())) == wanted;
}

// What the search found of one kind: the first file it may take, and whether
// the folder holds a file of that kind that is on its way (still settling).
struct KindLook {
    const SpoolEntry* take = nullptr;
    bool present = false;
};

// The kind of a job file's name; None for names that are never jobs. Hidden
// names are claims of spoolers, their converted sheets, and the temporary
// files of copy programs and editors.
JobKind KindOfName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name == kConvertedSheetName)
        return JobKind::None;
    for (JobKind kind :
         {JobKind::Pcf, JobKind::Ppv, JobKind::Dwg, JobKind::Dxf, JobKind::Pdf, JobKind::Jpg})
        if (HasExtension(name, KindWord(kind)))
            return kind;
    return JobKind::None;
}

FoundJob Found(JobKind kind, const SpoolEntry& entry, const JobSearch& search) {
    FoundJob job;
    job.kind = kind;
    job.seen = entry;
    job.name = entry.name;
    job.path = search.spoolFolder + entry.name;
    const bool drawing = kind != JobKind::Pcf && kind != JobKind::Ppv;
    job.archivePath =
        search.archiveFolder +
        (drawing && !search.saveArc ? std::string("spool.") + KindWord(kind) : entry.name);
    return job;
}

}  // namespace

namespace {

// The entry of a file the stat shows; false for a folder.
bool EntryOfStat(const struct stat& st, SpoolEntry& entry) {
    if (S_ISDIR(st.st_mode))
        return false;
    entry.link = S_ISLNK(st.st_mode);
    entry.special = !entry.link && !S_ISREG(st.st_mode);
    entry.size = static_cast<std::uintmax_t>(st.st_size);
    const std::chrono::sys_time<std::chrono::nanoseconds> modified{
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)};
    entry.modified = std::chrono::time_point_cast<fs::file_time_type::duration>(
        fs::file_time_type::clock::from_sys(modified));
    return true;
}

}  // namespace

bool StatSpoolEntry(const std::string& path, SpoolEntry& entry) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !EntryOfStat(st, entry))
        return false;
    entry.name = path.substr(path.find_last_of('/') + 1);
    return true;
}

bool ListSpoolFolder(const std::string& folder, std::vector<SpoolEntry>& entries, int* error) {
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (error)
            *error = errno;
        return false;
    }
    const int dirFd = ::dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent* found = ::readdir(dir);
        if (!found)
            break;
        const std::string name = found->d_name;
        if (name == "." || name == "..")
            continue;
        // One look at each name, at the name itself: a link is listed as
        // itself, never as what it points to (it is nobody's job, and anyone
        // who may write here could have planted it); a FIFO, socket or
        // device is never opened, so that it is refused once. A folder with
        // a job's name is no job; a name gone since the folder was read is
        // passed over.
        struct stat st {};
        SpoolEntry entry;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !EntryOfStat(st, entry))
            continue;
        entry.name = name;
        entries.push_back(std::move(entry));
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        if (error)
            *error = readError;
        entries.clear();
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const SpoolEntry& a, const SpoolEntry& b) { return a.name < b.name; });
    return true;
}

const char* KindWord(JobKind kind) {
    switch (kind) {
        case JobKind::Pcf:
            return "pcf";
        case JobKind::Ppv:
            return "ppv";
        case JobKind::Dwg:
            return "dwg";
        case JobKind::Dxf:
            return "dxf";
        case JobKind::Pdf:
            return "pdf";
        case JobKind::Jpg:
            return "jpg";
        case JobKind::None:
            break;
    }
    return "";
}

JobMemory::Verdict JobMemory::Consider(const std::string& path, const SpoolEntry& entry,
                                       long long nowMs, WatchedFiles::Word watchWord) {
    auto held = held_.find(path);
    if (held != held_.end()) {
        const bool changed =
            held->second.size != entry.size || held->second.modified != entry.modified;
        const bool settingsChanged = !held->second.stuck && held->second.settings != settings_;
        if (changed) {
            held_.erase(held);  // a new file: taken once it has settled
        } else if (settingsChanged) {
            held_.erase(held);  // what it lacked may be there now: tried once more
            return Verdict::Take;
        } else if (held->second.retryAtMs == kNever || nowMs < held->second.retryAtMs) {
            return Verdict::PassOver;
        }
    }
    const bool looksSettled = settling_.Settled(path, entry.size, entry.modified, nowMs);
    const bool settled = watchWord == WatchedFiles::Word::Unknown
                             ? looksSettled
                             : watchWord == WatchedFiles::Word::Settled;
    return settled ? Verdict::Take : Verdict::Settling;
}

void JobMemory::Failed(const std::string& path, const SpoolEntry& seen, long long retryAtMs) {
    held_[path] = Held{seen.size, seen.modified, retryAtMs, settings_, false};
}

void JobMemory::Stuck(const std::string& path, const SpoolEntry& seen) {
    held_[path] = Held{seen.size, seen.modified, kNever, {}, true};
}

void JobMemory::Forget(const std::string& path) {
    held_.erase(path);
    settling_.Forget(path);
}

void JobMemory::ForgetAllBut(const std::string& folder, const std::vector<SpoolEntry>& listing) {
    std::unordered_set<std::string> present;
    present.reserve(listing.size());
    for (const SpoolEntry& entry : listing) {
        present.insert(folder + entry.name);
        // A job that another spooler has claimed comes back under its own name
        // if it fails there: what is known of it still holds.
        std::string name, owner;
        if (ParseClaimName(entry.name, name, owner))
            present.insert(folder + name);
    }
    for (auto it = held_.begin(); it != held_.end();) {
        const bool inFolder = it->first.compare(0, folder.size(), folder) == 0;
        if (inFolder && !present.count(it->first))
            it = held_.erase(it);
        else
            ++it;
    }
}

SpoolOrder::SpoolOrder(const std::vector<SpoolEntry>& listing) {
    for (const SpoolEntry& entry : listing) {
        const JobKind kind = KindOfName(entry.name);
        if (kind == JobKind::None)
            continue;
        Of(kind).files.push_back({entry, false});
        ++left_;
    }
    // The listing is in name order already; a kept order must be, to be searched.
    for (Kind& kind : kinds_)
        std::stable_sort(
            kind.files.begin(), kind.files.end(),
            [](const Candidate& a, const Candidate& b) { return a.entry.name < b.entry.name; });
}

void SpoolOrder::Drop(const std::string& name) {
    const JobKind kind = KindOfName(name);
    if (kind == JobKind::None)
        return;
    Kind& files = Of(kind);
    auto it = std::lower_bound(
        files.files.begin(), files.files.end(), name,
        [](const Candidate& candidate, const std::string& n) { return candidate.entry.name < n; });
    if (it == files.files.end() || it->entry.name != name || it->dropped)
        return;
    it->dropped = true;
    --left_;
    while (files.first < files.files.size() && files.files[files.first].dropped) ++files.first;
}

FoundJob FindSpoolJob(SpoolOrder& order, JobMemory& memory, const JobSearch& search) {
    auto lookFor = [&](JobKind kind) {
        KindLook look;
        SpoolOrder::Kind& files = order.Of(kind);
        for (std::size_t i = files.first; i < files.files.size(); ++i) {
            const SpoolOrder::Candidate& candidate = files.files[i];
            if (candidate.dropped)
                continue;
            const SpoolEntry& entry = candidate.entry;
            const auto word = search.watched ? search.watched->WordOn(entry.name, search.nowMs)
                                             : WatchedFiles::Word::Unknown;
            const auto verdict =
                memory.Consider(search.spoolFolder + entry.name, entry, search.nowMs, word);
            if (verdict == JobMemory::Verdict::PassOver)
                continue;
            look.present = true;
            if (verdict == JobMemory::Verdict::Take) {
                look.take = &entry;
                return look;
            }
        }
        return look;
    };
    bool settling = false;
    for (JobKind kind : {JobKind::Pcf, JobKind::Ppv}) {
        const KindLook look = lookFor(kind);
        if (look.take)
            return Found(kind, *look.take, search);
        settling = settling || look.present;
    }
    // A drawing of the second kind only when none of the first is there.
    const std::pair<JobKind, JobKind> pairs[] = {{JobKind::Dwg, JobKind::Dxf},
                                                 {JobKind::Pdf, JobKind::Jpg}};
    for (const auto& [first, second] : pairs) {
        const KindLook look = lookFor(first);
        if (look.take)
            return Found(first, *look.take, search);
        if (look.present) {
            settling = true;
            continue;
        }
        const KindLook other = lookFor(second);
        if (other.take)
            return Found(second, *other.take, search);
        settling = settling || other.present;
    }
    FoundJob none;
    none.settling = settling;
    return none;
}

FoundJob FindSpoolJob(const std::vector<SpoolEntry>& listing, JobMemory& memory,
                      const JobSearch& search) {
    SpoolOrder order(listing);
    return FindSpoolJob(order, memory, search);
}
