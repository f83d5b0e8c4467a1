// What the spooler shows of itself outside its window: the status page of the
// print room and the state it tells the service manager.
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

#include "env/qv_reg.h"
#include "env/service_log.h"
#include "platform/clock.h"
#include "platform/hostinfo.h"
#include "platform/printer.h"
#include "spooler/spool_files.h"
#include "spooler/status_page.h"
#include "spooler/vimoprnu.h"

namespace {

constexpr const char* kDefaultPageName = "vimoprn-status.html";
// While jobs follow each other at once, the page is written at most this often.
constexpr long long kPageEveryMs = 1000;
// While jobs are taken, the page takes at most about 1/20 of the time.
constexpr long long kPageShareOfTime = 20;
// The waiting jobs named on the page; the rest are counted.
constexpr std::size_t kWaitingShown = 50;

// The search order of the job kinds, for the list of waiting jobs.
int KindRank(const std::string& name) {
    static const std::array<const char*, 6> kOrder = {".pcf", ".ppv", ".dwg",
                                                      ".dxf", ".pdf", ".jpg"};
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return -1;
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (extension == kOrder[i])
            return static_cast<int>(i);
    return -1;
}

// "HH:MM" for today, else the date and time, from a file's modification time.
std::string SinceText(std::chrono::system_clock::time_point when,
                      std::chrono::system_clock::time_point now) {
    const std::time_t whenT = std::chrono::system_clock::to_time_t(when);
    const std::time_t nowT = std::chrono::system_clock::to_time_t(now);
    std::tm whenTm{}, nowTm{};
    localtime_r(&whenT, &whenTm);
    localtime_r(&nowT, &nowTm);
    char text[32];
    const bool today = whenTm.tm_year == nowTm.tm_year && whenTm.tm_yday == nowTm.tm_yday;
    std::strftime(text, sizeof text, today ? "%H:%M" : "%Y-%m-%d %H:%M", &whenTm);
    return text;
}

}  // namespace

std::string TForm2::StatusPageFile() const {
    if (!statusPageSet_)
        return JoinPath(FolderOnDisk(LogFolder), kDefaultPageName);
    const std::string& value = statusPageSetting_;
    if (value.empty() || value == "0" || value == "off" || value == "OFF")
        return {};
    std::string path = FolderOnDisk(value);
    path.pop_back();  // a file, not a folder
    return path;
}

std::string TForm2::ServiceStatus() const {
    std::string what;
    if (!started_)
        what = "Starting";
    else if (TimerInterval <= 0)
        what = "Inspection off";
    else if (!FolderExists(FolderOnDisk(SpoolFolder)))
        what = "Waiting for the spool folder " + FolderOnDisk(SpoolFolder);
    else
        what = "Inspecting " + FolderOnDisk(SpoolFolder);
    what += "; printer " + PrinterInForce + "; " + std::to_string(journal_.PrintedTodayCount()) +
            " printed today; " + std::to_string(journal_.FailureCount()) + " failed";
    return what;
}

void TForm2::AfterCycle(CycleOutcome outcome) {
    // While a print job is followed, the service's status says so.
    if (SpoolBusy)
        return;
    s_.service.Status(ServiceStatus());
    const long long now = s_.clock.MonotonicMs();
    if (outcome == CycleOutcome::TookJob && lastPageMs_ >= 0 && now - lastPageMs_ < pageGapMs_)
        return;
    WriteStatusPage();
    // The page lists the whole folder: with a long backlog that may take a
    // while, and it is not to take more than a small part of the jobs' time.
    pageGapMs_ = std::max(kPageEveryMs, kPageShareOfTime * (s_.clock.MonotonicMs() - now));
}

void TForm2::WriteStatusPage() {
    const std::string file = StatusPageFile();
    if (file.empty() || !started_)
        return;
    lastPageMs_ = s_.clock.MonotonicMs();
    const std::string folder = FolderOnDisk(SpoolFolder);

    StatusPageContent page;
    page.host = s_.reg.ComputerName();
    page.version = VIMO_VERSION;
    page.updated = s_.clock.DateTimeText();
    const bool folderThere = FolderExists(folder);
    page.inspecting = TimerInterval > 0 && folderThere;
    page.state = TimerInterval <= 0 ? "Inspection off"
                 : !folderThere     ? "Spool folder missing"
                 : SpoolBusy        ? "Working"
                                    : "Inspecting";
    page.printer = PrinterInForce;
    page.printerNote = PrinterWarning.empty()
                           ? std::string()
                           : "\"" + SpoolPrinter + "\" (the setting) is not installed";
    page.spoolFolder = folder;
    page.archiveFolder = SaveArc ? FolderOnDisk(ArcFolder) : std::string();
    page.logFile = LogFilePath();
    page.intervalSeconds = TimerInterval / 1000;

    std::vector<SpoolEntry> listing;
    std::vector<std::string> present;
    if (folderThere && ListSpoolFolder(folder, listing)) {
        present.reserve(listing.size());
        std::vector<std::pair<int, const SpoolEntry*>> waiting;
        for (const SpoolEntry& entry : listing) {
            present.push_back(folder + entry.name);
            const int rank = entry.name[0] == '.' || entry.Refused() ? -1 : KindRank(entry.name);
            if (rank < 0 || memory_.Remembers(folder + entry.name))
                continue;
            waiting.emplace_back(rank, &entry);
        }
        journal_.KeepFailuresOf(present);
        std::stable_sort(waiting.begin(), waiting.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        page.waitingCount = static_cast<int>(waiting.size());
        const auto now = std::chrono::system_clock::now();
        for (std::size_t i = 0; i < waiting.size() && i < kWaitingShown; ++i) {
            const auto modified = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(waiting[i].second->modified));
            const auto age =
                std::chrono::duration_cast<std::chrono::seconds>(now - modified).count();
            page.waiting.push_back(
                {waiting[i].second->name, SinceText(modified, now), DurationText(age)});
        }
    }
    const auto& printed = journal_.PrintedToday();
    page.printed.assign(printed.rbegin(), printed.rend());
    page.printedCount = journal_.PrintedTodayCount();
    page.failed = journal_.Failures();

    std::string error;
    if (::WriteStatusPage(file, RenderStatusPage(page), error)) {
        pageFailureReported_ = false;
        return;
    }
    // Said once a spell: a page that cannot be written holds up no job.
    if (pageFailureReported_)
        return;
    pageFailureReported_ = true;
    const std::string line = "WARNING: cannot write the status page " + file + ": " + error;
    LogLine(line);
    s_.service.Warning(line.substr(9));
}
