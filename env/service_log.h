#pragma once
#include <functional>
#include <string>

// What the spooler tells the service manager and whoever reads its standard
// error: one UTF-8 line per job outcome and per problem that holds up work,
// and, under systemd, its state through the notify protocol.
class ServiceLog {
  public:
    // Syslog priorities: journalctl -p err finds the failures.
    enum class Priority { Error = 3, Warning = 4, Info = 6 };

    // Where a finished line goes (standard error in the program; a test may
    // collect them). Unset: lines go nowhere.
    std::function<void(const std::string&)> write;
    // Standard error is the journal: each line starts with its priority,
    // "<3>", "<4>" or "<6>". Otherwise it starts with "vimoprn: ".
    bool journal = false;
    // Where notify messages go ("READY=1", "STATUS=..."). Unset: nowhere.
    std::function<void(const std::string&)> notify;

    // One line; control characters become "?", bytes that are no UTF-8
    // become U+FFFD, so that every line is one line of UTF-8 text.
    void Line(Priority priority, const std::string& text);
    // The priority a line's severity word gives it: "FEIL:", "ERROR:" and
    // "*** ERROR" an error, "ADVARSEL:" and "WARNING:" a warning.
    static Priority PriorityOf(const std::string& text);
    void Error(const std::string& text) { Line(Priority::Error, text); }
    void Warning(const std::string& text) { Line(Priority::Warning, text); }
    void Info(const std::string& text) { Line(Priority::Info, text); }

    // The service is up (READY=1), what it is doing (STATUS=), and that it
    // is stopping (STOPPING=1). A status equal to the last one is not sent
    // again.
    void Ready(const std::string& status);
    void Status(const std::string& status);
    void Stopping();
    const std::string& LastStatus() const { return lastStatus_; }

  private:
    std::string lastStatus_;
};

// Whether standard error is the journal's stream: JOURNAL_STREAM names the
// device and inode of the stream systemd connected, and a child that inherits
// the variable with another standard error must not take it for its own.
bool StandardErrorIsJournal();

// A sender of notify messages to $NOTIFY_SOCKET (a path, or an abstract
// socket when it begins with "@"); empty when the variable is not set. The
// variable is removed from the environment, so that programs the spooler
// starts (renderers, converters) do not inherit it.
std::function<void(const std::string&)> NotifySocketSender();

// The text as one line of valid UTF-8 (see ServiceLog::Line).
std::string OneUtf8Line(const std::string& text);
