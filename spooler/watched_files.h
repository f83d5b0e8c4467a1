#pragma once
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/folder_watch.h"

// What the watch on the spool folder said of its job files, and when that
// makes a cycle worth starting. A file moved in is complete as it arrives; a
// file written in place is complete once its writer closed it and left it
// alone for kQuietMs (writers that close and reopen between pieces, and file
// servers that close after each request, are kept out by the quiet time).
// Any later change makes a file unsettled again. Of a file the watch said
// nothing about, or only that the name was made (a link, a second name),
// the spooler's own looks decide. Hidden names (beginning with ".") are
// claims, heartbeats, converted sheets and temporary files: passed over.
class WatchedFiles {
  public:
    static constexpr long long kQuietMs = 1000;
    static constexpr long long kNone = -1;

    enum class Word { Unknown, Unsettled, Settled };

    // Takes in what one read of the watch brought; returns the earliest time
    // (on the program's clock) a cycle is worth starting for it, or kNone.
    // Lost events or a folder gone: nothing said earlier holds; after lost
    // events a cycle is worth starting at once.
    long long Apply(const FolderEvents& read, long long nowMs);
    // The watch's word on a job file of the folder now.
    Word WordOn(const std::string& name, long long nowMs) const;
    // The earliest end of a quiet time after nowMs, or kNone.
    long long NextQuietEndMs(long long nowMs) const;
    // The watch ended or moved to another folder: nothing said holds.
    void Clear() {
        files_.clear();
        quietEnds_.clear();
    }
    std::size_t Known() const { return files_.size(); }

  private:
    enum class State { Writing, Quiet, Complete };
    struct Heard {
        State state = State::Writing;
        long long quietUntilMs = 0;
    };
    long long Hear(const FolderEvent& event, long long nowMs);
    void Set(const std::string& name, Heard heard);
    void Forget(const std::string& name);

    std::unordered_map<std::string, Heard> files_;
    // (end of the quiet time, name) of each file in its quiet time.
    std::set<std::pair<long long, std::string>> quietEnds_;
};
