/*
 * Answers the clock, host, shell and dialog interfaces from POSIX calls, environment variables and
 * configuration files, and reads each value afresh on every call. The resolver and CUPS parsers
 * are static and take the file's text. The reading methods only fetch the file and hand it over,
 * or hand over an empty text when it cannot be opened.
 */
#include "platform/posix_platform.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/shown_text.h"

namespace {

std::string GetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// localtime_r fills this call's own tm, not the shared one that localtime returns.
std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::string PosixClock::DateTimeText() {
    std::tm tm = LocalNow();
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string PosixClock::ShortDateText() {
    return SheetDateText(LocalNow());
}

std::string PosixClock::SheetDateText(const std::tm& tm) {
    // Built from the numbers themselves: no locale can turn the order round,
    // spell out the month or shorten the year.
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900, so tm_mday 5, tm_mon 2 and tm_year 124 give
    // 05.03.2024.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return buf;
}

long long PosixClock::MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PosixClock::SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string PosixHostInfo::ComputerName() {
    char buf[256] = {};
    // One byte is held back in a zeroed buffer, so even a truncated name stays terminated.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return buf;
}

std::string PosixHostInfo::DomainFromResolvConf(const std::string& text) {
    std::istringstream in(text);
    std::string line, domain, search;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        // Only the first word after the key counts: "search lan office" gives lan.
        words >> key >> value;
        if (key == "domain" && domain.empty())
            domain = value;
        if (key == "search" && search.empty())
            search = value;
    }
    // A domain line wins over a search line wherever either stands in the file; with neither, the
    // result is empty.
    return !domain.empty() ? domain : search;
}

std::string PosixHostInfo::TcpipDomain() {
    char buf[256] = {};
    if (::getdomainname(buf, sizeof buf - 1) == 0) {
        std::string d = buf;
        // getdomainname gives the NIS domain, shown as "(none)" where there is none; that text and
        // an empty name fall through to the resolver file.
        if (!d.empty() && d != "(none)")
            return d;
    }
    return DomainFromResolvConf(ReadWholeFile("/etc/resolv.conf"));
}

std::vector<std::string> PosixHostInfo::InterfaceAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // Only IPv4 addresses of non-loopback interfaces are listed; interfaces without an address
        // are skipped.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        if (a->ifa_flags & IFF_LOOPBACK)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            out.emplace_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

std::string PosixHostInfo::RequestRootFromCupsFiles(const std::string& text) {
    std::istringstream in(text);
    std::string line, root = "/var/spool/cups";
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        // Each RequestRoot line replaces the one before, so the last one wins.
        if (key == "RequestRoot" && !value.empty())
            root = value;
    }
    // root is never empty here, and the trailing slash lets a file name be appended directly.
    if (root.back() != '/')
        root += '/';
    return root;
}

std::string PosixHostInfo::PrinterSpoolFolder() {
    return RequestRootFromCupsFiles(ReadWholeFile("/etc/cups/cups-files.conf"));
}

std::string PosixHostInfo::LogonUserName() {
    // The account of the real user ID comes first; the environment is asked only when there is no
    // entry or its name is empty.
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    std::string user = GetEnv("USER");
    return user.empty() ? GetEnv("USERNAME") : user;
}

std::string PosixHostInfo::Env(const std::string& name) {
    if (name == "APPDATA") {
        std::string v = GetEnv("APPDATA");
        if (v.empty())
            v = GetEnv("XDG_DATA_HOME");
        // With HOME unset as well, this gives "/.local/share".
        if (v.empty())
            v = GetEnv("HOME") + "/.local/share";
        return v;
    }
    if (name == "TEMP") {
        std::string v = GetEnv("TEMP");
        return v.empty() ? GetEnv("TMPDIR") : v;
    }
    if (name == "USERNAME") {
        std::string v = GetEnv("USERNAME");
        return v.empty() ? GetEnv("USER") : v;
    }
    return GetEnv(name.c_str());
}

std::string PosixHostInfo::ProgramPath() {
    char buf[4096] = {};
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, n) : std::string();
}

std::string PosixHostInfo::WorkingFolder() {
    char buf[4096] = {};
    if (!::getcwd(buf, sizeof buf - 1))
        return "./";
    std::string f = buf;
    if (f.back() != '/')
        f += '/';
    return f;
}

bool PosixShell::Open(const std::string& path) {
    // Detached: the viewer may run for as long as the user likes.
    pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (::fork() == 0) {
            ::execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return true;
}

void UnattendedDialogs::ShowMessageBox(const std::string& title, const std::string& text) {
    std::string line = ShownText(title + ": " + text);
    // When report is set, it alone takes the line.
    if (report)
        report(line);
    else
        std::cerr << line << std::endl;
}
