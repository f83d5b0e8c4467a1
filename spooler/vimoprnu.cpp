#include "spooler/vimoprnu.h"

#include <algorithm>
#include <filesystem>

#include "env/meldinger.h"
#include "env/qv_reg.h"
#include "env/service_log.h"
#include "env/textfil.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/hostinfo.h"
#include "platform/printer.h"
#include "platform/shell.h"
#include "platform/shown_text.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "spooler/printer_choice.h"
#include "spooler/spool_files.h"

namespace {

constexpr const char* kSection = "PRINTSERVER";
constexpr const char* kDefaultQueue = "../spool/ppv";
constexpr const char* kDefaultJobs = "../data/docs";
constexpr int kTidMax = 60;
constexpr int kDefaultRetrySeconds = 300;
constexpr int kLeastRetrySeconds = 2;
constexpr int kDefaultConverterTimeout = 60;
constexpr int kMaxConverterTimeout = 3600;
constexpr int kDefaultClaimTimeout = 120;

}  // namespace

void TForm2::Heartbeat() {
    if (started_)
        claims_.Beat(FolderOnDisk(SpoolFolder), s_.clock.MonotonicMs());
}

void TForm2::RefreshView() {
    if (view)
        view->Refresh();
}

void TForm2::SetLamp(SpoolLamp lamp, Rgb color) {
    Lamps[lamp] = color;
    if (color == kLampGreen)
        stage_ = lamp;
}

