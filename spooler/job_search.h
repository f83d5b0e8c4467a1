#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "spooler/hot_folder.h"
#include "spooler/watched_files.h"

// The name of the converted sheet of earlier versions, which may still be
// left in a spool folder: never a job of its own.
inline constexpr const char* kConvertedSheetName = "temp.ppv";

// One file of the spool folder, as the folder's listing shows it.
struct SpoolEntry {
    std::string name;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    // A symbolic link, listed with its own size and time: never taken as a job.
    bool link = false;
    // A FIFO, socket or device with a job's name: never opened, refused once.
    bool special = false;
    bool Refused() const { return link || special; }
};

// The file or link at the path as the listing shows it (a link with its own
// size and time); false when there is none.
bool StatSpoolEntry(const std::string& path, SpoolEntry& entry);

// The regular files, links, FIFOs, sockets and devices of the folder in name order; false, with the
// errno value in `error` when given, when the folder cannot be read.
bool ListSpoolFolder(const std::string& folder, std::vector<SpoolEntry>& entries,
                     int* error = nullptr);

enum class JobKind { None, Pcf, Ppv, Dwg, Dxf, Pdf, Jpg };

// The extension word of a kind: "pcf", "ppv", "dwg", "dxf", "pdf", "jpg".
const char* KindWord(JobKind kind);

// The one place where the spool cycle remembers files of the spool folder:
// files still being written (settling), files whose job failed, and files
// that printed but could not leave the folder (stuck). A file is known by its
// path, its size and its modification time; once either changes it is a new
// file, to be taken when it has settled.
class JobMemory {
  public:
    static constexpr long long kNever = -1;

    enum class Verdict { Take, Settling, PassOver };

    // Whether the search may take the file now. Where the folder is watched,
    // the watch's word on the file, when it has one, decides whether it has
    // settled; the spooler's own looks go on all the same, for when the
    // watch's word is lost.
    Verdict Consider(const std::string& path, const SpoolEntry& entry, long long nowMs,
                     WatchedFiles::Word watchWord = WatchedFiles::Word::Unknown);
    // How long a file must be seen unchanged before it is taken.
    void SetSettleMs(long long ms) { settling_.SetQuietMs(ms); }
    // The file's job failed: passed over until the file differs from what
    // the search saw, or the settings differ from those it failed with, and,
    // when retryAtMs is not kNever, until the program's clock reaches it.
    void Failed(const std::string& path, const SpoolEntry& seen, long long retryAtMs);
    // The settings in force (see Failed); a text to compare, nothing more.
    void SetSettings(std::string settings) { settings_ = std::move(settings); }
    // The file printed but stays in the spool folder: passed over until it changes.
    void Stuck(const std::string& path, const SpoolEntry& seen);
    // The file's job is done, or the file is gone: nothing is remembered of it.
    void Forget(const std::string& path);
    // Forgets every file that is not in the folder's listing any more.
    void ForgetAllBut(const std::string& folder, const std::vector<SpoolEntry>& listing);

    bool Remembers(const std::string& path) const { return held_.count(path) != 0; }

  private:
    struct Held {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        long long retryAtMs = kNever;
        std::string settings;  // in force when it failed
        bool stuck = false;    // printed, but it stays in the folder
    };
    std::string settings_;
    SettledFiles settling_;
    std::unordered_map<std::string, Held> held_;
};

// Where a search looks and what it knows.
struct JobSearch {
    std::string spoolFolder;    // ending in "/"
    std::string archiveFolder;  // ending in "/"
    bool saveArc = false;
    long long nowMs = 0;  // the program's monotonic clock
    // What the watch on the spool folder said; none where it is not watched.
    const WatchedFiles* watched = nullptr;
};

// The job a search found; kind None when there is none.
struct FoundJob {
    JobKind kind = JobKind::None;
    std::string name;         // the file's name in the spool folder
    std::string path;         // spool folder + name
    std::string archivePath;  // where the file goes once its job is done
    SpoolEntry seen;          // the file as the search saw it
    // Nothing to take, but a job file is still being written: worth a look
    // again once it has had time to settle.
    bool settling = false;
};

// The job files of one listing of the spool folder, kind by kind in name
// order, as the search goes through them. Kept between cycles while nothing
// new can have come, so that a backlog is not listed again for each job.
class SpoolOrder {
  public:
    SpoolOrder() = default;
    explicit SpoolOrder(const std::vector<SpoolEntry>& listing);
    // The file is no longer in the folder under this name (taken, claimed by
    // another spooler, removed): passed over from now on.
    void Drop(const std::string& name);
    // Job files not dropped.
    std::size_t Left() const { return left_; }

  private:
    friend FoundJob FindSpoolJob(SpoolOrder& order, JobMemory& memory, const JobSearch& search);
    struct Candidate {
        SpoolEntry entry;
        bool dropped = false;
    };
    // One kind's files in name order; those before `first` are all dropped.
    struct Kind {
        std::vector<Candidate> files;
        std::size_t first = 0;
    };
    static constexpr std::size_t kKinds = 6;  // JobKind::Pcf .. JobKind::Jpg
    Kind& Of(JobKind kind) { return kinds_[static_cast<std::size_t>(kind) - 1]; }
    Kind kinds_[kKinds];
    std::size_t left_ = 0;
};

// The next job in the search order: a PCF, else a PPV, else a dwg, or a dxf
// when no dwg is there, else a pdf, or a jpg when no pdf is there; within a
// kind the first name. Hidden names (beginning with ".") are passed over. A
// file that is still being written counts as there but is not taken; a file
// the memory holds back counts as absent. A link is found like a job, to be
// refused. Drawings
// go to the archive under their own name, or as "spool." + kind with the
// archive off.
FoundJob FindSpoolJob(SpoolOrder& order, JobMemory& memory, const JobSearch& search);
// The same on a listing in name order.
FoundJob FindSpoolJob(const std::vector<SpoolEntry>& listing, JobMemory& memory,
                      const JobSearch& search);
