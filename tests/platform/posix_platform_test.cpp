/*
 * Checks the POSIX platform layer through its public entry points: reading the resolver domain and
 * the printer spool folder from configuration text, environment lookups with fallbacks, running
 * programs from an argument vector, formatting clock texts, and turning dialogs into reported
 * lines when nobody attends. Tests that change process-wide state, the environment or the C
 * locale, record it first and restore it at the end, because other tests in the same process read
 * it.
 */
#include "platform/posix_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <iostream>

TEST(PosixHostInfo, ResolverDomainOrFirstSearchEntry) {
    // A domain line is expected to win over nameserver lines; with only search entries the first
    // entry is taken, and with neither the result is empty.
    EXPECT_EQ(PosixHostInfo::DomainFromResolvConf("nameserver 1.1.1.1\ndomain yard.local\n"),
              "yard.local");
    EXPECT_EQ(PosixHostInfo::DomainFromResolvConf("search a.example b.example\n"), "a.example");
    EXPECT_EQ(PosixHostInfo::DomainFromResolvConf("nameserver 1.1.1.1\n"), "");
}

TEST(PosixHostInfo, PrinterSpoolFolderFromCupsFiles) {
    // Empty configuration text yields the default spool folder, and a RequestRoot line replaces
    // it; either way the result ends with a slash.
    EXPECT_EQ(PosixHostInfo::RequestRootFromCupsFiles(""), "/var/spool/cups/");
    EXPECT_EQ(PosixHostInfo::RequestRootFromCupsFiles("# x\nRequestRoot /srv/cups\n"),
              "/srv/cups/");
}

TEST(PosixHostInfo, EnvironmentStandIns) {
    PosixHostInfo host;
    // The variables are put back afterwards: other tests use the temporary folder.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    // Both the value and whether the variable was set at all are kept, so a variable that was
    // unset is unset again rather than set to an empty string.
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "HOME", "TEMP", "TMPDIR"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
    }
    ::setenv("APPDATA", "/data/app", 1);
    EXPECT_EQ(host.Env("APPDATA"), "/data/app");
    ::unsetenv("APPDATA");
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    // With APPDATA unset the lookup falls back to XDG_DATA_HOME, and without that to HOME with
    // .local/share appended; TEMP falls back to TMPDIR in the same way.
    EXPECT_EQ(host.Env("APPDATA"), "/data/xdg");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/op", 1);
    EXPECT_EQ(host.Env("APPDATA"), "/home/op/.local/share");
    ::unsetenv("TEMP");
    ::setenv("TMPDIR", "/scratch", 1);
    EXPECT_EQ(host.Env("TEMP"), "/scratch");
    EXPECT_FALSE(host.ProgramPath().empty());
    EXPECT_EQ(host.WorkingFolder().back(), '/');
    for (const auto& v : saved) {
        if (v.set)
            ::setenv(v.name, v.value.c_str(), 1);
        else
            ::unsetenv(v.name);
    }
}

TEST(PosixShell, RunsProgramsWithAnArgumentVectorNeverAShell) {
    // Run returns the program's exit status; 127 is the value expected when the program cannot be
    // found.
    EXPECT_EQ(PosixShell::Run({"true"}), 0);
    EXPECT_EQ(PosixShell::Run({"false"}), 1);
    // A name with shell syntax is one argument, not a command line.
    EXPECT_EQ(PosixShell::Run({"test", "-e", "/nonexistent; touch /tmp/vimo-injected"}), 1);
    // Had the third word reached a shell, the touch after the semicolon would have created this
    // file.
    EXPECT_NE(::access("/tmp/vimo-injected", F_OK), 0);
    EXPECT_EQ(PosixShell::Run({"/nonexistent/program"}), 127);
}

TEST(PosixClock, DateTimeTextLayout) {
    PosixClock clock;
    std::string t = clock.DateTimeText();
    // Only the layout is checked, since the value changes: 19 characters, with a dash at index 4,
    // a blank at 10 and a colon at 13.
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(t[4], '-');
    EXPECT_EQ(t[10], ' ');
    EXPECT_EQ(t[13], ':');
}

TEST(PosixClock, TheSheetDateIsDayMonthFourDigitYearInEveryLocale) {
    // tm_mon counts months from zero and tm_year counts years from 1900, so these fields give
    // month 3 and a four-digit year; day and month are zero-padded to two digits.
    std::tm day{};
    day.tm_mday = 5;
    day.tm_mon = 2;
    day.tm_year = 124;
    EXPECT_EQ(PosixClock::SheetDateText(day), "05.03.2024");
    day.tm_mday = 31;
    day.tm_mon = 11;
    day.tm_year = 100;
    EXPECT_EQ(PosixClock::SheetDateText(day), "31.12.2000");

    // Today's date, the same whatever locale the process runs in (the
    // service runs with none; Qt takes the user's).
    PosixClock clock;
    // setlocale with a null name only queries the current locale; the result is copied because the
    // next call may overwrite the returned text.
    const std::string saved = ::setlocale(LC_ALL, nullptr);
    const char* env = std::getenv("LC_ALL");
    const std::string savedEnv = env ? env : "";
    for (const char* locale : {"C", "C.UTF-8", "nb_NO.UTF-8"}) {
        // A locale that is not installed on the machine is skipped rather than failed.
        if (!::setlocale(LC_ALL, locale)) {
            std::cout << "locale " << locale << " is not installed; not tried\n";
            continue;
        }
        ::setenv("LC_ALL", locale, 1);
        auto today = [] {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            return PosixClock::SheetDateText(local);
        };
        // Reading the expected date both before and after the call brackets it, so the test still
        // passes if midnight passes between the two readings.
        const std::string before = today();
        const std::string text = clock.ShortDateText();
        const std::string after = today();  // past midnight in between, either day
        EXPECT_TRUE(text == before || text == after) << locale << ": " << text;
    }
    ::setlocale(LC_ALL, saved.c_str());
    if (env)
        ::setenv("LC_ALL", savedEnv.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

TEST(UnattendedDialogs, BoxesBecomeReportedLinesAndNothingWaits) {
    UnattendedDialogs d;
    std::vector<std::string> lines;
    d.report = [&lines](const std::string& l) { lines.push_back(l); };
    // The title and text are joined with a colon and handed to report instead of waiting for a
    // click; the folder chooser returns no folder.
    d.MessageBox("FEIL", "Feil versjon av filen");
    EXPECT_EQ(lines, std::vector<std::string>{"FEIL: Feil versjon av filen"});
    EXPECT_FALSE(d.ChooseFolder("Valg mappe", "/x").has_value());
    EXPECT_TRUE(d.Unattended());
}
