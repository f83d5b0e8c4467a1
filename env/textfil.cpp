#include "env/textfil.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "env/cp1252.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/file_replace.h"
#include "platform/shown_text.h"

namespace {

std::string TrimSpaces(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

}  // namespace

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TextFile::~TextFile() {
    if (handle)
        std::fclose(handle);
}

TextFileLayer::TextFileLayer(Clock& clock, Dialogs& dialogs) : clock_(clock), dialogs_(dialogs) {}

void TextFileLayer::Start(const std::string& logFolder, const std::string& programName) {
    LogList.clear();
    pending_.clear();
    logFileOpen_ = false;
    appendFailing_ = false;
    logFolder_ = logFolder;
    if (!logFolder_.empty() && logFolder_.back() != '/')
        logFolder_ += '/';
    std::string base = std::filesystem::path(programName).filename().string();
    std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base = base.substr(0, dot);
    logFile_ = logFolder_ + base + ".log";
}

int TextFileLayer::Fail(int error) {
    FeilNr = error;
    ++ErrorCount;
    return error;
}

void TextFileLayer::ErrorBox(const std::string& text) {
    boxCounted_ = true;
    dialogs_.MessageBox("FEIL", text);
    boxCounted_ = false;
}

void TextFileLayer::FailWithBox(int error, const std::string& text) {
    Fail(error);
    ErrorBox(text);
}

void TextFileLayer::LogBox(const std::string& line) {
    if (!boxCounted_) {
        WriteLog(line);
        return;
    }
    if (LogActive)
        Remember(clock_.DateTimeText() + " " + ShownText(line));
}

// The text file takes over the open descriptor; the errno value of a failure.
static int AttachDescriptor(TextFile& file, int fd, const char* mode) {
    file.handle = ::fdopen(fd, mode);
    if (file.handle)
        return 0;
    const int error = errno ? errno : EIO;
    ::close(fd);
    return error;
}

// Opens for reading without following a link at the path's end, and only a
// regular file: a FIFO or a device would block or never end.
static int OpenPlainFile(TextFile& file, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno ? errno : EIO;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    // Reads of a regular file never wait; the flag only kept the opening from it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return AttachDescriptor(file, fd, "rb");
}

// The file is bound anew to the path: whatever it had open is closed.
static void Rebind(TextFile& file, const std::string& path, bool writing) {
    if (file.handle) {
        std::fclose(file.handle);
        file.handle = nullptr;
    }
    file.path = path;
    file.pendingError = 0;
    file.writeError = 0;
    file.writing = writing;
}

static int OpenWith(TextFile& file, const std::string& path, const char* mode, bool mustExist,
                    bool followLinks = true) {
    Rebind(file, path, mode[0] != 'r');
    if (path.empty())
        return ENOENT;
    if (IsFolder(path))
        return EISDIR;
    if (mustExist && ::access(path.c_str(), F_OK) != 0)
        return errno ? errno : ENOENT;
    if (file.writing && !MayOpenForWriting(path))
        return EACCES;
    if (!followLinks)
        return OpenPlainFile(file, path);
    errno = 0;
    file.handle = std::fopen(path.c_str(), mode);
    if (!file.handle)
        return errno ? errno : EIO;
    return 0;
}

int TextFileLayer::OpenForReading(TextFile& file, const std::string& path, bool followLinks,
                                  const std::string& shownPath) {
    FeilNr = OpenWith(file, path, "rb", false, followLinks);
    if (FeilNr != 0) {
        Fail(FeilNr);
        ErrorBox("Feil under åpning av " + (shownPath.empty() ? path : shownPath) +
                 "  (FEILNR.: " + std::to_string(FeilNr) + ")");
    }
    return FeilNr;
}

int TextFileLayer::OpenForAppend(TextFile& file, const std::string& path) {
    FeilNr = OpenWith(file, path, "ab", true);
    if (FeilNr != 0) {
        Fail(FeilNr);
        ErrorBox("Feil under åpning av " + path + "  (" + std::to_string(FeilNr) + ")");
    }
    return FeilNr;
}

int TextFileLayer::OpenForRewrite(TextFile& file, const std::string& path) {
    FeilNr = OpenWith(file, path, "wb", false);
    if (FeilNr != 0) {
        Fail(FeilNr);
        ErrorBox("Feil under oppretting av ny fil: " + path + "  (" + std::to_string(FeilNr) + ")");
    }
    return FeilNr;
}

// Removes what stands at the path and creates a new file there with
// O_EXCL | O_NOFOLLOW: a link planted at the name between the two steps makes
// the creation fail instead of being written through.
static int OpenNew(TextFile& file, const std::string& path) {
    Rebind(file, path, true);
    if (path.empty())
        return ENOENT;
    struct stat standing {};
    if (::lstat(path.c_str(), &standing) == 0) {
        if (S_ISDIR(standing.st_mode))
            return EISDIR;
        // Only a file or a link is made way for: a device, a pipe or a
        // socket at the name is nothing a sheet may replace.
        if (!S_ISREG(standing.st_mode) && !S_ISLNK(standing.st_mode))
            return EEXIST;
        // A link is no file of ours, whatever its target's mode.
        if (!S_ISLNK(standing.st_mode) && !MayOpenForWriting(path))
            return EACCES;
        if (!HasWriteBit(ParentFolder(path)))
            return EACCES;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return errno;
    } else if (errno != ENOENT) {
        return errno;
    } else if (!MayOpenForWriting(path)) {
        return EACCES;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno ? errno : EIO;
    return AttachDescriptor(file, fd, "wb");
}

int TextFileLayer::OpenForNewFile(TextFile& file, const std::string& path) {
    FeilNr = OpenNew(file, path);
    if (FeilNr != 0) {
        Fail(FeilNr);
        ErrorBox("Feil under oppretting av ny fil: " + path + "  (" + std::to_string(FeilNr) + ")");
    }
    return FeilNr;
}

int TextFileLayer::CloseTextFile(TextFile& file) {
    int error = file.pendingError;
    if (!file.handle) {
        if (error == 0)
            error = EBADF;
    } else {
        // After a failed write the buffer was dropped: a failing close then
        // says the same again, and is not a failure of its own.
        if (std::fclose(file.handle) != 0 && error == 0 && file.writeError == 0)
            error = errno ? errno : EIO;
        file.handle = nullptr;
    }
    file.pendingError = 0;
    if (error != 0) {
        file.writeError = 0;
        FeilNr = Fail(error);
        ErrorBox("Feil under lukking av fil");
        return FeilNr;
    }
    FeilNr = file.writeError;
    file.writeError = 0;
    return FeilNr;
}

void TextFileLayer::CloseQuietly(TextFile& file) {
    if (file.handle)
        std::fclose(file.handle);
    file.handle = nullptr;
    file.pendingError = 0;
}

int TextFileLayer::WriteTextLine(TextFile& file, const std::string& text) {
    if (file.writeError != 0)
        return FeilNr = file.writeError;
    int error = 0;
    if (!file.handle || !file.writing) {
        error = EBADF;
    } else {
        std::string bytes = Utf8ToCp1252(text);
        bytes += "\r\n";
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.handle) != bytes.size()) {
            error = errno ? errno : EIO;
            // What did not reach the disk is dropped, so that the closing does
            // not try it again and later lines cannot land behind a gap.
            __fpurge(file.handle);
            file.writeError = error;
        }
    }
    if (error != 0)
        return Fail(error);
    FeilNr = 0;
    return 0;
}

