#pragma once
#include <functional>
#include <string>
#include <vector>

// One run of another program: an argument vector, never a command
// interpreter, so no word of it is ever read as a command; and a time limit,
// so that a program that hangs cannot stop the spooler.
struct ProcessRun {
    // argv[0] is the program: a path, or a name looked up in PATH.
    std::vector<std::string> argv;
    int timeoutMs = 60000;
    // The program's working folder; empty = the caller's.
    std::string workingFolder;
    // "NAME=value" entries set for the program on top of the caller's environment.
    std::vector<std::string> environment;
    // Called now and then while the program runs (a spooler keeps its
    // heartbeat fresh with it); may be empty.
    std::function<void()> whileWaiting;
    // Asked now and then: true ends the program at once, as the time limit
    // does (the caller is to stop). May be empty.
    std::function<bool()> stopRequested;
    // The most address space the program may take (RLIMIT_AS), in bytes;
    // 0 = the caller's limit. A program that asks for more gets no more.
    long long memoryLimitBytes = 0;
};

struct ProcessOutcome {
    enum class End { NotStarted, Exited, Signalled, TimedOut, Stopped };
    End end = End::NotStarted;
    // The exit status, or the signal that ended it.
    int status = -1;
    // What it wrote on standard output and standard error, at most the last 8 KiB.
    std::string output;
    // Why it could not be started.
    std::string error;

    bool Succeeded() const { return end == End::Exited && status == 0; }
};

// Runs the program with standard input from /dev/null and waits for it. At
// the time limit the program and everything it started (its process group)
// are stopped: SIGTERM, then SIGKILL a second later. Nothing it started
// outlives the call.
ProcessOutcome RunProcess(const ProcessRun& run);

// The last non-empty line of a program's output, for a log line (at most 200 characters).
std::string LastOutputLine(const std::string& output);
