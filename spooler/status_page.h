#pragma once
#include <string>
#include <vector>

#include "spooler/job_journal.h"

// The print room's status page: one self-contained HTML file that the spooler
// rewrites after its cycles. It needs no server: any web server, or a browser
// opening the file from a share, shows it, and it reloads itself every few
// seconds. It loads nothing from elsewhere, and every name and reason on it is
// escaped: the spool folder is written by others.
struct StatusPageContent {
    std::string host;     // the machine the spooler runs on
    std::string version;  // the program's version
    std::string updated;  // "YYYY-MM-DD HH:MM:SS"
    bool inspecting = false;
    std::string state;        // what the spooler is doing, in a few words
    std::string printer;      // the printer in force
    std::string printerNote;  // a warning about the printer, empty when none
    std::string spoolFolder;
    std::string archiveFolder;  // empty when archiving is off
    std::string logFile;
    int intervalSeconds = 0;
    int refreshSeconds = 5;

    struct Waiting {
        std::string name;
        std::string since;   // "HH:MM" or a date
        std::string waited;  // "3 min"
    };
    std::vector<Waiting> waiting;  // the first ones in the search order
    int waitingCount = 0;
    std::vector<JobJournal::Printed> printed;  // the newest first
    int printedCount = 0;
    std::vector<JobJournal::Failed> failed;
};

std::string RenderStatusPage(const StatusPageContent& content);

// Text made safe for HTML text and attribute values.
std::string HtmlEscaped(const std::string& text);

// Replaces the page at `path` in one step: written beside it under a
// temporary name and renamed over it, so that a browser never reads half a
// page. False, with the reason, when it could not be written.
bool WriteStatusPage(const std::string& path, const std::string& html, std::string& error);

// "45 s", "12 min", "3 h 05 min", "2 d 4 h": how long, for people.
std::string DurationText(long long seconds);
