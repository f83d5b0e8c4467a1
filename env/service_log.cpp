/*
 * Turns arbitrary text into one line of valid UTF-8 and sends it to two optional sinks that
 * callers set. ServiceLog::Line starts each line with a "<n>" syslog priority when `journal` is
 * set, or with "vimoprn: " otherwise, and passes it to `write`. Ready, Status and Stopping build
 * notify-protocol messages for `notify`; Ready records the status in lastStatus_, so a later
 * Status with the same text sends nothing. StandardErrorIsJournal works out the `journal` flag,
 * and NotifySocketSender builds a `notify` function that sends datagrams to $NOTIFY_SOCKET.
 */
#include "env/service_log.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The length of the UTF-8 sequence that starts at `at`, 0 when none does.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned int least = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off at the end of the text is invalid, not read past the end.
    if (at + length > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits: for length 2, 0x7F >> 2 = 0x1F keeps the five
    // bits of 110xxxxx; for length 3 it is 0x0F, and for length 4 it is 0x07.
    unsigned int code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // This rejects overlong forms, code points past U+10FFFF, and surrogates: C0 80 decodes to 0,
    // which is below 0x80, so it gets 0.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::string OneUtf8Line(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            line += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the next bytes are checked again: "\xC3A" gives U+FFFD
            // and then "A".
            ++at;
            continue;
        }
        const unsigned char ch = static_cast<unsigned char>(text[at]);
        // A single-byte control such as \n, \r or \t becomes "?", so one message never spans two
        // lines.
        if (length == 1 && (ch < 0x20 || ch == 0x7F))
            line += '?';
        else
            line.append(text, at, length);
        at += length;
    }
    return line;
}

ServiceLog::Priority ServiceLog::PriorityOf(const std::string& text) {
    const auto begins = [&text](const char* word) { return text.rfind(word, 0) == 0; };
    // Any text that begins with "*** " counts as an error.
    if (begins("FEIL:") || begins("ERROR:") || begins("*** "))
        return Priority::Error;
    if (begins("ADVARSEL:") || begins("WARNING:"))
        return Priority::Warning;
    return Priority::Info;
}

void ServiceLog::Line(Priority priority, const std::string& text) {
    if (!write)
        return;
    // The enum value is the syslog number, so Warning gives "<4>".
    const std::string prefix =
        journal ? "<" + std::to_string(static_cast<int>(priority)) + ">" : "vimoprn: ";
    write(prefix + OneUtf8Line(text) + "\n");
}

void ServiceLog::Ready(const std::string& status) {
    lastStatus_ = OneUtf8Line(status);
    if (notify)
        notify("READY=1\nSTATUS=" + lastStatus_);
}

void ServiceLog::Status(const std::string& status) {
    const std::string line = OneUtf8Line(status);
    // The comparison uses the cleaned text, so two inputs that differ only in control characters
    // count as the same status.
    if (line == lastStatus_)
        return;
    lastStatus_ = line;
    if (notify)
        notify("STATUS=" + line);
}

void ServiceLog::Stopping() {
    if (notify)
        notify("STOPPING=1\nSTATUS=Stopping");
}

bool StandardErrorIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (!stream)
        return false;
    unsigned long long device = 0, inode = 0;
    char end = 0;
    // sscanf returns 2 only when nothing follows the inode. With "8:1234x", the "x" is stored in
    // `end`, the count is 3, and the result is false.
    if (std::sscanf(stream, "%llu:%llu%c", &device, &inode, &end) != 2)
        return false;
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) != 0)
        return false;
    return static_cast<unsigned long long>(st.st_dev) == device &&
           static_cast<unsigned long long>(st.st_ino) == inode;
}

std::function<void(const std::string&)> NotifySocketSender() {
    const char* variable = std::getenv("NOTIFY_SOCKET");
    if (!variable || !*variable)
        return {};
    std::string path = variable;
    ::unsetenv("NOTIFY_SOCKET");
    if ((path[0] != '/' && path[0] != '@') || path.size() >= sizeof(sockaddr_un{}.sun_path))
        return {};
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return {};
    // The socket is closed when the last copy of the returned function is destroyed.
    std::shared_ptr<int> fd(new int(socket), [](int* open) {
        ::close(*open);
        delete open;
    });
    return [fd, path](const std::string& message) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        if (path[0] == '@')
            address.sun_path[0] = '\0';  // an abstract socket
        // The length has no terminating NUL, so an abstract name is exactly as long as the text
        // after "@".
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        // The service manager may be gone at a stop; nothing waits for it.
        ::sendto(*fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr*>(&address), length);
    };
}
