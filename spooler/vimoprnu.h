#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "env/qv_reg_window.h"
#include "platform/canvas.h"
#include "platform/printer.h"
#include "spooler/job_claims.h"
#include "spooler/job_journal.h"
#include "spooler/job_search.h"
#include "spooler/kept_spool_order.h"
#include "spooler/watched_files.h"

class Clock;
class FolderWatch;
class Dialogs;
class Shell;
class TextFileLayer;
class QvReg;
class TMeldingForm;
class ServiceLog;
class PcfConverter;
class TPreviewForm;
class TOppsettForm;

inline constexpr Rgb kLampGreen{0, 255, 0};
inline constexpr Rgb kLampIdle{255, 255, 128};  // light yellow
inline constexpr Rgb kLampRed{255, 0, 0};

// The six stage lamps, in their order on the bottom bar.
enum SpoolLamp { kReadyLamp = 0, kChkLamp, kConvLamp, kLoadLamp, kPrintLamp, kCleanLamp };
inline constexpr int kLampCount = 6;

// What the spooler window's widget does for the model. The widget reads the
// model's public fields when asked to refresh.
class SpoolerView : public PlacementWindow {
  public:
    // Every control again from the model (texts, lamps, panels, sizes, title).
    virtual void Refresh() = 0;
    // The lamps and the status line repainted now, while a cycle runs.
    virtual void RepaintNow() = 0;
    // The timer's interval in milliseconds; 0 stops it. The timer fires once:
    // each cycle names the start of the next one.
    virtual void ApplyTimer(int intervalMs) = 0;
    // The next cycle in delayMs; 0 starts it as soon as the event loop has
    // handled what waits (a close, a signal, a repaint).
    virtual void ScheduleCycle(int delayMs) = 0;
    // A close that arrived during a cycle is carried out now.
    virtual void CloseWindow() = 0;
    // The next cycle no later than in delayMs; one due earlier stays.
    virtual void ScheduleCycleBy(int delayMs) { ScheduleCycle(delayMs); }
    // The spool folder's watch: when the descriptor is readable, the view
    // calls TForm2::FolderChanged. The descriptor stays the same while the
    // spooler lives.
    virtual void WatchDescriptor(int /*descriptor*/) {}
};

// What the spooler window works with. The preview and settings windows are
// created after the spooler window, so it reaches them through their owners.
struct SpoolerServices {
    Clock& clock;
    Dialogs& dialogs;
    Shell& shell;
    Printer& printer;
    TextFileLayer& textfil;
    QvReg& reg;
    TMeldingForm& melding;
    ServiceLog& service;
    PcfConverter& pcf;
    std::unique_ptr<TPreviewForm>& preview;
    std::unique_ptr<TOppsettForm>& oppsett;
};

// The spooler window (main window) and its spool cycle.
class TForm2 {
  public:
    explicit TForm2(SpoolerServices services);
    ~TForm2();
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    static constexpr int kClientWidth = 364;
    static constexpr int kCollapsedHeight = 84;
    static constexpr int kExpandedHeight = 435;
    static constexpr const char* kWindowName = "PrintSpoolerForm";
    // The spooler log's folder when the settings name none.
    static constexpr const char* kDefaultLogFolder = "../log";
    static constexpr const char* kShownCaption =
        "Solvanta PrintSpooler 1.08   ( Includes Vimo Preview 1.5 )";

    // Controls, by their names.
    std::string Caption = "Solvanta VIMO Print";
    int WindowHeight = kCollapsedHeight;
    bool DetailsVisible = false;  // interval and settings panels
    std::string Knapp = "Details";
    std::array<Rgb, kLampCount> Lamps{kLampGreen, kLampIdle, kLampIdle,
                                      kLampIdle,  kLampIdle, kLampIdle};
    std::string StatusLabel = "INSPECTING";
    int Tid = 10;
    std::string TidTekst = "10 seconds";
    int TimerInterval = 0;  // milliseconds, 0 = off
    std::string SpoolFolder;
    std::vector<std::string> SpoolPrinterItems;
    std::string SpoolPrinter;
    // The printer that sheets go to now, whichever control chose it; and a
    // warning when the setting names a printer that is not installed.
    std::string PrinterInForce;
    std::string PrinterWarning;
    int SpoolCopies = 1;  // of every sheet the cycle prints
    bool SaveArc = false;
    std::string ArcFolder;
    bool ArcFolderEnabled = false;
    std::string LogFolder;
    bool ErrStop = true;
    // How CAD drawings become PDF: the operator's program line for DWG
    // drawings (empty = none) and the time limit of one run, in seconds.
    std::string DwgConverter;
    int ConverterTimeout = 60;
    // Whether the spool folder is watched, so that a job that lands starts a
    // cycle at once ("Spool_Watch"); the timer goes on either way.
    bool WatchFolder = true;
    // The most memory a renderer or converter may take, in MiB
    // ("Converter_Memory").
    int ConverterMemory = 1024;
    // Seconds within which a sheet must be read and drawn ("Job_Timeout").
    int JobTimeout = 300;