std::string TForm2::FolderOnDisk(const std::string& folderText) const {
    std::string text = folderText;
    std::replace(text.begin(), text.end(), '\\', '/');
    // Where the program was started says nothing about where its folders are;
    // the configuration file that names them does.
    if (text.empty() || text.front() != '/')
        text = JoinPath(s_.reg.IniFolder, text);
    std::string path = std::filesystem::path(text).lexically_normal().string();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string TForm2::LogFilePath() const {
    return JoinPath(FolderOnDisk(LogFolder), "vimoprn.log");
}

void TForm2::LogLine(const std::string& text) {
    const std::string path = LogFilePath();
    const std::string line = s_.clock.DateTimeText() + " " + ShownText(text);
    {
        // A spooler log that cannot be written is said on the status line and
        // in the message window; the spooler never waits for a click on it.
        BoxDiversion boxes(s_.dialogs, [this](const std::string& title, const std::string& box) {
            ReportBox(title, box);
        });
        s_.textfil.AppendLineToFile(path, line);
    }
}

void TForm2::status(const std::string& text) {
    // Logged first: a box about the log itself shows before this text, not over it.
    // A failure or warning that is logged counts in the closing summary.
    if (LogStatusLines) {
        LogLine(text);
        s_.textfil.CountReportedLine(text);
    }
    StatusLabel = ShownText(text);
    if (SpoolBusy)
        Heartbeat();
    if (view)
        view->RepaintNow();
}

void TForm2::FormShow() {
    if (view) {
        std::string extra = "OnlyPos";
        LoadWindowPlacement(s_.reg, *view, kWindowName, extra);
    }
    LogFolder = s_.reg.Ini().ReadString(kSection, "LogFiles", kDefaultLogFolder);
    LogLine("STARTING UP");
    WindowHeight = kCollapsedHeight;
    DetailsVisible = false;
    Knapp = "Details";
    Caption = kShownCaption;
    LogLine("INIFILE: " + s_.reg.IniPath);
    if (s_.oppsett)
        s_.oppsett->LoadDefault();
    LogLine("LOADING DEFAULT SETTINGS");

    // Taken only now: the placement replaced the configuration object.
    IniFile& settings = s_.reg.Ini();
    SpoolPrinterItems = s_.printer.Printers();
    SpoolPrinter = settings.ReadString(kSection, "Spool_Printer", "");
    SpoolPrinterChange();
    SpoolCopies =
        std::clamp(settings.ReadInteger(kSection, "Spool_Copies", 1), 1, Printer::kMaxCopies);
    SpoolFolder = settings.ReadString(kSection, "Spool_Queue", kDefaultQueue);
    ArcFolder = settings.ReadString(kSection, "Spool_Jobs", kDefaultJobs);
    LogFolder = settings.ReadString(kSection, "LogFiles", kDefaultLogFolder);
    // The slider holds only positions of its range.
    Tid = std::clamp(settings.ReadInteger(kSection, "Spool_Timer", 10), 0, kTidMax);
    SaveArc = settings.ReadInteger(kSection, "SaveJobs", 0) == 1;
    SaveArcClick();
    ErrStop = settings.ReadBool(kSection, "StopOnError", true);
    // Where the watch misleads (a folder others write to through a path this
    // machine's kernel does not see), the timer alone serves.
    WatchFolder = settings.ReadBool(kSection, "Spool_Watch", true);
    // A failed print tried again at once, again and again, would fill the log.
    RetryInterval = std::max(
        kLeastRetrySeconds, settings.ReadInteger(kSection, "Retry_Interval", kDefaultRetrySeconds));
    ClaimTimeout = std::max(JobClaims::kLeastTimeoutSeconds,
                            settings.ReadInteger(kSection, "Claim_Timeout", kDefaultClaimTimeout));
    statusPageSet_ = settings.ValueExists(kSection, "Status_Page");
    statusPageSetting_ = settings.ReadString(kSection, "Status_Page", "");
    // The default folder is served out of the box, also once the settings
    // name it and someone removed it.
    if (FolderOnDisk(SpoolFolder) == FolderOnDisk(kDefaultQueue))
        CreateDefaultSpoolFolder();
    StartClaims();
    DwgConverter = settings.ReadString(kSection, "DwgConverter", "");
    ConverterTimeout =
        settings.ReadInteger(kSection, "Converter_Timeout", kDefaultConverterTimeout);
    // No time limit is no protection: a value below one second takes the default.
    if (ConverterTimeout < 1)
        ConverterTimeout = kDefaultConverterTimeout;
    ConverterTimeout = std::min(ConverterTimeout, kMaxConverterTimeout);
    TidChange();
    KeepWatch();
    if (s_.preview)
        s_.preview->ShowVersionDialog = false;
    status("READY FOR NEW JOBS, WAITING ...");
    RefreshView();
    WriteStatusPage();
    s_.service.Ready(ServiceStatus());
}

void TForm2::FormClose() {
    if (view)
        SaveWindowPlacement(s_.reg, *view, kWindowName, "");
    s_.service.Stopping();
    LogLine("SAVING SETTINGS");
    IniFile& ini = s_.reg.Ini();
    ini.WriteString(kSection, "Spool_Printer", SpoolPrinter);
    ini.WriteInteger(kSection, "Spool_Copies", SpoolCopies);
    ini.WriteString(kSection, "Spool_Queue", SpoolFolder);
    ini.WriteString(kSection, "Spool_Jobs", ArcFolder);
    ini.WriteString(kSection, "LogFiles", LogFolder);
    ini.WriteInteger(kSection, "Spool_Timer", Tid);
    ini.WriteInteger(kSection, "SaveJobs", SaveArc ? 1 : 0);
    ini.WriteBool(kSection, "StopOnError", ErrStop);
    // Nothing of this spooler stays in the spool folder: a claim goes back
    // to its job's own name, and the heartbeat goes.
    for (const std::string& claim : claims_.ReleaseOwn(FolderOnDisk(SpoolFolder), true))
        LogLine("WARNING: gave back the claim " + claim);
    started_ = false;
    LogLine("SHUTDOWN !!");
}

// A fresh start serves the default spool folder of the tree at once, so that
// a job dropped there is found.
void TForm2::CreateDefaultSpoolFolder() {
    const std::string folder = FolderOnDisk(SpoolFolder);
    if (FolderExists(folder))
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec)
        LogLine("CREATED SPOOL FOLDER: " + folder);
}

