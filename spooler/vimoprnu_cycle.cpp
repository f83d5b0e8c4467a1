// The spool inspection cycle: one job per cycle, from the spool folder through
// conversion, loading, printing and clean-up. While jobs wait, cycles follow
// each other; an idle folder is looked at once an interval. A cycle never waits for a
// person and never ends the program: a job that fails stays where it is, is
// reported once, and is passed over until it changes or is due again.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>

#include "env/meldinger.h"
#include "env/qv_reg.h"
#include "env/textfil.h"
#include "pcf/pcfdebug.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "preview/preview.h"
#include "spooler/spool_files.h"
#include "spooler/vimoprnu.h"

namespace {

constexpr int kPrinterPollMs = 200;
constexpr long long kPrinterWaitLimitMs = 10LL * 60 * 1000;
constexpr int kWrongVersion = 99001;
constexpr int kNoPrefix = 10;  // a message line that carries its own severity word

// A free name beside the wanted one: "a.pcf", then "a.1.pcf", "a.2.pcf", ...
std::string FreeName(const std::string& wanted) {
    if (!FileExists(wanted))
        return wanted;
    const auto slash = wanted.find_last_of('/');
    const auto dot = wanted.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? wanted.substr(0, dot) : wanted;
    const std::string extension = hasExtension ? wanted.substr(dot) : "";
    for (int n = 1;; ++n) {
        std::string candidate = stem + "." + std::to_string(n) + extension;
        if (!FileExists(candidate))
            return candidate;
    }
}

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
    FoundJob found;             // the file the search took
    std::string source;         // the PCF, empty for other jobs
    std::string sourceArchive;  // where the PCF is archived
    std::string path;           // the sheet or the drawing
    std::string archive;        // where the job is archived; empty = nowhere
    std::string kind;           // "dwg", "dxf", "pdf" or "jpg" for other drawings
    bool other = false;
};

void TForm2::TimerTimer() {
    const CycleOutcome outcome = RunCycle();
    if (outcome == CycleOutcome::AlreadyRunning)
        return;  // the running cycle names the next one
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
    if (TimerInterval <= 0 || !view)
        return;
    switch (outcome) {
        case CycleOutcome::TookJob:
            view->ScheduleCycle(0);
            return;
        case CycleOutcome::Settling:
            view->ScheduleCycle(
                static_cast<int>(std::min<long long>(TimerInterval, SettledFiles::kQuietMs)));
            return;
        case CycleOutcome::Idle:
        case CycleOutcome::AlreadyRunning:
            view->ScheduleCycle(TimerInterval);
            return;
    }
}

