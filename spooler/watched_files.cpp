#include "spooler/watched_files.h"

#include <algorithm>

namespace {

long long Earlier(long long a, long long b) {
    if (a == WatchedFiles::kNone)
        return b;
    if (b == WatchedFiles::kNone)
        return a;
    return std::min(a, b);
}

}  // namespace

long long WatchedFiles::Apply(const FolderEvents& read, long long nowMs) {
    // Lost events: what was heard no longer holds, and a job may have landed
    // unheard. A folder gone is set again by its owner; the timer looks at
    // whatever comes back.
    if (read.overflow || read.folderGone) {
        Clear();
        return read.overflow ? nowMs : kNone;
    }
    long long due = kNone;
    for (const FolderEvent& event : read.events) due = Earlier(due, Hear(event, nowMs));
    return due;
}

long long WatchedFiles::Hear(const FolderEvent& event, long long nowMs) {
    if (event.name.empty() || event.name[0] == '.')
        return kNone;
    switch (event.change) {
        case FolderChange::MovedIn:
            Set(event.name, Heard{State::Complete, 0});
            return nowMs;
        case FolderChange::Created:
            // A name made: by a writer (its writes follow), or as a link or a
            // second name that nobody writes. The looks decide until more is heard.
            Forget(event.name);
            return kNone;
        case FolderChange::Written:
            Set(event.name, Heard{State::Writing, 0});
            return kNone;
        case FolderChange::ClosedWritten:
            Set(event.name, Heard{State::Quiet, nowMs + kQuietMs});
            return nowMs + kQuietMs;
        case FolderChange::Attributes: {
            // A new time stamp or mode is a change too: quiet again from now.
            // A writer at work stays at work until it closes the file.
            auto heard = files_.find(event.name);
            if (heard == files_.end() || heard->second.state == State::Writing)
                return kNone;
            Set(event.name, Heard{State::Quiet, nowMs + kQuietMs});
            return nowMs + kQuietMs;
        }
        case FolderChange::Removed:
            Forget(event.name);
            return kNone;
    }
    return kNone;
}

WatchedFiles::Word WatchedFiles::WordOn(const std::string& name, long long nowMs) const {
    const auto heard = files_.find(name);
    if (heard == files_.end())
        return Word::Unknown;
    switch (heard->second.state) {
        case State::Complete:
            return Word::Settled;
        case State::Quiet:
            return nowMs >= heard->second.quietUntilMs ? Word::Settled : Word::Unsettled;
        case State::Writing:
            return Word::Unsettled;
    }
    return Word::Unknown;
}

long long WatchedFiles::NextQuietEndMs(long long nowMs) const {
    // The quiet ends are kept in time order: a folder of many files heard
    // costs no look at each of them.
    const auto next = quietEnds_.lower_bound({nowMs + 1, std::string()});
    return next == quietEnds_.end() ? kNone : next->first;
}

void WatchedFiles::Set(const std::string& name, Heard heard) {
    Forget(name);
    if (heard.state == State::Quiet)
        quietEnds_.emplace(heard.quietUntilMs, name);
    files_[name] = heard;
}

void WatchedFiles::Forget(const std::string& name) {
    const auto heard = files_.find(name);
    if (heard == files_.end())
        return;
    if (heard->second.state == State::Quiet)
        quietEnds_.erase({heard->second.quietUntilMs, name});
    files_.erase(heard);
}
