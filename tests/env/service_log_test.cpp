// The lines and notify messages the spooler gives its service manager.
#include "env/service_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fakes/test_program.h"

namespace {

// Without journal mode, each line gets the program-name prefix and an embedded newline becomes
// '?'. Once journal is set, the prefix is instead the priority in angle brackets.
TEST(ServiceLog, OneUtf8LinePerCallWithItsPriorityInTheJournal) {
    ServiceLog log;
    std::vector<std::string> lines;
    log.write = [&](const std::string& text) { lines.push_back(text); };
    log.Error("failed /srv/spool/a\nb.pcf: could not be converted");
    log.journal = true;
    log.Warning("waiting r\xF8r.pdf");  // a Windows-1252 name from a share
    log.Info("printed rør.pcf");
    log.Line(ServiceLog::PriorityOf("FEIL: Feil under åpning"), "FEIL: Feil under åpning");
    // The invalid UTF-8 byte comes out as the replacement character, so every written line is
    // valid UTF-8. PriorityOf gives the FEIL: prefix priority 3.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "vimoprn: failed /srv/spool/a?b.pcf: could not be converted\n",
                         "<4>waiting r\xEF\xBF\xBDr.pdf\n",
                         "<6>printed rør.pcf\n",
                         "<3>FEIL: Feil under åpning\n",
                     }));
}

// The journal counts as stderr only when JOURNAL_STREAM's device:inode pair names the very file
// stderr is open on. Stderr is redirected to a scratch file and restored before any expectation
// runs, so failures print to the real stream.
TEST(ServiceLog, StandardErrorIsTheJournalOnlyWhenItsDeviceAndInodeMatch) {
    TestProgram t;
    const std::string file = (t.root / "stderr").string();
    TestProgram::WriteFile(file, "");
    // Saved so the real stderr can be put back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDERR_FILENO);
    struct stat st {};
    ::fstat(fd, &st);
    const std::string mine = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    ::setenv("JOURNAL_STREAM", mine.c_str(), 1);
    const bool matches = StandardErrorIsJournal();
    // A parent's stream that a child inherited the variable of.
    ::setenv("JOURNAL_STREAM", (std::to_string(st.st_dev) + ":1").c_str(), 1);
    // Same device but another inode must not match.
    const bool other = StandardErrorIsJournal();
    ::unsetenv("JOURNAL_STREAM");
    // With the variable unset there is nothing to compare against.
    const bool unset = StandardErrorIsJournal();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(fd);
    EXPECT_TRUE(matches);
    EXPECT_FALSE(other);
    EXPECT_FALSE(unset);
}

// A datagram socket bound to a path under the test root stands in for the service manager's notify
// socket.
TEST(ServiceLog, ReadyAndStatusReachTheNotifySocket) {
    TestProgram t;
    const std::string path = (t.root / "notify").string();
    const int server = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::setenv("NOTIFY_SOCKET", path.c_str(), 1);
    ServiceLog log;
    // Creating the sender reads NOTIFY_SOCKET and then removes it from the environment.
    log.notify = NotifySocketSender();
    EXPECT_EQ(std::getenv("NOTIFY_SOCKET"), nullptr);  // children do not inherit it
    ASSERT_TRUE(log.notify);
    // Ready sends READY=1 and the first status together in one datagram. A later Status with the
    // same text is suppressed, so only a changed status goes out.
    log.Ready("Inspecting /srv/spool/");
    log.Status("Inspecting /srv/spool/");  // the same again: not sent
    log.Status("2 failed");
    std::vector<std::string> received;
    char buffer[512];
    // MSG_DONTWAIT drains the datagrams already queued without blocking, and each recv returns one
    // whole message.
    for (ssize_t n; (n = ::recv(server, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        received.emplace_back(buffer, static_cast<std::size_t>(n));
    ::close(server);
    EXPECT_EQ(received, (std::vector<std::string>{"READY=1\nSTATUS=Inspecting /srv/spool/",
                                                  "STATUS=2 failed"}));
}

}  // namespace