TForm2::CycleOutcome TForm2::RunCycle() {
    LogStatusLines = false;
    if (SpoolBusy)
        return CycleOutcome::AlreadyRunning;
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
    // What a box would say goes to the status line, the spooler log and the
    // message window; nobody has to click it away.
    BoxDiversion boxes(s_.dialogs, [this](const std::string& title, const std::string& text) {
        ReportBox(title, text);
    });
    try {
        SetLamp(kChkLamp, kLampGreen);
        status("Checking in " + folderText + " ...");
        std::vector<SpoolEntry> listing;
        ListSpoolFolder(folder, listing);
        memory_.ForgetAllBut(folder, listing);
        JobSearch search;
        search.spoolFolder = folder;
        search.archiveFolder = FolderOnDisk(ArcFolder);
        search.saveArc = SaveArc;
        search.nowMs = s_.clock.MonotonicMs();
        search.fileNow = FileTimeNow();
        const FoundJob found = FindSpoolJob(listing, memory_, search);
        RunFoundJob(found);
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

void TForm2::RunFoundJob(const FoundJob& found) {
    Job job = MakeJob(found);
    SetLamp(kChkLamp, kLampIdle);
    SetLamp(kReadyLamp, kLampIdle);
    if (found.kind == JobKind::None || RunJob(job))
        EndCycle();
}

// Something went wrong that nothing reported: say so, and leave the job where
// it is for a later tick.
void TForm2::Unexpected(const std::string& what) {
    SpoolBusy = false;
    try {
        LogStatusLines = true;
        SetLamp(stage_, kLampRed);
        status("ERROR: " + what);
    } catch (...) {
    }
}

TForm2::Job TForm2::MakeJob(const FoundJob& found) {
    Job job;
    job.found = found;
    if (found.kind == JobKind::None)
        return job;
    LogStatusLines = true;
    const std::string folder = FolderOnDisk(SpoolFolder);
    const std::string archive = FolderOnDisk(ArcFolder);
    switch (found.kind) {
        case JobKind::Pcf:
            job.source = found.path;
            status("Found " + job.source);
            job.sourceArchive = found.archivePath;
            job.path = folder + kConvertedSheetName;
            // The converted sheet is archived beside its PCF under the PCF's name.
            if (SaveArc)
                job.archive = archive + WithExtension(found.name, ".ppv");
            return job;
        case JobKind::Ppv:
            job.path = found.path;
            status("- NEW FILE FOUND: " + job.path);
            job.archive = found.archivePath;
            return job;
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
    job.path = found.path;
    status(kFoundTexts.at(found.kind) + job.path);
    job.archive = found.archivePath;
    job.kind = KindWord(found.kind);
    job.other = true;
    return job;
}

// Carries the found job through its stages; false when the job failed.
bool TForm2::RunJob(Job& job) {
    // Taken: what the memory held of the file no longer counts; the outcome
    // of this try is remembered anew.
    memory_.Forget(job.found.path);
    if (!job.source.empty() && !ConvertPcfJob(job))
        return false;
    if (job.path.empty() || !FileExists(job.path))
        return true;

    bool handedOver = false;
    {
        // A job's warnings (a sketch off the page, a list that does not fit)
        // are lines of this job in the spooler log too.
        LogWatch watch(s_.textfil, [this](const std::string& text) { ReportJobWarning(text); });
        handedOver = job.other ? PrintOtherDrawing(job) : LoadAndPrintSheet(job);
    }
    if (!handedOver)
        return false;

    SetLamp(kPrintLamp, kLampIdle);
    SetLamp(kCleanLamp, kLampGreen);
    const PrintJobStatus printed = WaitForPrinter();
    if (printed == PrintJobStatus::Failed) {
        FailJob(job, kPrintLamp, PrintError(job), true);
        return false;
    }
    if (printed == PrintJobStatus::Cancelled)
        Report("WARNING: print job " + std::to_string(s_.printer.LastJobNumber()) + " of " +
               job.path + " was cancelled in the print system");
    CleanUp(job);
    SetLamp(kCleanLamp, kLampIdle);
    return true;
}

bool TForm2::ConvertPcfJob(Job& job) {
    if (!FileExists(job.source))
        return true;
    SetLamp(kConvLamp, kLampGreen);
    status("CONVERTING " + job.source + " TO " + job.path);
    s_.textfil.FeilNr = 0;
    s_.pcf.ConvertPcf(job.source, job.path);
    const int error = s_.textfil.FeilNr;
    if (error != 0) {
        FailJob(job, kConvLamp,
                "*** ERROR converting " + job.source + " (" + std::to_string(error) + ")", false);
        return false;
    }
    // A sheet without a single part would print as an empty frame.
    if (s_.pcf.PartRowsWritten() == 0) {
        FailJob(job, kConvLamp, "*** ERROR converting " + job.source + ": no parts", false);
        return false;
    }
    SetLamp(kConvLamp, kLampIdle);
    return true;
}

// The drawing is printed from the spool folder on the selected printer, as a
// sheet is, and goes to the archive only once it has printed (CleanUp).
bool TForm2::PrintOtherDrawing(Job& job) {
    DrawingJob drawing;
    drawing.path = job.path;
    drawing.kind = job.kind;
    drawing.title = BareFileName(job.path);
    drawing.rendering.dwgConverter = DwgConverter;
    drawing.rendering.timeoutSeconds = ConverterTimeout;
    drawing.rendering.workFolder = s_.reg.solvantapath("tmp");
    SetLamp(kPrintLamp, kLampGreen);
    s_.printer.SetCopies(SpoolCopies);
    if (!s_.printer.PrintDrawing(drawing)) {
        FailJob(job, kPrintLamp, PrintError(job), true);
        return false;
    }
    return true;
}

std::string TForm2::PrintError(const Job& job) {
    const std::string why = s_.printer.LastError();
    return "*** ERROR printing " + job.path + (why.empty() ? "" : ": " + why);
}

bool TForm2::LoadAndPrintSheet(Job& job) {
    TPreviewForm& preview = *s_.preview;
    preview.SheetFileName = job.path;
    SetLamp(kLoadLamp, kLampGreen);
    status("LOADING " + job.path);
    preview.UnattendedPrint = true;
    s_.textfil.FeilNr = 0;
    preview.HentVisning();
    const int error = s_.textfil.FeilNr;
    if (error != 0) {
        const std::string& why = preview.LastLoadError;
        FailJob(job, kLoadLamp,
                (error == kWrongVersion ? "*** WRONG VERSION: " : "*** ERROR loading ") + job.path +
                    (why.empty() ? "" : ": " + why),
                false);
        return false;
    }
    SetLamp(kLoadLamp, kLampIdle);
    SetLamp(kPrintLamp, kLampGreen);
    status("PRINTING " + job.path);
    s_.printer.SetCopies(SpoolCopies);
    if (!preview.Skriv1Click()) {
        const std::string why = preview.LastPrintError;
        FailJob(job, kPrintLamp, "*** ERROR printing " + job.path + (why.empty() ? "" : ": " + why),
                true);
        return false;
    }
    return true;
}

// Follows the print job every 200 ms while it is in progress, for at most ten minutes.
PrintJobStatus TForm2::WaitForPrinter() {
    const long long start = s_.clock.MonotonicMs();
    bool shown = false;
    for (;;) {
        const PrintJobStatus now = s_.printer.FollowLastJob();
        if (now != PrintJobStatus::InProgress)
            return now;
        if (!shown) {
            status("Waiting for print job to end ...");
            shown = true;
        }
        if (s_.clock.MonotonicMs() - start >= kPrinterWaitLimitMs) {
            status("WARNING: print job still in progress");
            return PrintJobStatus::Printed;
        }
        s_.clock.SleepMs(kPrinterPollMs);
    }
}

// The job printed: archive or delete its files. A file that cannot be
// archived is kept somewhere else, never deleted.
void TForm2::CleanUp(Job& job) {
    status("CLEANING UP");
    if (!job.source.empty() && FileExists(job.source)) {
        if (SaveArc)
            ArchiveOrKeep(job, job.source, job.sourceArchive);
        else
            RemoveJobFile(job, job.source);
    }
    if (!job.source.empty()) {
        // The converted sheet is never a job of its own; it can be made again
        // from the archived PCF.
        if (!SaveArc || job.archive.empty() || !MoveJobFile(job.path, job.archive))
            DeleteJobFile(job.path);
        return;
    }
    // A drawing is archived also with archiving off, as the one "spool." file
    // of its kind.
    if (job.other || (SaveArc && !job.archive.empty()))
        ArchiveOrKeep(job, job.path, job.archive);
    else
        RemoveJobFile(job, job.path);
}

// The job stays where the operator put it; the memory passes over it until it
// changes or, after a failed print, until it is due again.
void TForm2::FailJob(const Job& job, SpoolLamp lamp, const std::string& text, bool retryLater) {
    Report(text);
    SetLamp(lamp, kLampRed);
    SpoolBusy = false;
    const long long retryAt =
        retryLater ? s_.clock.MonotonicMs() + RetryInterval * 1000LL : JobMemory::kNever;
    memory_.Failed(job.found.path, job.found.seen, retryAt);
    // A converted sheet is made again from its PCF at the next try.
    if (!job.source.empty())
        DeleteJobFile(job.path);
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
        StatusLabel = line;
        return;
    }
    // The operation that showed the box reads its outcome right after it.
    const int outcome = s_.textfil.FeilNr;
    reportingBox_ = true;
    Report(line);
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

void TForm2::ConnectionFailure(const std::string& folderText) {
    LogStatusLines = ErrStop;
    SetLamp(kReadyLamp, kLampRed);
    status("ERROR: Connection to " + folderText + " failed !");
    if (!ErrStop)
        return;
    status("WARNING: Stopping spool inspection");
    Tid = 0;
    TidChange();
    SetLamp(kReadyLamp, kLampRed);
    status("Connection to " + folderText + " failed, spool inspection stopped.");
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
    status("MOVES " + source + " TO " + target);
    if (target.empty())
        return false;
    // A rename replaces a file of the target's name.
    return MoveFileTo(source, target);
}

void TForm2::ArchiveOrKeep(const Job& job, const std::string& source, const std::string& target) {
    if (MoveJobFile(source, target))
        return;
    const std::string backup =
        FreeName(JoinPath(s_.reg.solvantapath("backup"), BareFileName(source)));
    if (MoveFileTo(source, backup)) {
        status("WARNING: " + source + " not archived, moved to " + backup);
        return;
    }
    const std::string kept = FreeName(source + ".notarchived");
    if (MoveFileTo(source, kept)) {
        status("WARNING: " + source + " not archived, kept as " + kept);
        return;
    }
    memory_.Stuck(source, job.found.seen);
    status("WARNING: " + source + " not archived, left in the spool folder and not printed again");
}

void TForm2::RemoveJobFile(const Job& job, const std::string& path) {
    if (DeleteJobFile(path))
        return;
    memory_.Stuck(path, job.found.seen);
    status("WARNING: " + path +
           " could not be deleted, left in the spool folder and not printed again");
}