bool TextFileLayer::ReadRawLine(TextFile& file, std::string& line) {
    line.clear();
    if (!file.handle || file.writing) {
        if (file.pendingError == 0)
            file.pendingError = EBADF;
        return false;
    }
    std::string bytes;
    int ch;
    bool any = false;
    while ((ch = std::fgetc(file.handle)) != EOF) {
        any = true;
        if (ch == '\n')
            break;
        bytes += static_cast<char>(ch);
    }
    if (ch == EOF && std::ferror(file.handle) && file.pendingError == 0)
        file.pendingError = errno ? errno : EIO;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = Cp1252ToUtf8(bytes);
    return any;
}

std::string TextFileLayer::ReadTextLine(TextFile& file) {
    std::string line;
    bool failed = !file.handle || file.writing;
    ReadRawLine(file, line);
    if (!failed && file.handle && std::ferror(file.handle))
        failed = true;
    if (failed) {
        Fail(file.pendingError ? file.pendingError : EBADF);
        file.pendingError = 0;
        ErrorBox("Lesefeil i tekstfil ");
        WriteLog("Lesefeil i tekstfil.");
    } else {
        FeilNr = 0;
    }
    return TrimSpaces(line);
}

bool TextFileLayer::Eof(TextFile& file) {
    if (!file.handle)
        return true;
    int ch = std::fgetc(file.handle);
    if (ch == EOF)
        return true;
    std::ungetc(ch, file.handle);
    return false;
}

