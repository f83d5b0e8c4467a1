/*
 * Runs another program under a time limit and keeps the tail of what it printed. RunProcess
 * resolves the program and builds every string before forking. The child takes a new process
 * group, default signals, one pipe for standard output and error, the working folder and the
 * memory limit, then execs. A second close-on-exec pipe tells the parent whether the exec failed.
 * The parent then polls the output through WaitForEnd, signals the whole group on overrun or stop,
 * reaps the child and classifies the outcome.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// Only the last 8192 bytes of output are kept.
constexpr std::size_t kOutputKept = 8192;
constexpr int kGraceMs = 1000;
// Longest single poll, so the callbacks and the stop request are visited about every 20 ms even
// while the program is silent.
constexpr int kPollMs = 20;

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program's path: a name with a slash as it is (made absolute, since the
// program may run in another folder), any other name from PATH.
std::string FindProgram(const std::string& name) {
    // A relative name with a slash, such as bin/tool, is joined to the current folder; if getcwd
    // fails it stays unchanged.
    if (name.find('/') != std::string::npos) {
        if (name[0] == '/')
            return name;
        char cwd[4096];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
    }
    const char* pathVariable = std::getenv("PATH");
    const std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets a trailing colon yield a last, empty component, which means the current
    // folder: for PATH "/bin:" the loop tries /bin/name, then ./name.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // A caller entry is dropped when any extra entry has its name, so an extra LANG=C replaces
        // the caller's LANG; the extras are then appended in their given order.
        for (const std::string& added : extra) replaced = replaced || nameOf(added) == nameOf(text);
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// The pointers point into the strings' own storage, so words must outlive them unchanged; the
// closing null is the end marker execve needs.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

void KeepTail(std::string& kept, const char* data, std::size_t size) {
    kept.append(data, size);
    // Example: with 8000 bytes kept, appending 500 erases the first 308.
    if (kept.size() > kOutputKept)
        kept.erase(0, kept.size() - kOutputKept);
}

// Reads what the pipe holds now; false once the program's side is closed.
bool Drain(int fd, std::string& kept) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            KeepTail(kept, buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        // On the non-blocking pipe, EAGAIN means nothing waits now while the writer is still
        // there; any other error also reports the pipe closed.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Whether the child has ended, without reaping it: while it is not reaped its
// process group cannot be taken by another process.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the child for the final waitpid; ECHILD, a child reaped elsewhere, counts as
    // ended, and with nothing ended si_pid stays zero.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == pid;
}

// Waits until the deadline for the child's end, reading its output meanwhile.
// A stop request ends the wait as the deadline does; `stopped` says so.
bool WaitForEnd(pid_t pid, int fd, bool& pipeOpen, std::string& output, long long deadline,
                const std::function<void()>& whileWaiting,
                const std::function<bool()>& stopRequested, bool& stopped) {
    for (;;) {
        if (whileWaiting)
            whileWaiting();
        if (stopRequested && stopRequested()) {
            stopped = true;
            return false;
        }
        // Reading before checking for the end collects output written just before exit; once the
        // pipe is closed, poll gets no descriptor and only sleeps.
        if (pipeOpen)
            pipeOpen = Drain(fd, output);
        if (HasEnded(pid))
            return true;
        const long long remaining = deadline - NowMs();
        if (remaining <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, pipeOpen ? 1 : 0, static_cast<int>(remaining < kPollMs ? remaining : kPollMs));
    }
}

[[noreturn]] void ChildFails(int reportFd) {
    // errno is saved before write can change it; _exit skips the atexit handlers and the stdio
    // buffers that fork copied.
    const int error = errno;
    ssize_t ignored = ::write(reportFd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

ProcessOutcome RunProcess(const ProcessRun& run) {
    ProcessOutcome outcome;
    if (run.argv.empty() || run.argv[0].empty()) {
        outcome.error = "no program given";
        return outcome;
    }
    const std::string program = FindProgram(run.argv[0]);
    if (program.empty()) {
        outcome.error = run.argv[0] + ": program not found";
        return outcome;
    }
    // All the child needs is made before the fork: after it, the child of a
    // process with threads may only make plain system calls.
    std::vector<std::string> words = run.argv;
    std::vector<std::string> environment = Environment(run.environment);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(environment);
    const char* folder = run.workingFolder.empty() ? nullptr : run.workingFolder.c_str();
    const long long memory = run.memoryLimitBytes;

    int out[2], report[2];
    // Both pipes are close-on-exec: the report pipe's write end vanishes at a successful exec,
    // while dup2 gives standard output and error copies without that flag.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        outcome.error = std::strerror(errno);
        return outcome;
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        outcome.error = std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return outcome;
    }
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &standard, nullptr);
        if (devNull >= 0)
            ::dup2(devNull, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        if (folder && ::chdir(folder) != 0)
            ChildFails(report[1]);
        if (memory > 0) {
            const struct rlimit limit { static_cast<rlim_t>(memory), static_cast<rlim_t>(memory) };
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ChildFails(report[1]);
        }
        // Descriptors the spooler holds open (print system, files) stay with it.
        if (report[1] > 3)
            ::close_range(3, static_cast<unsigned>(report[1] - 1), 0);
        ::close_range(static_cast<unsigned>(report[1] + 1), ~0U, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        ChildFails(report[1]);
    }
    ::close(out[1]);
    ::close(report[1]);
    if (devNull >= 0)
        ::close(devNull);
    if (pid < 0) {
        outcome.error = std::strerror(errno);
        ::close(out[0]);
        ::close(report[0]);
        return outcome;
    }
    ::setpgid(pid, pid);  // also here, so that the group exists before any kill

    // The report pipe closes at the child's exec; an error number on it means
    // the exec failed.
    int childError = 0;
    ssize_t n;
    // The parent's write end is already closed, so this read ends: with 0 after a successful exec,
    // with the error number after ChildFails.
    while ((n = ::read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // The child has already exited with 127, so this wait does not block; end stays NotStarted.
    if (n == static_cast<ssize_t>(sizeof childError)) {
        int ignored = 0;
        ::waitpid(pid, &ignored, 0);
        ::close(out[0]);
        outcome.error = run.argv[0] + ": " + std::strerror(childError);
        return outcome;
    }

    ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
    bool pipeOpen = true;
    const long long deadline = NowMs() + (run.timeoutMs > 0 ? run.timeoutMs : 0);
    bool timedOut = false, stopped = false;
    if (!WaitForEnd(pid, out[0], pipeOpen, outcome.output, deadline, run.whileWaiting,
                    run.stopRequested, stopped)) {
        // timedOut is set for a stop request too; stopped is tested first below.
        timedOut = true;
        ::kill(-pid, SIGTERM);
        bool ignored = false;
        // Asked to stop, the caller waits for nobody: no grace.
        if (stopped ||
            !WaitForEnd(pid, out[0], pipeOpen, outcome.output, NowMs() + kGraceMs, {}, {}, ignored))
            ::kill(-pid, SIGKILL);
    }
    // Whatever it left running in its group ends with it.
    ::kill(-pid, SIGKILL);
    // The child is not reaped yet, so its group ID cannot belong to another group when the group
    // kill above is sent.
    int status = 0;
    pid_t reaped;
    // If another part of the process reaped the child first, reaped is -1 and the outcome's status
    // stays -1.
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (pipeOpen)
        Drain(out[0], outcome.output);
    ::close(out[0]);

    // A stopped or overrun program would otherwise read as Signalled with SIGTERM or SIGKILL.
    if (stopped) {
        outcome.end = ProcessOutcome::End::Stopped;
    } else if (timedOut) {
        outcome.end = ProcessOutcome::End::TimedOut;
    } else if (reaped == pid && WIFEXITED(status)) {
        outcome.end = ProcessOutcome::End::Exited;
        outcome.status = WEXITSTATUS(status);
    } else if (reaped == pid && WIFSIGNALED(status)) {
        outcome.end = ProcessOutcome::End::Signalled;
        outcome.status = WTERMSIG(status);
    } else {
        // Reaped by someone else: its status is unknown.
        outcome.end = ProcessOutcome::End::Exited;
    }
    return outcome;
}

std::string LastOutputLine(const std::string& output) {
    constexpr std::size_t kMaxLength = 200;
    // Scanning backward, trailing blanks and control bytes are skipped and the line runs back to
    // the previous CR or LF: "done\n  \n" gives done.
    std::size_t end = output.size();
    for (;;) {
        while (end > 0 && static_cast<unsigned char>(output[end - 1]) <= ' ') --end;
        if (end == 0)
            return {};
        std::size_t start = output.find_last_of("\r\n", end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        std::string line = output.substr(start, end - start);
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.erase(0, 1);
        for (char& ch : line)
            if (static_cast<unsigned char>(ch) < ' ')
                ch = ' ';
        // The limit counts bytes: the cut moves back over UTF-8 continuation bytes so no character
        // is split, and a 250-byte ASCII line becomes 200 bytes plus "...".
        if (line.size() > kMaxLength) {
            std::size_t cut = kMaxLength;
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            line = line.substr(0, cut) + "...";
        }
        if (!line.empty())
            return line;
        end = start;
    }
}
