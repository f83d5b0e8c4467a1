// The command line says no to what it does not know, and passes Qt's own
// options and the program's on.
#include <gtest/gtest.h>

#include "app/program_command_line.h"

namespace {

using Args = std::vector<std::string>;

// Each case pairs the words given with the exact error expected; "-reverse=1" is refused even
// though a bare "-reverse" is passed on below, and "--printer=" counts as having no value.
TEST(CommandLine, UnknownOrMisspeltOptionsAndStrayWordsAreRefused) {
    const std::pair<Args, const char*> cases[] = {
        {{"--headles"}, "unknown option --headles"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-prnt", "a.pcf"}, "unknown option -prnt"},
        {{"-debug"}, "unknown option -debug"},
        {{"a.pcf", "b.pcf"}, "unexpected argument b.pcf"},
        {{"-print"}, "-print needs a FILE"},
        {{"a.pcf", "-export"}, "-export needs the file to write"},
        {{"--config"}, "--config needs a value"},
        {{"--printer="}, "--printer needs a value"},
        {{"-style"}, "-style needs a value"},
        {{"-reverse=1"}, "unknown option -reverse=1"},
    };
    for (const auto& [args, why] : cases) {
        const CommandLine line = ReadProgramCommandLine(args);
        // Streaming args[0] names the failing case in the test output.
        EXPECT_EQ(line.action, CommandLine::Action::UsageError) << args[0];
        EXPECT_EQ(line.error, why) << args[0];
    }
    // The usage exit code is pinned to 64.
    EXPECT_EQ(kExitUsage, 64);
}

TEST(CommandLine, HelpVersionAndQtsOwnOptions) {
    EXPECT_EQ(ReadProgramCommandLine({"-h"}).action, CommandLine::Action::Help);
    // "--help" after an unknown option still gives a usage error, since the first fault found
    // decides.
    EXPECT_EQ(ReadProgramCommandLine({"--bogus", "--help"}).action,
              CommandLine::Action::UsageError);  // the first fault is said
    EXPECT_EQ(ReadProgramCommandLine({"--version"}).action, CommandLine::Action::Version);
    // Qt's options and their values are taken off the line: none reach programArgs, and
    // "--headless" only sets headless.
    const CommandLine qt = ReadProgramCommandLine(
        {"-platform", "offscreen", "--style=Fusion", "-display", ":1", "-reverse", "--headless"});
    EXPECT_EQ(qt.action, CommandLine::Action::Run);
    EXPECT_TRUE(qt.headless);
    EXPECT_TRUE(qt.file.empty());
    EXPECT_TRUE(qt.programArgs.empty());
}

TEST(CommandLine, TheProgramGetsFileAndModeFirstThenItsOptions) {
    const CommandLine print = ReadProgramCommandLine(
        {"--debug", "--printer", "Shop", "Line1.PCF", "-print", "--config=/etc/v.ini"});
    EXPECT_EQ(print.action, CommandLine::Action::Run);
    EXPECT_TRUE(print.print);
    // The file and "-print" come first, and "--config=/etc/v.ini" is split into "--config" and
    // "/etc/v.ini".
    EXPECT_EQ(print.programArgs, (Args{"Line1.PCF", "-print", "--debug", "--printer", "Shop",
                                       "--config", "/etc/v.ini"}));
    const CommandLine out = ReadProgramCommandLine({"a.ppv", "-export", "a.png"});
    EXPECT_EQ(out.exportTo, "a.png");
    EXPECT_EQ(out.programArgs, (Args{"a.ppv", "-export", "a.png"}));
    // A value of -ip or --user may look like an option; in the last place it is empty.
    EXPECT_EQ(ReadProgramCommandLine({"--user", "--debug"}).programArgs,
              (Args{"--user", "--debug"}));
    EXPECT_EQ(ReadProgramCommandLine({"-ip"}).programArgs, (Args{"-ip"}));
}

}  // namespace
