#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class Clock;
class Dialogs;

// A sequential text file bound by one of the open operations of TextFileLayer.
// Lines are Windows-1252 on disk and UTF-8 in the program.
struct TextFile {
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    std::FILE* handle = nullptr;
    std::string path;
    bool writing = false;
    // A failed read on this file that no operation has reported yet; the
    // closing reports it.
    int pendingError = 0;
    // The failure of a write that was reported; the file takes no further
    // line, so that nothing lands behind the gap it left.
    int writeError = 0;
    bool IsOpen() const { return handle != nullptr; }
};

// Every text file and the program log go through this layer. Each operation
// leaves its outcome in FeilNr (0 = success, else an errno value).
class TextFileLayer {
  public:
    TextFileLayer(Clock& clock, Dialogs& dialogs);

    int FeilNr = 0;
    int ErrorCount = 0;
    int WarningCount = 0;
    int HintCount = 0;
    // The run's latest log lines, at most kRecentLogLines of them; the log
    // file has them all. Nothing else of the log is kept in memory.
    static constexpr std::size_t kRecentLogLines = 500;
    std::deque<std::string> LogList;
    bool LogActive = false;
    bool LogVerbose = false;
    // Sees every text given to WriteLog, also with the log off (the spool
    // cycle passes a job's warnings on to its own log).
    std::function<void(const std::string&)> LogWatcher;

    // Fixes the log folder (ending in "/") and the log file at start.
    void Start(const std::string& logFolder, const std::string& programName);
    const std::string& LogFolder() const { return logFolder_; }
    const std::string& LogFile() const { return logFile_; }

    // The opening for writing refuses (13) a file without a write bit, and a new
    // file in a folder without one, also for the superuser.
    // With followLinks false the file must be a regular file reached without
    // a symbolic link (a job file of a folder that others write). `shownPath`
    // names the file in the box of a failure when it is known by another name
    // (a job under its claim).
    int OpenForReading(TextFile& file, const std::string& path, bool followLinks = true,
                       const std::string& shownPath = {});
    int OpenForAppend(TextFile& file, const std::string& path);
    int OpenForRewrite(TextFile& file, const std::string& path);
    // Creates the file anew, for a folder that others write too: whatever
    // stands at the name (a file, a link) is removed first, and the new file
    // is created exclusively, never through a link. Refused (13) as
    // OpenForRewrite is; its failure shows the same box.
    int OpenForNewFile(TextFile& file, const std::string& path);
    // A failure of the closing itself shows its box and counts. The closing of
    // a file whose write failed passes that failure on in FeilNr, once
    // reported and counted by the write.
    int CloseTextFile(TextFile& file);
    // A failure counts once: further lines to the same file return it again.
    int WriteTextLine(TextFile& file, const std::string& text);
    // Reads one line, then removes leading and trailing blanks. A failure shows
    // "Lesefeil i tekstfil " and logs it; the part read is returned.
    std::string ReadTextLine(TextFile& file);
    // Reads one whole line as it stands, without reporting; false at the end.
    bool ReadRawLine(TextFile& file, std::string& line);
    bool Eof(TextFile& file);
    // Closes without reporting (a plain close).
    void CloseQuietly(TextFile& file);

    int AppendLineToFile(const std::string& path, const std::string& text);
    // 0 when logged, -1 when the log is off.
    int WriteLog(const std::string& text);
    void ClearLog();
    // The log line of a box that nobody sees (an unattended run). A box of a
    // failure that this layer has counted already is not counted again.
    void LogBox(const std::string& line);
    // A failure with its error box, counted once: a read error found late.
    void FailWithBox(int error, const std::string& text);
    // From here on each line of the log is appended to the log file as it is
    // logged (the folder exists now); the lines logged before are appended
    // first. The log file is never read, and never rewritten but by ClearLog,
    // so a log file renamed by a log rotator is left alone and the next line
    // starts a new one.
    void OpenLogFile();
    // End: the lines that could not be appended yet are tried once more.
    void CloseLogFile();
    // Counts a line that was reported elsewhere (the spooler's status lines)
    // for the closing summary: "ERROR:", "*** ERROR" and "*** WRONG VERSION"
    // as errors, "WARNING:" as warnings. The Norwegian words are those of
    // boxes, which this layer counted when it failed.
    void CountReportedLine(const std::string& text);

  private:
    int Fail(int error);
    void ErrorBox(const std::string& text);

    Clock& clock_;
    Dialogs& dialogs_;
    bool boxCounted_ = false;  // the box being shown is of a counted failure
    void Remember(const std::string& line);
    void AppendToLogFile(const std::string& line);
    void CountBySeverity(const std::string& text);

    std::string logFolder_;
    std::string logFile_;
    bool logFileOpen_ = false;
    // Lines logged before the log file was opened, or that it refused.
    std::vector<std::string> pending_;
    bool appendFailing_ = false;  // the failure of this spell was reported
};

// "Start" of the severity words that count in the closing summary.
bool StartsWith(const std::string& text, const std::string& prefix);
