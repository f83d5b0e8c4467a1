// Programs run with an argument vector and a time limit, and the operator's
// program lines split into words.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/program_line.h"

namespace fs = std::filesystem;

namespace {

// Makes a unique folder with mkdtemp and removes it, with everything in it, on destruction; if
// mkdtemp fails, path stays empty.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vimo-process-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// Returns the whole file as text, or an empty string if the file cannot be opened.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the process has gone (or only its zombie is left for its new parent).
bool Gone(pid_t pid) {
    // kill with signal 0 sends nothing; it only tests whether the process id still exists.
    if (::kill(pid, 0) != 0)
        return true;
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the command name, which is in parentheses and may itself contain
    // ')'. The last ')' is therefore found and the letter read two characters later, past the
    // blank; Z marks a zombie.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool GoneSoon(pid_t pid) {
    // Polls up to 100 times at 50 ms, about five seconds in all, then checks one last time.
    for (int i = 0; i < 100 && !Gone(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Gone(pid);
}

// Runs argv with a 30-second time limit unless a different one is given.
ProcessOutcome RunArgs(std::vector<std::string> argv, int timeoutMs = 30000) {
    ProcessRun run;
    run.argv = std::move(argv);
    run.timeoutMs = timeoutMs;
    return RunProcess(run);
}

TEST(RunProcess, EveryWordReachesTheProgramAsItIsNeverThroughAShell) {
    TempFolder temp;
    const std::string injected = temp.path + "/injected";
    const ProcessOutcome outcome =
        RunArgs({"printf", "%s|", "a b", "; touch " + injected, "$HOME", "*", "-n", ""});
    EXPECT_TRUE(outcome.Succeeded()) << outcome.error;
    // The blank, the semicolon, $HOME and * all arrive literally, so nothing split, expanded or
    // globbed them.
    EXPECT_EQ(outcome.output, "a b|; touch " + injected + "|$HOME|*|-n||");
    EXPECT_FALSE(fs::exists(injected));
}

TEST(RunProcess, ExitStatusSignalAndProgramsThatCannotStart) {
    ProcessOutcome failed = RunArgs({"sh", "-c", "echo broken >&2; exit 3"});
    EXPECT_EQ(failed.end, ProcessOutcome::End::Exited);
    EXPECT_EQ(failed.status, 3);
    // What the program writes to standard error is captured into output as well.
    EXPECT_EQ(failed.output, "broken\n");
    EXPECT_FALSE(failed.Succeeded());

    // The shell kills itself, so status holds the signal number instead of an exit code.
    ProcessOutcome killed = RunArgs({"sh", "-c", "kill -KILL $$"});
    EXPECT_EQ(killed.end, ProcessOutcome::End::Signalled);
    EXPECT_EQ(killed.status, SIGKILL);

    TempFolder temp;
    const std::string notExecutable = temp.path + "/plain.sh";
    std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
    ::chmod(notExecutable.c_str(), 0644);
    struct Case {
        std::vector<std::string> argv;
        std::string workingFolder;
        std::string error;  // a part of the reason
    };
    // Each case fails before any program runs: an empty argv, a name found nowhere on the search
    // path, a file without execute permission, and a working folder that does not exist.
    const Case cases[] = {
        {{}, "", "no program given"},
        {{"vimo-no-such-program"}, "", "vimo-no-such-program: program not found"},
        {{notExecutable}, "", "Permission denied"},
        {{"true"}, temp.path + "/no-such-folder", "No such file"},
    };
    for (const Case& c : cases) {
        ProcessRun run;
        run.argv = c.argv;
        run.workingFolder = c.workingFolder;
        const ProcessOutcome outcome = RunProcess(run);
        EXPECT_EQ(outcome.end, ProcessOutcome::End::NotStarted) << c.error;
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
}

TEST(RunProcess, EnvironmentAndWorkingFolderAreTheRunsOwn) {
    TempFolder temp;
    ::setenv("VIMO_PROCESS_TEST", "caller", 1);
    ProcessRun run;
    run.argv = {"sh", "-c", "pwd; echo \"$VIMO_PROCESS_TEST|$VIMO_ADDED\"; cat"};
    run.workingFolder = temp.path;
    run.environment = {"VIMO_PROCESS_TEST=replaced", "VIMO_ADDED=a b"};
    const ProcessOutcome outcome = RunProcess(run);
    ::unsetenv("VIMO_PROCESS_TEST");
    ASSERT_TRUE(outcome.Succeeded()) << outcome.error;
    // Standard input is empty: "cat" ends at once.
    EXPECT_EQ(outcome.output, fs::canonical(temp.path).string() + "\nreplaced|a b\n");
}

TEST(RunProcess, TimeLimitStopsTheProgramAndAllItStarted) {
    TempFolder temp;
    struct Case {
        const char* what;
        std::string script;
    };
    // The second ignores SIGTERM, as its child does, and needs SIGKILL.
    const Case cases[] = {
        {"hangs", "sleep 60 & echo $! > " + temp.path + "/child; wait"},
        {"ignores SIGTERM", "trap '' TERM; sleep 60 & echo $! > " + temp.path + "/child; wait"},
    };
    // Each script starts a background sleep, writes its pid to the child file and waits. After 300
    // ms the run must time out, and that grandchild must be gone as well, not only the shell.
    for (const Case& c : cases) {
        fs::remove(temp.path + "/child");
        const ProcessOutcome outcome = RunArgs({"sh", "-c", c.script}, 300);
        EXPECT_EQ(outcome.end, ProcessOutcome::End::TimedOut) << c.what;
        EXPECT_FALSE(outcome.Succeeded());
        const pid_t child = std::atoi(ReadAll(temp.path + "/child").c_str());
        ASSERT_GT(child, 0) << c.what;
        EXPECT_TRUE(GoneSoon(child)) << c.what << ": its child " << child << " still runs";
    }
}

TEST(RunProcess, AStopRequestEndsTheProgramAtOnceAndAMemoryLimitHolds) {
    TempFolder temp;
    ProcessRun run;
    run.argv = {"sh", "-c", "sleep 60 & echo $! > " + temp.path + "/child; wait"};
    run.timeoutMs = 60000;
    int asked = 0;
    // The callback is polled while the program runs; its fourth call returns true, so the run ends
    // Stopped long before its 60-second limit.
    run.stopRequested = [&] { return ++asked > 3; };
    const ProcessOutcome stopped = RunProcess(run);
    EXPECT_EQ(stopped.end, ProcessOutcome::End::Stopped);
    const pid_t child = std::atoi(ReadAll(temp.path + "/child").c_str());
    ASSERT_GT(child, 0);
    EXPECT_TRUE(GoneSoon(child));

    // A program that asks for more memory than its limit gets none of it.
    ProcessRun greedy;
    // Asks for 400 MiB under a 200 MiB limit, so the allocation fails before anything is printed;
    // with the limit set to 0 the same program succeeds, so 0 means no limit.
    greedy.argv = {"/usr/bin/python3", "-c", "b = bytearray(400 * 1024 * 1024); print('got it')"};
    greedy.timeoutMs = 30000;
    greedy.memoryLimitBytes = 200LL * 1024 * 1024;
    const ProcessOutcome limited = RunProcess(greedy);
    EXPECT_FALSE(limited.Succeeded());
    EXPECT_EQ(limited.output.find("got it"), std::string::npos) << limited.output;
    greedy.memoryLimitBytes = 0;
    EXPECT_TRUE(RunProcess(greedy).Succeeded()) << "the same program without a limit";
}

TEST(RunProcess, ProgramThatLeavesAChildBehindHasEndedAndTheChildWithIt) {
    TempFolder temp;
    const std::string script = "sleep 60 & echo $! > " + temp.path + "/child; echo done";
    // The shell exits at once but leaves a background sleep behind; the run reports Exited, and
    // that sleep must still be gone afterwards.
    const ProcessOutcome outcome = RunArgs({"sh", "-c", script}, 30000);
    EXPECT_EQ(outcome.end, ProcessOutcome::End::Exited);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.output, "done\n");
    const pid_t child = std::atoi(ReadAll(temp.path + "/child").c_str());
    ASSERT_GT(child, 0);
    EXPECT_TRUE(GoneSoon(child));
}

TEST(RunProcess, OnlyTheEndOfALongOutputIsKept) {
    const ProcessOutcome outcome =
        RunArgs({"sh", "-c", "i=0; while [ $i -lt 3000 ]; do echo line $i; i=$((i+1)); done"});
    ASSERT_TRUE(outcome.Succeeded());
    EXPECT_LE(outcome.output.size(), 8192u);
    EXPECT_GT(outcome.output.size(), 4096u);
    EXPECT_EQ(LastOutputLine(outcome.output), "line 2999");
}

TEST(LastOutputLine, TheLastLineThatSaysSomething) {
    // Trailing empty or blank lines are skipped, surrounding blanks and carriage returns are
    // trimmed, a tab becomes a blank, and a line longer than 200 bytes is cut to 200 with three
    // dots added.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"one\ntwo\n", "two"},
        {"Traceback:\n  File x\nValueError: bad\n\n  \r\n", "ValueError: bad"},
        {"warning\r\n  indented line  \r\n", "indented line"},
        {"tab\there", "tab here"},
        {std::string(300, 'x'), std::string(200, 'x') + "..."},
        // A cut never splits a character: 199 x and a two-byte letter.
        {std::string(199, 'x') + "\xC3\xB8" + "tail", std::string(199, 'x') + "..."},
    };
    for (const auto& [output, expected] : cases) EXPECT_EQ(LastOutputLine(output), expected);
}

TEST(ProgramLine, SplitsAtBlanksAndKeepsQuotedBlanks) {
    using Words = std::vector<std::string>;
    // Double quotes group blanks into one word and are dropped, also in the middle of a word. An
    // empty pair gives an empty word, an unclosed quote runs to the end of the line, and
    // backslashes stay ordinary characters.
    const std::pair<std::string, Words> cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"conv {in} {out}", {"conv", "{in}", "{out}"}},
        {"  conv \t a   b  ", {"conv", "a", "b"}},
        {"\"/opt/dwg tools/conv\" --in={in} \"{out}\"",
         {"/opt/dwg tools/conv", "--in={in}", "{out}"}},
        {"conv --title=\"Pump room\" -x", {"conv", "--title=Pump room", "-x"}},
        {"conv \"\" last", {"conv", "", "last"}},
        {"C:\\tools\\conv.exe \\{in}", {"C:\\tools\\conv.exe", "\\{in}"}},
        {"conv \"left open  to the end", {"conv", "left open  to the end"}},
    };
    for (const auto& [line, words] : cases) EXPECT_EQ(SplitProgramLine(line), words) << line;
}

TEST(ProgramLine, PlaceholdersAreFilledInsideWordsAndNeverTwice) {
    // Only exact lowercase {in} and {out} are replaced, inside a word too; the {out} within the
    // input path stays as it is, since substituted text is not scanned a second time.
    const std::vector<std::string> words = {"conv",      "--in={in}", "{out}",
                                            "{in}{out}", "{inx}",     "{IN}"};
    const std::string in = "/spool/Pump {out} room.dwg";
    const std::string out = "/tmp/work/drawing.pdf";
    EXPECT_EQ(FillPlaceholders(words, in, out),
              (std::vector<std::string>{"conv", "--in=" + in, out, in + out, "{inx}", "{IN}"}));
}

}  // namespace
