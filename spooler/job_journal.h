#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

// What the spooler has done with its jobs, as the print room wants to see it:
// the jobs printed today and the jobs that failed, with why and what to do.
// It feeds the status page, the message window and the service's status; the
// spool cycle's own memory of files stays in JobMemory.
class JobJournal {
  public:
    // At most this many of today's printed jobs are kept (the newest); the
    // count goes on.
    static constexpr std::size_t kPrintedKept = 200;

    struct Printed {
        std::string time;     // "YYYY-MM-DD HH:MM:SS"
        std::string name;     // the job's file name
        std::string printer;  // the printer it went to
        int cupsJob = 0;      // 0 when none (the "PDF file" printer)
        int copies = 1;
        int pages = 0;     // 0 when not known
        std::string file;  // the PDF written, for the "PDF file" printer
    };
    struct Failed {
        std::string path;  // the job under its own name
        std::string name;
        std::string since;             // when it first failed, "YYYY-MM-DD HH:MM:SS"
        std::string reason;            // in the operator's words
        std::string advice;            // what to do
        bool retriedByItself = false;  // a failure of the print system
    };

    // A job printed: the day's list gets it (a new day starts a new list),
    // and a failure of the same file is over.
    void JobPrinted(const std::string& path, const Printed& job);
    // A job failed; a failure it had already keeps its first time.
    void JobFailed(const Failed& job);
    // Failures of files that are no longer in the spool folder are over.
    void KeepFailuresOf(const std::vector<std::string>& pathsInFolder);
    void Forget(const std::string& path) { failed_.erase(path); }

    const std::deque<Printed>& PrintedToday() const { return printed_; }
    int PrintedTodayCount() const { return printedCount_; }
    // The failures, the oldest first.
    std::vector<Failed> Failures() const;
    int FailureCount() const { return static_cast<int>(failed_.size()); }
    bool HasFailed(const std::string& path) const { return failed_.count(path) != 0; }

  private:
    std::string day_;
    std::deque<Printed> printed_;
    int printedCount_ = 0;
    std::map<std::string, Failed> failed_;
};