    // Spooler state.
    bool SpoolBusy = false;
    bool LogStatusLines = false;
    // Seconds after which a job whose print failed is tried again
    // ("Retry_Interval"), since a stopped or refusing queue is usually mended.
    int RetryInterval = 300;
    // Seconds after which a claim whose spooler shows no sign of life is
    // given back to its job ("Claim_Timeout").
    int ClaimTimeout = 120;

    SpoolerView* view = nullptr;

    // The file system's present time, against which another spooler's
    // heartbeat is measured (tests fix it).
    std::function<std::filesystem::file_time_type()> FileTimeNow = [] {
        return std::filesystem::file_time_type::clock::now();
    };
    // How long this spooler must see a job file unchanged, on its own clock,
    // before it takes it; 0 takes a file at its first look (tests).
    long long SettleMs = SettledFiles::kQuietMs;

    // Event handlers.
    void FormShow();
    void FormClose();
    void TidChange();
    void KnappClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void SaveArcClick();
    void SpoolPrinterChange();
    void BitBtn1Click();
    void SpeedButton1Click();
    void TimerTimer();
    // The spool folder's watch has something to say.
    void FolderChanged();

    // The status line (logged while LogStatusLines is set; lamps repainted).
    void status(const std::string& text);
    // One line in the spooler log "vimoprn.log" of the log folder.
    void LogLine(const std::string& text);
    // Moves a file, replacing the target; true when the file is at the target.
    bool MoveJobFile(const std::string& source, const std::string& target);

    // The spooler log's path, and a folder text as a path on disk (a relative
    // text is taken from the folder of the configuration file).
    std::string LogFilePath() const;
    std::string FolderOnDisk(const std::string& folderText) const;

    // Asked when the window is to close: true when it may close now; false
    // during a cycle, which then closes the window through the view when it ends.
    bool CloseQuery();
    bool CloseDeferred() const { return closeDeferred_; }
    // A print job was handed over and is being followed to its end.
    bool Following() const { return following_ != nullptr; }

    // What the cycle remembers of the spool folder's files.
    const JobMemory& Memory() const { return memory_; }
    // This spooler's claims on jobs of the spool folder.
    JobClaims& Claims() { return claims_; }
    // What the spooler did with its jobs: printed today, failed and why.
    const JobJournal& Journal() const { return journal_; }
    // A failed job is tried again at once (from the message window).
    void RetryFailedJob(const std::string& path);
    // The status page's file; empty when the page is turned off
    // ("Status_Page" of PRINTSERVER; by default vimoprn-status.html in the
    // spooler's log folder).
    std::string StatusPageFile() const;
    // Writes the status page now.
    void WriteStatusPage();
    // What the service manager is told the spooler is doing.
    std::string ServiceStatus() const;
    // Keeps this spooler's heartbeat in the spool folder fresh; called now and
    // then by the window, also while a dialog is open, and during long waits.
    void Heartbeat();
    // Called with each job found, just before it is claimed (another spooler
    // may claim it first).
    std::function<void(const FoundJob&)> BeforeClaim;
    // Called with a job's own folder once the job file's copy is in it, before
    // anything is made of it.
    std::function<void(const std::string&)> JobFolderReady;
    // Whether the program was asked to stop (a signal): a print job still in
    // progress is then left to the print system instead of being waited for.
    std::function<bool()> StopRequested;

  private:
    struct Job;
    // What a cycle met, which decides when the next one starts.
    // Following: a print job was handed over and is followed from the event loop.
    enum class CycleOutcome { AlreadyRunning, Idle, Settling, TookJob, Following };
    enum class JobStep { Failed, Done, HandedOver };