int TextFileLayer::AppendLineToFile(const std::string& path, const std::string& text) {
    TextFile file;
    if (KindOfPath(path) == PathKind::Missing)
        OpenForRewrite(file, path);
    else
        OpenForAppend(file, path);  // it reports why a path it cannot see fails
    // Each step reports its own failure: a file that cannot be opened also
    // fails its write and its closing.
    WriteTextLine(file, text);
    return CloseTextFile(file);
}

void TextFileLayer::CountBySeverity(const std::string& text) {
    if (StartsWith(text, "ERROR:") || StartsWith(text, "FEIL:"))
        ++ErrorCount;
    else if (StartsWith(text, "WARNING:") || StartsWith(text, "ADVARSEL:"))
        ++WarningCount;
    else if (StartsWith(text, "HINT:"))
        ++HintCount;
}

void TextFileLayer::CountReportedLine(const std::string& text) {
    if (StartsWith(text, "*** ERROR") || StartsWith(text, "*** WRONG VERSION") ||
        StartsWith(text, "ERROR:"))
        ++ErrorCount;
    else if (StartsWith(text, "WARNING:"))
        ++WarningCount;
}

int TextFileLayer::WriteLog(const std::string& text) {
    if (LogWatcher)
        LogWatcher(text);
    if (!LogActive)
        return -1;
    Remember(clock_.DateTimeText() + " " + ShownText(text));
    CountBySeverity(text);
    return 0;
}

// The line goes to the log file now, and to the short list of recent lines.
void TextFileLayer::Remember(const std::string& line) {
    LogList.push_back(line);
    while (LogList.size() > kRecentLogLines) LogList.pop_front();
    AppendToLogFile(line);
}

void TextFileLayer::AppendToLogFile(const std::string& line) {
    if (!logFileOpen_ || logFile_.empty()) {
        // Before the log file is opened the lines wait; a start that logs
        // without end (a loop) is cut off rather than kept whole.
        if (pending_.size() < kRecentLogLines)
            pending_.push_back(line);
        return;
    }
    const std::string bytes = Utf8ToCp1252(line) + "\r\n";
    int error = 0;
    // Opened by name for every line: a file that a log rotator renamed is
    // not written to again.
    const int fd = ::open(logFile_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno ? errno : EIO;
    } else {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (::close(fd) != 0 && error == 0)
            error = errno;
    }
    if (error == 0) {
        appendFailing_ = false;
        return;
    }
    // Reported once a spell; the box's own log line cannot be written either.
    if (appendFailing_)
        return;
    appendFailing_ = true;
    FailWithBox(error, "Feil under åpning av " + logFile_ + "  (" + std::to_string(error) + ")");
}

void TextFileLayer::ClearLog() {
    std::string line = clock_.DateTimeText() + " LOGGFIL TØMT (TextFile.ClearLog).";
    LogList.clear();
    LogList.push_back(line);
    pending_.clear();
    TextFile file;
    if (OpenForRewrite(file, logFile_) == 0)
        WriteTextLine(file, line);
    CloseTextFile(file);
    ErrorCount = 0;
}

void TextFileLayer::OpenLogFile() {
    logFileOpen_ = true;
    std::vector<std::string> lines;
    lines.swap(pending_);
    for (const auto& line : lines) AppendToLogFile(line);
}

void TextFileLayer::CloseLogFile() {
    if (logFileOpen_)
        return;
    // The start ended before the log file was opened: its lines are kept if
    // they can be, in a folder that is there.
    if (!pending_.empty() && IsFolder(logFolder_))
        OpenLogFile();
    pending_.clear();
}
