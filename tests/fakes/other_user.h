#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs a check as an ordinary user, the way the spooler runs as a service: a
// folder of mode 000 stops only such a user, never the superuser. When the
// test runs as the superuser the check runs in a child process that has
// become "nobody" (65534); otherwise it runs in a child as the user itself.
// Returns the check's result (0 = all held), or -1 when no child could run it.
inline int RunAsOrdinaryUser(const std::function<int()>& check) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        ::_exit(check() & 0x7F);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 125)
        return -1;
    return WEXITSTATUS(status);
}