    CycleOutcome RunCycle();
    // The status page and the service's status after a cycle.
    void AfterCycle(CycleOutcome outcome);
    void ReportPrinted(const Job& job, PrintJobStatus outcome);
    void RecordFailure(const Job& job, const std::string& path, const std::string& text,
                       bool retryLater);
    void ScheduleNextCycle(CycleOutcome outcome);
    std::string SettingsThatMakeAJob();
    bool ReleaseStaleClaims(const std::string& folder, const std::vector<SpoolEntry>& listing);
    void ReportReleased(const std::vector<std::string>& claims);
    // None when the folder cannot be listed.
    std::optional<FoundJob> FindAndClaim(const std::string& folder, const JobSearch& search,
                                         std::string& work, bool& claimed);
    FoundJob TakeNextJob(SpoolOrder& order, bool kept, const JobSearch& search, std::string& work,
                         bool& claimed);
    bool RunFoundJob(const FoundJob& found, const std::string& work, bool claimed);
    CycleOutcome FollowPrintJob();
    void FinishPrintJob(Job& job, PrintJobStatus outcome);
    // Jobs held back for a stopped queue are tried as soon as it takes jobs.
    void ReleaseJobsHeldForTheQueue();
    void Unexpected(const std::string& what);
    void MakeJob(Job& job, const FoundJob& found, const std::string& work, bool claimed);
    JobStep RunJob(Job& job);
    enum class Opened { Yes, No, Gone };
    Opened OpenJobFile(Job& job);
    void RefuseLink(Job& job);
    void RefuseAsItIs(Job& job, SpoolLamp lamp, const std::string& text);
    SpoolLamp ReadingLamp(const Job& job) const;
    std::string CannotRead(const Job& job, const std::string& why) const;
    bool ConvertPcfJob(Job& job);
    bool PrintOtherDrawing(Job& job);
    std::string PrintError(const Job& job);
    bool LoadAndPrintSheet(Job& job);
    std::string TimeLimitText() const;
    bool Stopping() const;
    bool GiveBackAtStop(Job& job);
    void CleanUp(Job& job);
    void FailJob(Job& job, SpoolLamp lamp, const std::string& text, bool retryLater);
    std::string StageError(const Job& job, SpoolLamp stage, const std::string& why) const;
    void Report(const std::string& text);
    void ReportBox(const std::string& title, const std::string& text);
    void ReportJobWarning(const std::string& text);
    void EndCycle();
    void ConnectionFailure(const std::string& folderText);
    void FolderBack(const std::string& folderText);
    void NoSpace(const std::string& folderText);
    void CannotList(const std::string& folderText, int error);
    void CreateDefaultSpoolFolder();
    void StartClaims();
    std::string MoveShown(const std::string& file, const std::string& shown,
                          const std::string& target, bool replace);
    std::string ArchiveOrKeep(const Job& job, const std::string& target);
    void RemoveJobFile(const Job& job);
    bool IsSpoolFolder(const std::string& folder, const std::string& what);
    void KeepPrinted(const Job& job);
    void SetLamp(SpoolLamp lamp, Rgb color);
    void RefreshView();
    // Watches the spool folder of the settings, again where the folder was
    // replaced, removed or renamed; says once where the timer alone serves.
    void KeepWatch();
    void WatchStopped();
    void WantCycleAt(long long dueMs);
    // The delay the watch asks for the next cycle, at most `delayMs`.
    int WatchedDelay(int delayMs) const;

    SpoolerServices s_;
    std::string chosenPrinter_;  // the printer the setting named, empty = default
    SpoolLamp stage_ = kChkLamp;
    bool closeDeferred_ = false;
    bool reportingBox_ = false;
    bool noSpaceReported_ = false;
    // Why the spool folder cannot be inspected now; empty while it can.
    std::string folderFault_;
    // The folders found to be the spool folder, reported once ("archive", ...).
    std::set<std::string> loopsReported_;
    bool started_ = false;  // FormShow has named the folders
    JobMemory memory_;
    JobClaims claims_;
    JobJournal journal_;
    // "Status_Page" as the settings give it; unset: the default page.
    bool statusPageSet_ = false;
    std::string statusPageSetting_;
    long long lastPageMs_ = -1;
    // While jobs are taken, the page is written at most once in this time:
    // longer where its listing of a full folder takes long.
    long long pageGapMs_ = 0;
    bool pageFailureReported_ = false;
    std::string heldClaim_;  // the claim of the job in hand, while there is one
    // The job whose print job is followed, from its hand-over to its end.
    std::unique_ptr<Job> following_;
    long long followStartMs_ = 0;
    bool waitShown_ = false;
    // Failed jobs whose queue was stopped or refused jobs at the time.
    std::set<std::string> heldForQueue_;
    // The spool folder's watch, made at the first need; what it said of the
    // folder's files; the folder it watches (empty: none); the folder last
    // said to be served by the timer alone; a cycle the watch asked for
    // while one ran (on the program's clock, or kNone).
    std::unique_ptr<FolderWatch> watch_;
    WatchedFiles watched_;
    std::string watchedFolder_;
    std::string timerOnlyNoticeFor_;
    long long cycleWantedMs_ = WatchedFiles::kNone;
    // The watched folder's search order, kept from one listing to the next.
    KeptSpoolOrder keptOrder_;
};