// The heartbeat goes up before this spooler claims anything. A claim that
// bears this spooler's name now is from an earlier process that had the same
// id: nobody works on it.
void TForm2::StartClaims() {
    started_ = true;
    const std::string folder = FolderOnDisk(SpoolFolder);
    claims_.Beat(folder, s_.clock.MonotonicMs(), true);
    ReportReleased(claims_.ReleaseOwn(folder, false));
}

bool TForm2::CloseQuery() {
    if (!SpoolBusy)
        return true;
    closeDeferred_ = true;
    return false;
}

void TForm2::TidChange() {
    Tid = std::clamp(Tid, 0, kTidMax);
    TimerInterval = Tid * 1000;
    // A print job being followed keeps its looks; the interval applies after it.
    if (view && !following_)
        view->ApplyTimer(TimerInterval);
    if (Tid <= 0) {
        TidTekst = "-- timer off --";
        StatusLabel = "OFF";
        SetLamp(kReadyLamp, kLampIdle);
    } else {
        TidTekst = std::to_string(Tid) + " seconds";
        StatusLabel = "Inspecting ...";
        SetLamp(kReadyLamp, kLampGreen);
    }
    RefreshView();
}

void TForm2::KnappClick() {
    if (WindowHeight < 85) {
        WindowHeight = kExpandedHeight;
        DetailsVisible = true;
        Knapp = "No details";
    } else {
        WindowHeight = kCollapsedHeight;
        DetailsVisible = false;
        Knapp = "Details";
    }
    RefreshView();
}

void TForm2::Button1Click() {
    SpoolFolder = s_.reg.ChooseFolder(SpoolFolder);
    RefreshView();
}

void TForm2::Button2Click() {
    ArcFolder = s_.reg.ChooseFolder(ArcFolder);
    RefreshView();
}

void TForm2::Button3Click() {
    LogFolder = s_.reg.ChooseFolder(LogFolder);
    RefreshView();
}

void TForm2::SaveArcClick() {
    ArcFolderEnabled = SaveArc;
    RefreshView();
}

void TForm2::SpoolPrinterChange() {
    const std::vector<std::string> names = s_.printer.Printers();
    const int match = FindInstalledPrinter(names, SpoolPrinter);
    if (match >= 0)
        s_.printer.SetPrinterIndex(match);
    PrinterInForce = s_.printer.CurrentPrinterName();
    PrinterWarning.clear();
    if (match < 0) {
        LogLine("SELECTED PRINTER: *DEFAULT*");
        // A sheet that goes to another printer than the one asked for goes
        // to another room: that is said, not only logged.
        if (!SpoolPrinter.empty()) {
            PrinterWarning = PrinterNotInstalledWarning(SpoolPrinter, PrinterInForce);
            LogLine(PrinterWarning);
            s_.textfil.CountReportedLine(PrinterWarning);
            s_.service.Warning(PrinterWarning.substr(std::string("WARNING: ").size()));
        }
    } else {
        LogLine("SELECTED PRINTER: " + names[match]);
    }
    RefreshView();
}

// The printer set-up dialog chooses the printer in force; the window and the
// setting follow it.
void TForm2::BitBtn1Click() {
    s_.dialogs.PrinterSetup(s_.printer);
    const std::string chosen = s_.printer.CurrentPrinterName();
    if (chosen == PrinterInForce && PrinterWarning.empty())
        return;
    SpoolPrinter = chosen;
    SpoolPrinterChange();
}

void TForm2::RetryFailedJob(const std::string& path) {
    memory_.Forget(path);
    LogLine("RETRY " + path + " (asked for in the message window)");
    if (view && !SpoolBusy)
        view->ScheduleCycle(0);
}

void TForm2::SpeedButton1Click() {
    s_.shell.Open(LogFilePath());
}
