#pragma once
#include <string>
#include <vector>

// The program's command line, checked before anything starts: a word it does
// not know (a misspelt option, a second file) is refused with the usage, so
// that a typo never starts a spooler.
struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    // Why the command line was refused (UsageError).
    std::string error;

    bool headless = false;
    // FILE, when one is named, and what to do with it.
    std::string file;
    bool print = false;
    std::string exportTo;  // "-export OUT"

    // What the program's start reads: FILE first, then "-print" or
    // "-export OUT", then the start-up options in the order given. Qt's own
    // options are left out; they stay on the line Qt reads.
    std::vector<std::string> programArgs;
};

// Reads the arguments after the program name. Qt's own options (-platform,
// -display, -style, ..., with their values) are accepted and passed over.
CommandLine ReadProgramCommandLine(const std::vector<std::string>& arguments);

// The usage text: on standard output for -h and --help, on standard error
// after a refused command line.
const char* ProgramUsage();

// The exit status of a refused command line (EX_USAGE; 2 means a missing file).
inline constexpr int kExitUsage = 64;
