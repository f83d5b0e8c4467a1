// The spool inspection cycle: one job per cycle, from the spool folder through
// conversion, loading, printing and clean-up. While jobs wait, cycles follow
// each other; an idle folder is looked at once an interval. A cycle never waits for a
// person and never ends the program: a job that fails stays where it is, is
// reported once, and is passed over until it changes or is due again.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>

#include "env/meldinger.h"
#include "env/qv_reg.h"
#include "env/service_log.h"
#include "env/textfil.h"
#include "pcf/pcfdebug.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/folder_watch.h"
#include "platform/job_file.h"
#include "platform/printer.h"
#include "platform/shown_text.h"
#include "preview/preview.h"
#include "spooler/failure_words.h"
#include "spooler/heartbeat_keeper.h"
#include "spooler/job_claims.h"
#include "spooler/spool_files.h"
#include "spooler/vimoprnu.h"

namespace {

constexpr int kPrinterPollMs = 200;
constexpr long long kPrinterWaitLimitMs = 10LL * 60 * 1000;
constexpr int kNoPrefix = 10;  // a message line that carries its own severity word
// A job file larger than this is not taken: what is read of a job is read
// from a copy of it.
constexpr long long kMostJobBytes = 512LL * 1024 * 1024;
// Beyond a job's own time limits, how long its heartbeat is still kept fresh.
constexpr int kKeeperSpareSeconds = 60;

bool IsWarning(const std::string& text) {
    return StartsWith(text, "ADVARSEL:") || StartsWith(text, "WARNING:");
}

// Hands every text of the program log to the watcher for as long as it lives.
class LogWatch {
  public:
    LogWatch(TextFileLayer& textfil, std::function<void(const std::string&)> watcher)
        : textfil_(textfil), before_(std::move(textfil.LogWatcher)) {
        textfil_.LogWatcher = std::move(watcher);
    }
    ~LogWatch() { textfil_.LogWatcher = std::move(before_); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

  private:
    TextFileLayer& textfil_;
    std::function<void(const std::string&)> before_;
};

}  // namespace

struct TForm2::Job {
    FoundJob found;        // the job under its own name, as the search found it
    std::string work;      // the job file while it is worked on: its claim, or its own path
    bool claimed = false;  // `work` is a claim of this spooler
    // The job file, opened once when it was taken; held open until the job
    // is done, so that its identity stays its own.
    JobFile file;
    // The job's own folder for what is read and made of it: the copy of the
    // job file, the converted sheet. Only the spooler can write there.
    PrivateFolder folder;
    std::string copy;          // the copy of the job file in `folder`
    bool failed = false;       // reported as a failed job
    std::string sheet;         // the sheet loaded: the converted sheet of a PCF, else `work`
    std::string sheetShown;    // the sheet as lines name it
    std::string sheetArchive;  // where a PCF's converted sheet is archived; empty = nowhere
    std::string kind;          // "dwg", "dxf", "pdf" or "jpg" for other drawings
    bool pcf = false;
    bool other = false;
};

// Made and ended where a job is known whole: the window may hold one.
TForm2::TForm2(SpoolerServices services) : s_(services) {
    claims_.SetOwner(ClaimOwnerOfThisProcess(s_.reg.ComputerName()));
    s_.melding.OnRetry = [this](const std::string& job) { RetryFailedJob(job); };
}

TForm2::~TForm2() {
    s_.melding.OnRetry = nullptr;
}

void TForm2::TimerTimer() {
    ReleaseJobsHeldForTheQueue();
    const CycleOutcome outcome = following_ ? FollowPrintJob() : RunCycle();
    if (outcome == CycleOutcome::AlreadyRunning)
        return;  // the running cycle names the next one
    AfterCycle(outcome);
    if (closeDeferred_ && !SpoolBusy) {
        closeDeferred_ = false;
        if (view)
            view->CloseWindow();
        return;
    }
    ScheduleNextCycle(outcome);
}

// A cycle that took a job is followed at once, since more may wait; a file
// still being written is looked at again once it can have settled; an idle
// folder after the interval. With the timer off nothing follows.
void TForm2::ScheduleNextCycle(CycleOutcome outcome) {
    // A print job handed over is followed whatever the interval.
    if (outcome == CycleOutcome::Following && view) {
        view->ScheduleCycle(kPrinterPollMs);
        return;
    }
    if (TimerInterval <= 0 || !view)
        return;
    switch (outcome) {
        case CycleOutcome::TookJob:
            view->ScheduleCycle(0);
            return;
        case CycleOutcome::Settling:
            // Looked at again when the watch's quiet time or the looks' settle
            // time ends, whichever comes first; never at once.
            view->ScheduleCycle(WatchedDelay(static_cast<int>(std::min<long long>(
                TimerInterval, std::max<long long>(SettleMs, WatchedFiles::kQuietMs)))));
            return;
        case CycleOutcome::Idle:
        case CycleOutcome::AlreadyRunning:
        case CycleOutcome::Following:
            // Sooner where the watch heard of a job that lands or settles.
            view->ScheduleCycle(WatchedDelay(TimerInterval));
            return;
    }
}

TForm2::CycleOutcome TForm2::RunCycle() {
    LogStatusLines = false;
    if (SpoolBusy)
        return CycleOutcome::AlreadyRunning;
    // Once a stop is asked, no job is begun: the window closes next.
    if (Stopping())
        return CycleOutcome::Idle;
    const std::string folderText = SpoolFolder;
    const std::string folder = FolderOnDisk(SpoolFolder);
    if (!FolderExists(folder)) {
        ConnectionFailure(folderText);
        return CycleOutcome::Idle;
    }
    if (FreeSpace(folder) == 0) {
        NoSpace(folderText);
        return CycleOutcome::Idle;
    }
    noSpaceReported_ = false;
    SpoolBusy = true;
    // What the watch heard up to now is served by this cycle.
    KeepWatch();
    FolderChanged();
    cycleWantedMs_ = WatchedFiles::kNone;
    // What a box would say goes to the status line, the spooler log and the
    // message window; nobody has to click it away.
    BoxDiversion boxes(s_.dialogs, [this](const std::string& title, const std::string& text) {
        ReportBox(title, text);
    });
    try {
        SetLamp(kChkLamp, kLampGreen);
        status("Checking in " + folderText + " ...");
        claims_.Beat(folder, s_.clock.MonotonicMs());
        memory_.SetSettings(SettingsThatMakeAJob());
        memory_.SetSettleMs(SettleMs);
        JobSearch search;
        search.spoolFolder = folder;
        search.archiveFolder = FolderOnDisk(ArcFolder);
        search.saveArc = SaveArc;
        search.nowMs = s_.clock.MonotonicMs();
        if (!watchedFolder_.empty())
            search.watched = &watched_;
        std::string work;
        bool claimed = false;
        const std::optional<FoundJob> searched = FindAndClaim(folder, search, work, claimed);
        if (!searched)
            return CycleOutcome::Idle;  // the folder cannot be listed: said so
        const FoundJob& found = *searched;
        if (RunFoundJob(found, work, claimed))
            return FollowPrintJob();
        if (found.kind != JobKind::None)
            return CycleOutcome::TookJob;
        return found.settling ? CycleOutcome::Settling : CycleOutcome::Idle;
    } catch (const std::exception& error) {
        Unexpected(error.what());
    } catch (...) {
        Unexpected("unknown error");
    }
    // The job is left as it was: looked at again after the interval, not at once.
    return CycleOutcome::Idle;
}

// The settings that decide how a job is made and printed: a failed job that
// lacked one of them is tried again once any of them changed.
std::string TForm2::SettingsThatMakeAJob() {
    return s_.printer.CurrentPrinterName() + "\n" + DwgConverter + "\n" +
           std::to_string(ConverterTimeout) + "\n" + ArcFolder;
}

// Gives back the claims of spoolers that have stopped; true when any came back.
bool TForm2::ReleaseStaleClaims(const std::string& folder, const std::vector<SpoolEntry>& listing) {
    const std::vector<std::string> released =
        claims_.ReleaseStale(folder, listing, s_.clock.MonotonicMs(), ClaimTimeout);
    ReportReleased(released);
    return !released.empty();
}

void TForm2::ReportReleased(const std::vector<std::string>& claims) {
    if (claims.empty())
        return;
    const bool logging = LogStatusLines;
    LogStatusLines = true;
    for (const std::string& claim : claims) Report("WARNING: released the stale claim " + claim);
    LogStatusLines = logging;
}

// The next job in the search order, claimed. The order kept from an earlier
// listing serves while nothing new can have come; where it offers nothing, or
// a file it offers is not what it was, the folder is listed again, and what
// that listing finds decides.
std::optional<FoundJob> TForm2::FindAndClaim(const std::string& folder, const JobSearch& search,
                                             std::string& work, bool& claimed) {
    const bool watched = !watchedFolder_.empty() && watchedFolder_ == folder;
    const auto folderNow = KeptSpoolOrder::FolderAt(folder);
    if (!watched)
        keptOrder_.Forget();
    if (SpoolOrder* kept = watched ? keptOrder_.Serving(folderNow, search.nowMs) : nullptr) {
        FoundJob found = TakeNextJob(*kept, true, search, work, claimed);
        if (found.kind != JobKind::None)
            return found;
    }
    keptOrder_.Forget();
    std::vector<SpoolEntry> listing;
    int listError = 0;
    if (!ListSpoolFolder(folder, listing, &listError)) {
        CannotList(SpoolFolder, listError);
        return std::nullopt;
    }
    FolderBack(SpoolFolder);
    if (ReleaseStaleClaims(folder, listing))
        ListSpoolFolder(folder, listing);
    memory_.ForgetAllBut(folder, listing);
    SpoolOrder order(listing);
    FoundJob found = TakeNextJob(order, false, search, work, claimed);
    if (watched && folderNow)
        keptOrder_.Keep(std::move(order), *folderNow, search.nowMs, TimerInterval);
    return found;
}

// The next job in the order that this spooler gets: a job that another
// spooler claims first, or that is gone, is passed over, and the search goes
// on in this cycle. A file of a kept order is looked at before it is taken: one
// that is not what the listing showed ends the search, to list again.
FoundJob TForm2::TakeNextJob(SpoolOrder& order, bool kept, const JobSearch& search,
                             std::string& work, bool& claimed) {
    for (;;) {
        FoundJob found = FindSpoolJob(order, memory_, search);
        work = found.path;
        claimed = false;
        if (found.kind == JobKind::None)
            return found;
        const Listed now = kept ? AsListed(found.path, found.seen) : Listed::Same;
        if (now == Listed::Changed)
            return {};
        if (now == Listed::Gone) {
            memory_.Forget(found.path);
            order.Drop(found.name);
            continue;
        }
        // A link or a FIFO is refused under its own name; nothing of it is renamed.
        if (found.seen.Refused())
            return found;
        if (BeforeClaim)
            BeforeClaim(found);
        switch (claims_.Claim(search.spoolFolder, found.name, work)) {
            case JobClaims::Outcome::Claimed:
                claimed = true;
                heldClaim_ = work;
                order.Drop(found.name);
                return found;
            case JobClaims::Outcome::Unclaimed:
                return found;
            case JobClaims::Outcome::Gone:
                break;
        }
        memory_.Forget(found.path);
        order.Drop(found.name);
    }
}

// True when the job was handed to the print system and is to be followed.
bool TForm2::RunFoundJob(const FoundJob& found, const std::string& work, bool claimed) {
    if (found.kind == JobKind::None) {
        SetLamp(kChkLamp, kLampIdle);
        SetLamp(kReadyLamp, kLampIdle);
        EndCycle();
        return false;
    }
    auto job = std::make_unique<Job>();
    JobStep step = JobStep::Failed;
    // Whatever a job throws (memory that ran out, a library's error) makes it
    // a failed job like any other: reported once and passed over until it
    // changes, so that the jobs behind it go on.
    std::string thrown;
    try {
        MakeJob(*job, found, work, claimed);
        SetLamp(kChkLamp, kLampIdle);
        SetLamp(kReadyLamp, kLampIdle);
        // Converting, loading and drawing a large sheet may each take longer
        // than the claim timeout: the heartbeat is kept fresh meanwhile, so
        // that no other spooler takes the job. A step stuck past every limit
        // holds the job no longer.
        Heartbeat();
        std::optional<HeartbeatKeeper> keeper;
        if (claimed && !claims_.BeatPath().empty())
            keeper.emplace(
                claims_.BeatPath(), std::chrono::milliseconds(JobClaims::kBeatEveryMs),
                std::chrono::seconds(JobTimeout + ConverterTimeout + kKeeperSpareSeconds));
        step = RunJob(*job);
    } catch (const std::bad_alloc&) {
        thrown = "not enough memory";
    } catch (const std::exception& error) {
        thrown = error.what();
    } catch (...) {
        thrown = "an unknown error";
    }
    if (!thrown.empty()) {
        step = JobStep::Failed;
        if (!job->failed)
            FailJob(*job, stage_, StageError(*job, stage_, thrown), false);
    }
    if (step == JobStep::HandedOver) {
        following_ = std::move(job);
        followStartMs_ = s_.clock.MonotonicMs();
        waitShown_ = false;
        return true;
    }
    if (step == JobStep::Done)
        EndCycle();
    heldClaim_.clear();
    return false;
}

// "*** ERROR converting JOB: why", in the words of the stage it failed in.
std::string TForm2::StageError(const Job& job, SpoolLamp stage, const std::string& why) const {
    const std::string doing = stage == kConvLamp    ? " converting "
                              : stage == kLoadLamp  ? " loading "
                              : stage == kPrintLamp ? " printing "
                                                    : ": ";
    return "*** ERROR" + doing + job.found.path + ": " + why;
}

// Something went wrong that nothing reported: say so, and leave the job where
// it is, under its own name, for a later tick.
void TForm2::Unexpected(const std::string& what) {
    SpoolBusy = false;
    try {
        if (!heldClaim_.empty()) {
            std::string name, owner;
            if (ParseClaimName(BareFileName(heldClaim_), name, owner))
                claims_.GiveBack(FolderOnDisk(SpoolFolder), name, heldClaim_);
            heldClaim_.clear();
        }
        LogStatusLines = true;
        SetLamp(stage_, kLampRed);
        status("ERROR: " + what);
    } catch (...) {
    }
}

void TForm2::MakeJob(Job& job, const FoundJob& found, const std::string& work, bool claimed) {
    job.found = found;
    job.work = work;
    job.claimed = claimed;
    if (found.kind == JobKind::None)
        return;
    LogStatusLines = true;
    const std::string folder = FolderOnDisk(SpoolFolder);
    const std::string archive = FolderOnDisk(ArcFolder);
    switch (found.kind) {
        case JobKind::Pcf:
            job.pcf = true;
            status("Found " + found.path);
            // Lines name the converted sheet as the job's sheet, never by its
            // hidden name of the moment.
            job.sheetShown = folder + WithExtension(found.name, ".ppv");
            // The converted sheet is archived beside its PCF under the PCF's name.
            if (SaveArc)
                job.sheetArchive = archive + WithExtension(found.name, ".ppv");
            return;
        case JobKind::Ppv:
            job.sheetShown = found.path;
            status("- NEW FILE FOUND: " + found.path);
            return;
        case JobKind::Dwg:
        case JobKind::Dxf:
        case JobKind::Pdf:
        case JobKind::Jpg:
        case JobKind::None:
            break;
    }
    static const std::map<JobKind, const char*> kFoundTexts = {
        {JobKind::Dwg, "- FOUND AUTOCAD FILE: "},
        {JobKind::Dxf, "- FOUND CAD FILE: "},
        {JobKind::Pdf, "- FOUND PDF FILE: "},
        {JobKind::Jpg, "- FOUND JPG FILE: "},
    };
    status(kFoundTexts.at(found.kind) + found.path);
    job.kind = KindWord(found.kind);
    job.other = true;
}

// Carries the found job through its stages up to its hand-over to the print
// system.
TForm2::JobStep TForm2::RunJob(Job& job) {
    // Taken: what the memory held of the file no longer counts; the outcome
    // of this try is remembered anew.
    memory_.Forget(job.found.path);
    if (job.found.seen.link) {
        RefuseLink(job);
        return JobStep::Failed;
    }
    if (job.found.seen.special) {
        RefuseAsItIs(job, kChkLamp,
                     "*** ERROR: " + job.found.path +
                         " is no regular file (a FIFO, device or socket); not read");
        return JobStep::Failed;
    }
    // What is printed must be able to leave the folder afterwards, or it
    // would be printed again after every restart.
    if (!job.claimed && !MayLeaveFolder(job.work)) {
        FailJob(job, kChkLamp,
                "*** ERROR: " + job.found.path +
                    " cannot be moved out of the spool folder (no permission); not printed",
                false);
        return JobStep::Failed;
    }
    switch (OpenJobFile(job)) {
        case Opened::Yes:
            break;
        case Opened::Gone:
            return JobStep::Done;  // taken away meanwhile: nothing is left to do
        case Opened::No:
            return JobStep::Failed;
    }
    bool handedOver = false;
    {
        // A job's warnings (an angle that disagrees with its points, a sketch
        // off the page, a list that does not fit) are lines of this job in the
        // spooler log too.
        LogWatch watch(s_.textfil, [this](const std::string& text) { ReportJobWarning(text); });
        if (job.pcf && !ConvertPcfJob(job))
            return JobStep::Failed;
        // A printer that writes into the spool folder would make each of its
        // documents a new job.
        if (IsSpoolFolder(s_.printer.OutputFolder(), "export")) {
            FailJob(job, kPrintLamp,
                    "*** ERROR printing " + job.found.path + ": the printer \"" +
                        s_.printer.CurrentPrinterName() + "\" writes into the spool folder",
                    false);
            return JobStep::Failed;
        }
        handedOver = job.other ? PrintOtherDrawing(job) : LoadAndPrintSheet(job);
    }
    if (!handedOver)
        return JobStep::Failed;
    SetLamp(kPrintLamp, kLampIdle);
    SetLamp(kCleanLamp, kLampGreen);
    return JobStep::HandedOver;
}

// One look at the print job handed over, every 200 ms from the event loop, so
// that the window answers while the print system holds the job. Without a
// window the job is followed here, to its end. After ten minutes, at a stop,
// or at a close the job is left to the print system: it prints without the
// spooler, and was handed over once, so it is archived.
TForm2::CycleOutcome TForm2::FollowPrintJob() {
    BoxDiversion boxes(s_.dialogs, [this](const std::string& title, const std::string& text) {
        ReportBox(title, text);
    });
    try {
        for (;;) {
            PrintJobStatus now = s_.printer.FollowLastJob();
            if (now == PrintJobStatus::InProgress) {
                if (!waitShown_) {
                    status("Waiting for print job to end ...");
                    s_.service.Status(
                        "Waiting for print job " + std::to_string(s_.printer.LastJobNumber()) +
                        " of " + following_->found.path + " on " + s_.printer.CurrentPrinterName());
                    waitShown_ = true;
                }
                if (s_.clock.MonotonicMs() - followStartMs_ >= kPrinterWaitLimitMs) {
                    status("WARNING: print job still in progress");
                    now = PrintJobStatus::Printed;
                } else if (Stopping() || closeDeferred_) {
                    status("WARNING: print job " + std::to_string(s_.printer.LastJobNumber()) +
                           " still in progress at the stop; left to the print system");
                    now = PrintJobStatus::Printed;
                }
            }
            if (now != PrintJobStatus::InProgress) {
                std::unique_ptr<Job> job = std::move(following_);
                FinishPrintJob(*job, now);
                return CycleOutcome::TookJob;
            }
            Heartbeat();
            if (view)
                return CycleOutcome::Following;
            s_.clock.SleepMs(kPrinterPollMs);
        }
    } catch (const std::exception& error) {
        following_.reset();
        Unexpected(error.what());
    } catch (...) {
        following_.reset();
        Unexpected("unknown error");
    }
    return CycleOutcome::Idle;
}

void TForm2::FinishPrintJob(Job& job, PrintJobStatus outcome) {
    if (outcome == PrintJobStatus::Failed) {
        FailJob(job, kPrintLamp, PrintError(job), true);
        heldClaim_.clear();
        return;
    }
    if (outcome == PrintJobStatus::Cancelled)
        Report("WARNING: print job " + std::to_string(s_.printer.LastJobNumber()) + " of " +
               job.found.path + " was cancelled in the print system");
    // A job file that is no longer the one taken (someone replaced or
    // removed it meanwhile) is not this spooler's to archive or delete.
    if (!(IdentityOf(job.work) == job.file.Identity())) {
        if (job.claimed)
            heldClaim_.clear();
        Report("WARNING: " + job.found.path + " was replaced or removed while it was printed (" +
               BareFileName(job.work) + "); it is left as it is");
        SetLamp(kCleanLamp, kLampIdle);
        ReportPrinted(job, outcome);
        EndCycle();
        return;
    }
    CleanUp(job);
    SetLamp(kCleanLamp, kLampIdle);
    ReportPrinted(job, outcome);
    EndCycle();
    heldClaim_.clear();
}

// A job refused for what stands at its name is remembered as what stands
// there now, not as the file the search saw (something may have been swapped
// in since), so that it is not taken for a changed file and reported again.
void TForm2::RefuseAsItIs(Job& job, SpoolLamp lamp, const std::string& text) {
    StatSpoolEntry(job.work, job.found.seen);
    job.found.seen.name = job.found.name;
    FailJob(job, lamp, text, false);
}

// The stage that reads a job of this kind.
SpoolLamp TForm2::ReadingLamp(const Job& job) const {
    return job.pcf ? kConvLamp : job.other ? kPrintLamp : kLoadLamp;
}

// The line of a job file that could not be read, in the words its kind's
// failures have always had: a PCF's system error by its number.
std::string TForm2::CannotRead(const Job& job, const std::string& why) const {
    const int error = job.file.Error();
    const bool systemError = error != EINVAL && error != EMLINK && error != EFBIG;
    if (job.pcf)
        return "*** ERROR converting " + job.found.path +
               (systemError ? " (" + std::to_string(error) + ")" : ": " + why);
    if (job.other)
        return "*** ERROR printing " + job.found.path + ": " +
               (systemError ? "cannot read the drawing: " + std::string(std::strerror(error))
                            : why);
    return "*** ERROR loading " + job.found.path + ": " + why;
}

// A link is nobody's job: it may point anywhere, and a link swapped in after
// the search is found under the claim.
void TForm2::RefuseLink(Job& job) {
    RefuseAsItIs(job, kChkLamp, "*** ERROR: " + job.found.path + " is a link; not taken");
}

// The job file is opened once, now, and everything after reads the copy made
// from what was opened, in the job's own folder: a name in the spool folder
// may stand for another file a moment later. The copy's plain name also
// serves a job whose own name is no UTF-8.
TForm2::Opened TForm2::OpenJobFile(Job& job) {
    std::string why;
    if (!job.file.Open(job.work, why)) {
        switch (job.file.Error()) {
            case ENOENT:
                return Opened::Gone;
            case ELOOP:
                RefuseLink(job);
                return Opened::No;
            default:
                RefuseAsItIs(job, ReadingLamp(job), CannotRead(job, why));
                return Opened::No;
        }
    }
    if (!job.folder.Create(s_.reg.solvantapath("tmp"), why)) {
        FailJob(job, kChkLamp, "*** ERROR: " + job.found.path + " not taken: " + why, true);
        return Opened::No;
    }
    const std::string kind = job.pcf ? "pcf" : job.other ? job.kind : "ppv";
    job.copy = job.folder.Path() + "job." + kind;
    if (!job.file.CopyTo(job.copy, kMostJobBytes, why)) {
        // Too large stays too large; a full disk is mended by freeing space.
        FailJob(job, ReadingLamp(job), CannotRead(job, why), job.file.Error() != EFBIG);
        return Opened::No;
    }
    job.sheet = job.pcf ? job.folder.Path() + WithExtension(job.found.name, ".ppv") : job.copy;
    if (JobFolderReady)
        JobFolderReady(job.folder.Path());
    return Opened::Yes;
}

// One line on standard error for the printed job, its entry on the status
// page, and its failure lines gone from the message window.
void TForm2::ReportPrinted(const Job& job, PrintJobStatus outcome) {
    JobJournal::Printed printed;
    printed.time = s_.clock.DateTimeText();
    printed.name = job.found.name;
    printed.printer = s_.printer.CurrentPrinterName();
    printed.cupsJob = s_.printer.LastJobNumber();
    printed.copies = SpoolCopies;
    printed.pages = job.other || !s_.preview ? 0 : s_.preview->Layout().PageCount();
    printed.file = s_.printer.LastFileWritten();
    journal_.JobPrinted(job.found.path, printed);
    s_.melding.JobDone(job.found.path);

    std::string line = (outcome == PrintJobStatus::Cancelled ? "cancelled " : "printed ") +
                       job.found.path + " on \"" + printed.printer + "\"";
    std::string details;
    if (printed.cupsJob > 0)
        details = "CUPS job " + std::to_string(printed.cupsJob);
    else if (!printed.file.empty())
        details = printed.file;
    if (printed.pages > 0)
        details += std::string(details.empty() ? "" : ", ") + std::to_string(printed.pages) +
                   (printed.pages == 1 ? " page" : " pages");
    details += std::string(details.empty() ? "" : ", ") + std::to_string(printed.copies) +
               (printed.copies == 1 ? " copy" : " copies");
    line += " (" + details + ")";
    if (outcome == PrintJobStatus::Cancelled)
        line += ": cancelled in the print system";
    if (!PrinterWarning.empty())
        line += "; printer \"" + SpoolPrinter + "\" is not installed";
    const bool warn = outcome == PrintJobStatus::Cancelled || !PrinterWarning.empty();
    s_.service.Line(warn ? ServiceLog::Priority::Warning : ServiceLog::Priority::Info, line);
}

bool TForm2::ConvertPcfJob(Job& job) {
    SetLamp(kConvLamp, kLampGreen);
    status("CONVERTING " + job.found.path + " TO " + job.sheetShown);
    s_.textfil.FeilNr = 0;
    s_.pcf.ConvertPcf(job.found.path, job.sheet, job.copy);
    if (GiveBackAtStop(job))
        return false;
    const int error = s_.textfil.FeilNr;
    if (error != 0) {
        // A full disk is mended by freeing space, not by changing the PCF.
        const bool noSpace = error == ENOSPC || error == EDQUOT;
        const std::string& why = s_.pcf.Refusal();
        FailJob(job, kConvLamp,
                "*** ERROR converting " + job.found.path + " (" + std::to_string(error) + ")" +
                    (why.empty() ? "" : ": " + why),
                noSpace);
        return false;
    }
    // A sheet without a single part, or of parts that are all points, would
    // print as an empty frame.
    const std::string nothing = s_.pcf.NothingToShow();
    if (!nothing.empty()) {
        FailJob(job, kConvLamp, "*** ERROR converting " + job.found.path + ": " + nothing, false);
        return false;
    }
    SetLamp(kConvLamp, kLampIdle);
    return true;
}

// The drawing is printed from its copy on the selected printer, as a sheet
// is, and goes to the archive only once it has printed (CleanUp).
bool TForm2::PrintOtherDrawing(Job& job) {
    DrawingJob drawing;
    drawing.path = job.copy;
    drawing.kind = job.kind;
    drawing.title = job.found.name;
    drawing.rendering.dwgConverter = DwgConverter;
    drawing.rendering.timeoutSeconds = ConverterTimeout;
    drawing.rendering.workFolder = s_.reg.solvantapath("tmp");
    drawing.rendering.inputName = job.found.name;
    drawing.rendering.whileWaiting = [this] { Heartbeat(); };
    drawing.rendering.stopRequested = [this] { return Stopping(); };
    drawing.rendering.memoryLimitBytes = ConverterMemory * 1024LL * 1024;
    SetLamp(kPrintLamp, kLampGreen);
    s_.printer.SetCopies(SpoolCopies);
    if (!s_.printer.PrintDrawing(drawing)) {
        if (GiveBackAtStop(job))
            return false;
        // A drawing that fails for what it is fails again until it or a
        // setting changes; the print system's failures mend with time.
        FailJob(job, kPrintLamp, PrintError(job), !s_.printer.DrawingAtFault());
        return false;
    }
    return true;
}

std::string TForm2::PrintError(const Job& job) {
    const std::string why = s_.printer.LastError();
    return "*** ERROR printing " + job.found.path + (why.empty() ? "" : ": " + why);
}

bool TForm2::LoadAndPrintSheet(Job& job) {
    TPreviewForm& preview = *s_.preview;
    preview.SheetFileName = job.sheet;
    // The sheet is this job's until the cycle is done with it.
    struct JobName {
        TPreviewForm& preview;
        ~JobName() {
            preview.SpoolJobName.clear();
            preview.SpoolSheetShown.clear();
            preview.GiveUp = nullptr;
        }
    } name{preview};
    preview.SpoolJobName = job.found.name;
    preview.SpoolSheetShown = job.sheetShown;
    // Reading and drawing a sheet have a time limit, and a stop waits for
    // neither: both are given up between rows and between pages.
    const long long deadline = s_.clock.MonotonicMs() + JobTimeout * 1000LL;
    preview.GiveUp = [this, deadline] { return Stopping() || s_.clock.MonotonicMs() > deadline; };
    SetLamp(kLoadLamp, kLampGreen);
    status("LOADING " + job.sheetShown);
    preview.UnattendedPrint = true;
    s_.textfil.FeilNr = 0;
    preview.HentVisning();
    const int error = s_.textfil.FeilNr;
    if (error != 0) {
        if (GiveBackAtStop(job))
            return false;
        const std::string why =
            error == TPreviewForm::kGivenUp ? TimeLimitText() : preview.LastLoadError;
        FailJob(
            job, kLoadLamp,
            (error == TPreviewForm::kWrongVersion ? "*** WRONG VERSION: " : "*** ERROR loading ") +
                job.found.path + (why.empty() ? "" : ": " + why),
            false);
        return false;
    }
    SetLamp(kLoadLamp, kLampIdle);
    SetLamp(kPrintLamp, kLampGreen);
    status("PRINTING " + job.sheetShown);
    s_.printer.SetCopies(SpoolCopies);
    if (!preview.Skriv1Click()) {
        if (GiveBackAtStop(job))
            return false;
        const bool givenUp = !preview.GivenUp.empty();
        const std::string why = givenUp ? TimeLimitText() : preview.LastPrintError;
        // A sheet that takes too long to draw takes as long next time.
        FailJob(job, kPrintLamp,
                "*** ERROR printing " + job.found.path + (why.empty() ? "" : ": " + why), !givenUp);
        return false;
    }
    return true;
}

std::string TForm2::TimeLimitText() const {
    return "it took longer than " + std::to_string(JobTimeout) +
           " seconds (Job_Timeout); not tried again until it changes";
}

bool TForm2::Stopping() const {
    return StopRequested && StopRequested();
}

// A job that the program's stop cut short is nobody's failure: it goes back
// under its own name, as every claim does at the stop, and is taken again
// by the next spooler. False when no stop was asked for.
bool TForm2::GiveBackAtStop(Job& job) {
    if (!Stopping())
        return false;
    job.failed = true;  // nothing more is to be said of it
    if (job.claimed) {
        claims_.GiveBack(FolderOnDisk(SpoolFolder), job.found.name, job.work);
        heldClaim_.clear();
    }
    status("WARNING: " + job.found.path + " given back unfinished at the stop");
    SpoolBusy = false;
    return true;
}

// The job printed: archive or delete its files. A file that cannot be
// archived is kept somewhere else, never deleted.
void TForm2::CleanUp(Job& job) {
    status("CLEANING UP");
    if (job.pcf) {
        std::string archived;
        if (FileExists(job.work)) {
            if (SaveArc)
                archived = ArchiveOrKeep(job, job.found.archivePath);
            else
                RemoveJobFile(job);
        }
        // The converted sheet is never a job of its own; it can be made again
        // from the archived PCF. It goes beside the PCF under the name the
        // PCF got there ("a.1.pcf", "a.1.ppv").
        const std::string sheetArchive =
            !archived.empty() && SameFile(ParentFolder(archived), ParentFolder(job.sheetArchive))
                ? WithExtension(archived, ".ppv")
                : job.sheetArchive;
        if (!SaveArc || job.sheetArchive.empty() || archived.empty() ||
            MoveShown(job.sheet, job.sheetShown, sheetArchive, false).empty())
            DeleteJobFile(job.sheet);
        return;
    }
    // A drawing is archived also with archiving off, as the one "spool." file
    // of its kind.
    if (job.other || SaveArc)
        ArchiveOrKeep(job, job.found.archivePath);
    else
        RemoveJobFile(job);
}

// The job stays where the operator put it, under its own name; the memory
// passes over it until it changes or, after a failed print, until it is due
// again.
void TForm2::FailJob(Job& job, SpoolLamp lamp, const std::string& text, bool retryLater) {
    job.failed = true;
    status(text);
    SetLamp(lamp, kLampRed);
    SpoolBusy = false;
    const long long retryAt =
        retryLater ? s_.clock.MonotonicMs() + RetryInterval * 1000LL : JobMemory::kNever;
    std::string back = job.found.path;
    if (job.claimed) {
        back = claims_.GiveBack(FolderOnDisk(SpoolFolder), job.found.name, job.work);
        heldClaim_.clear();
        if (!back.empty() && back != job.found.path)
            status("WARNING: " + job.found.path +
                   " came anew while it was worked on; the failed job is " + back);
    }
    if (!back.empty())
        memory_.Failed(back, job.found.seen, retryAt);
    // A stopped queue is looked at each cycle: the job goes as soon as it is
    // back, Retry_Interval being only the longest wait.
    if (retryLater && !back.empty() && !s_.printer.QueueAcceptsJobs())
        heldForQueue_.insert(back);
    RecordFailure(job, back.empty() ? job.found.path : back, text, retryLater);
    // A converted sheet is made again from its PCF at the next try.
    if (job.pcf)
        DeleteJobFile(job.sheet);
    if (view)
        view->RepaintNow();
}

// A line for the operator: the status line, the spooler log (while a job is
// worked on) and the message window, which shows itself without taking the
// keyboard.
void TForm2::Report(const std::string& text) {
    status(text);
    s_.melding.Melding(kNoPrefix, text);
}

// A box met during a cycle. A box that comes while one is being reported
// (the spooler log itself cannot be written) is shown on the status line only.
void TForm2::ReportBox(const std::string& title, const std::string& text) {
    const std::string line = title.empty() ? text : title + ": " + text;
    if (reportingBox_) {
        StatusLabel = ShownText(line);
        return;
    }
    // The operation that showed the box reads its outcome right after it.
    const int outcome = s_.textfil.FeilNr;
    reportingBox_ = true;
    // An unattended box is a line of the program log already; where that is
    // this very file, it is not written twice.
    const bool logging = LogStatusLines;
    if (s_.dialogs.Unattended() && s_.textfil.LogActive &&
        SameFile(LogFilePath(), s_.textfil.LogFile()))
        LogStatusLines = false;
    Report(line);
    LogStatusLines = logging;
    reportingBox_ = false;
    s_.textfil.FeilNr = outcome;
}

void TForm2::ReportJobWarning(const std::string& text) {
    if (!IsWarning(text))
        return;
    const int outcome = s_.textfil.FeilNr;
    LogLine(text);
    s_.textfil.FeilNr = outcome;
}

void TForm2::EndCycle() {
    SetLamp(kReadyLamp, kLampGreen);
    status("READY FOR NEW JOBS, WAITING ...");
    SpoolBusy = false;
}

// The spool folder cannot be reached: a share away for a moment, a service
// started before its share. Nothing is changed for it: inspection pauses and
// goes on by itself once the folder is back. With "Stop on error" the spell
// is logged, its start and its end once each; without, it is shown at each
// tick only. Standard error hears of each spell once.
void TForm2::ConnectionFailure(const std::string& folderText) {
    const bool first = folderFault_.empty();
    const std::string folder = FolderOnDisk(folderText);
    const PathKind kind = KindOfPath(folder.substr(0, folder.size() - 1));
    folderFault_ = kind == PathKind::File      ? "is a file, not a folder"
                   : kind == PathKind::Missing ? "is missing"
                                               : "cannot be reached";
    LogStatusLines = ErrStop && first;
    SetLamp(kReadyLamp, kLampRed);
    status("ERROR: Connection to " + folderText + " failed !");
    if (first)
        s_.service.Error("the spool folder " + folder + " " + folderFault_ +
                         "; inspection waits for it");
    if (ErrStop) {
        status("WARNING: Spool inspection paused until " + folderText + " is back");
        SetLamp(kReadyLamp, kLampRed);
        StatusLabel =
            ShownText("Connection to " + folderText + " failed, spool inspection paused.");
    }
    LogStatusLines = false;
}

// The folder could be looked into again after a spell without it.
void TForm2::FolderBack(const std::string& folderText) {
    if (folderFault_.empty())
        return;
    folderFault_.clear();
    const bool logging = LogStatusLines;
    LogStatusLines = ErrStop;
    status("Connection to " + folderText + " is back, spool inspection resumed");
    LogStatusLines = logging;
    s_.service.Info("the spool folder " + FolderOnDisk(folderText) + " is back");
}

// The folder is there but its names cannot be read (no permission): a spell
// like a missing folder's, reported once and looked at again at each tick.
void TForm2::CannotList(const std::string& folderText, int error) {
    const bool first = folderFault_.empty();
    const std::string why = std::strerror(error ? error : EIO);
    folderFault_ = "cannot be read: " + why;
    LogStatusLines = first;
    SetLamp(kChkLamp, kLampRed);
    SetLamp(kReadyLamp, kLampRed);
    status("ERROR: Cannot read " + folderText + ": " + why);
    if (first)
        s_.service.Error("the spool folder " + FolderOnDisk(folderText) + " " + folderFault_ +
                         "; inspection waits for it");
    LogStatusLines = false;
    SpoolBusy = false;
}

// The folder is there but full: nothing can be converted there until space is
// freed. Inspection goes on; the first tick of a full spell is logged.
void TForm2::NoSpace(const std::string& folderText) {
    LogStatusLines = !noSpaceReported_;
    noSpaceReported_ = true;
    SetLamp(kReadyLamp, kLampRed);
    status("ERROR: No space left in " + folderText);
    LogStatusLines = false;
}

bool TForm2::MoveJobFile(const std::string& source, const std::string& target) {
    return !MoveShown(source, source, target, true).empty();
}

// Moves a file that lines name as `shown` (a job under its claim is named by
// its own path). With `replace` a file of the target's name is replaced;
// without, it is kept and the file takes the first free name beside it.
// Returns where the file went; empty when it was not moved.
std::string TForm2::MoveShown(const std::string& file, const std::string& shown,
                              const std::string& target, bool replace) {
    if (target.empty()) {
        status("MOVES " + shown + " TO " + target);
        return {};
    }
    if (replace) {
        status("MOVES " + shown + " TO " + target);
        return MoveFileTo(file, target) ? target : std::string();
    }
    const std::string placed = MoveFileToFreeName(file, target);
    status("MOVES " + shown + " TO " + (placed.empty() ? target : placed));
    return placed;
}

// The archive keeps every revision of a job; only the one "spool." file of a
// drawing's kind with archiving off is replaced by the next. A job the
// archive refuses goes to the backup folder, else stays in the spool folder
// under a name no search takes. Returns where it went in the archive.
std::string TForm2::ArchiveOrKeep(const Job& job, const std::string& target) {
    const std::string& shown = job.found.path;
    const bool oneOfItsKind = job.other && !SaveArc;
    if (!IsSpoolFolder(ParentFolder(target), "archive")) {
        const std::string archived = MoveShown(job.work, shown, target, oneOfItsKind);
        if (!archived.empty())
            return archived;
    }
    const std::string backupFolder = s_.reg.solvantapath("backup");
    const std::string backup =
        IsSpoolFolder(backupFolder, "backup")
            ? std::string()
            : MoveFileToFreeName(job.work, JoinPath(backupFolder, job.found.name));
    if (!backup.empty()) {
        status("WARNING: " + shown + " not archived, moved to " + backup);
        return {};
    }
    const std::string kept = MoveFileToFreeName(job.work, shown + ".notarchived");
    if (!kept.empty()) {
        status("WARNING: " + shown + " not archived, kept as " + kept);
        return {};
    }
    KeepPrinted(job);
    status("WARNING: " + shown + " not archived, left in the spool folder and not printed again");
    return {};
}

// Whether a folder the spooler writes into is the spool folder itself, by
// whatever path or link: what lands there is a job again, printed for ever.
// Said once for each folder and spell.
bool TForm2::IsSpoolFolder(const std::string& folder, const std::string& what) {
    if (!SameFile(folder, FolderOnDisk(SpoolFolder))) {
        loopsReported_.erase(what);
        return false;
    }
    if (loopsReported_.insert(what).second) {
        const std::string shown = folder.back() == '/' ? folder : folder + "/";
        const std::string text =
            "ERROR: the " + what + " folder " + shown + " is the spool folder; it is not used";
        Report(text);
        s_.service.Error(text.substr(std::string("ERROR: ").size()));
    }
    return true;
}

void TForm2::RemoveJobFile(const Job& job) {
    if (DeleteJobFile(job.work))
        return;
    KeepPrinted(job);
    status("WARNING: " + job.found.path +
           " could not be deleted, left in the spool folder and not printed again");
}

// A printed job that stays in the spool folder is never taken again: under its
// own name the memory passes over it, under its claim no one gives it back.
void TForm2::KeepPrinted(const Job& job) {
    if (job.claimed)
        claims_.Keep(job.work);
    else
        memory_.Stuck(job.found.path, job.found.seen);
}

// The failure as the print room sees it: a line of the message window that a
// retry can start from, an entry on the status page, and one line on standard
// error. A failure of the print system is "waiting": it is tried again.
void TForm2::RecordFailure(const Job& job, const std::string& path, const std::string& text,
                           bool retryLater) {
    s_.melding.Melding(kNoPrefix, text, path);
    JobJournal::Failed failed;
    failed.path = path;
    failed.name = BareFileName(path);
    failed.since = s_.clock.DateTimeText();
    failed.reason = FailureReason(text, job.found.path);
    failed.advice = FailureAdvice(text, retryLater, RetryInterval);
    failed.retriedByItself = retryLater;
    journal_.JobFailed(failed);
    std::string line =
        (retryLater ? "waiting " : "failed ") + job.found.path + ": " + failed.reason;
    if (retryLater)
        line += "; tried again by itself";
    if (!PrinterWarning.empty())
        line += "; printer \"" + SpoolPrinter + "\" is not installed";
    s_.service.Line(retryLater ? ServiceLog::Priority::Warning : ServiceLog::Priority::Error, line);
    s_.service.Status(ServiceStatus());
}

void TForm2::ReleaseJobsHeldForTheQueue() {
    if (heldForQueue_.empty() || SpoolBusy || !s_.printer.QueueAcceptsJobs())
        return;
    for (const std::string& path : heldForQueue_) memory_.Forget(path);
    heldForQueue_.clear();
}
