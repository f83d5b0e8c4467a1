// The spool folder's watch: a job that lands starts a cycle at once instead
// of waiting for the timer. The timer goes on ticking as it is, for what the
// watch cannot see: folders shared between machines (changes made by other
// machines are never reported there), lost events, a watch that cannot be
// set. An event only starts a cycle early; what the cycle takes is still
// decided by the search, the claims and the failed-job memory.
#include <algorithm>
#include <memory>

#include "env/service_log.h"
#include "platform/clock.h"
#include "platform/folder_watch.h"
#include "spooler/spool_files.h"
#include "spooler/vimoprnu.h"

void TForm2::KeepWatch() {
    const std::string folder = FolderOnDisk(SpoolFolder);
    // A missing folder is reported by the cycle; the watch is set again once
    // the folder is back.
    if (!WatchFolder || !FolderExists(folder)) {
        WatchStopped();
        return;
    }
    if (!watch_) {
        watch_ = std::make_unique<FolderWatch>();
        if (view)
            view->WatchDescriptor(watch_->Descriptor());
    }
    if (folder == watchedFolder_ && watch_->StillWatches(folder))
        return;
    watched_.Clear();
    watchedFolder_.clear();
    keptOrder_.Forget();
    const FolderWatch::Outcome outcome = watch_->Watch(folder);
    if (outcome == FolderWatch::Outcome::Watching) {
        watchedFolder_ = folder;
        timerOnlyNoticeFor_.clear();
        return;
    }
    if (timerOnlyNoticeFor_ == folder)
        return;
    timerOnlyNoticeFor_ = folder;
    const std::string why = outcome == FolderWatch::Outcome::NetworkFolder
                                ? "it is on a network file system (" + watch_->Why() + ")"
                                : "it cannot be watched: " + watch_->Why();
    const std::string text =
        "The spool folder " + SpoolFolder + " is looked at by the timer only, " + "since " + why;
    LogLine(text);
    s_.service.Info(text);
}

void TForm2::WatchStopped() {
    if (watch_)
        watch_->Stop();
    watched_.Clear();
    watchedFolder_.clear();
    keptOrder_.Forget();
}

void TForm2::FolderChanged() {
    if (!watch_)
        return;
    const FolderEvents read = watch_->Read();
    keptOrder_.Hear(read);
    if (!WatchFolder)
        return;
    const long long due = watched_.Apply(read, s_.clock.MonotonicMs());
    if (read.folderGone) {
        // Renamed, removed or unmounted: watched again where a folder is at
        // the path now, else by the cycle once it is back.
        watchedFolder_.clear();
        KeepWatch();
    }
    if (due != WatchedFiles::kNone)
        WantCycleAt(due);
}

void TForm2::WantCycleAt(long long dueMs) {
    // With the inspection turned off nothing starts a cycle.
    if (TimerInterval <= 0)
        return;
    cycleWantedMs_ =
        cycleWantedMs_ == WatchedFiles::kNone ? dueMs : std::min(cycleWantedMs_, dueMs);
    // A running cycle, or a print job followed, names the next cycle when it ends.
    if (SpoolBusy || following_ || !view)
        return;
    view->ScheduleCycleBy(WatchedDelay(TimerInterval));
}

int TForm2::WatchedDelay(int delayMs) const {
    const long long now = s_.clock.MonotonicMs();
    long long due = watched_.NextQuietEndMs(now);
    if (cycleWantedMs_ != WatchedFiles::kNone)
        due = due == WatchedFiles::kNone ? cycleWantedMs_ : std::min(due, cycleWantedMs_);
    if (due == WatchedFiles::kNone)
        return delayMs;
    return static_cast<int>(std::clamp<long long>(due - now, 0, delayMs));
}
