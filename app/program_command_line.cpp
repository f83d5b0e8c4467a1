/*
 * Checks the arguments before Qt or the program starts and turns them into a CommandLine.
 * ReadProgramCommandLine walks the words once: help or version end the reading at once, any word
 * it cannot place ends it through Refuse with a reason, and Qt's own options are recognised
 * through QtOptionName and the two Qt tables and passed over with their values. Start-up options
 * are gathered apart and appended after FILE and its action, so programArgs always has that fixed
 * order whatever order the user typed.
 */
#include "app/program_command_line.h"

#include <array>
#include <string_view>

namespace {

const char* const kUsage =
    "Usage: vimoprn [--headless] [options]\n"
    "       vimoprn [--headless] [--printer NAME] FILE -print\n"
    "       vimoprn FILE -export OUT.pdf|OUT.png\n"
    "\n"
    "Without FILE the program runs as the print spooler: it takes the jobs of its\n"
    "spool folder (PCF, PPV, dwg, dxf, pdf, jpg) one at a time, prints and archives them.\n"
    "\n"
    "  FILE            a PCF or PPV sheet file; a PCF is converted to a PPV beside it\n"
    "  -print          print FILE and end: on --printer NAME, else on Spool_Printer\n"
    "                  of the settings, else on the default queue\n"
    "  -export OUT     draw FILE into OUT (.pdf or .png) and end\n"
    "  --printer NAME  the printer of -print; a printer that is not installed is an error\n"
    "  --config FILE   the configuration file to use (instead of solvanta.ini)\n"
    "  --headless      run without a display; boxes become log lines (also chosen\n"
    "                  when no display is available)\n"
    "  --debug         log everything at start\n"
    "  -install        create the folder tree anew\n"
    "  -ip ADDRESS     the address shown in the login line of the log\n"
    "  --user NAME     the user name for the configuration and placement files\n"
    "  -h, --help      this text\n"
    "  --version       the program's version\n"
    "\n"
    "Qt's own options (-platform, -display, -style, ...) are accepted.\n"
    "Configuration: $APPDATA/Solvanta/etc/solvanta.ini (APPDATA defaults to\n"
    "$XDG_DATA_HOME, then ~/.local/share), or solvanta.ini in the working folder.\n";

// Qt's options that take a value, and those that stand alone. Qt accepts each
// with one dash or two, and those with a value also as "-option=value".
constexpr std::array<std::string_view, 14> kQtWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name",          "title"};
constexpr std::array<std::string_view, 6> kQtAlone = {"reverse", "widgetcount", "nograb",
                                                      "dograb",  "sync",        "qmljsdebugger"};

// The option's name without its dashes and its "=value"; empty when the word
// is no option of Qt's.
std::string_view QtOptionName(std::string_view word, bool& hasInlineValue) {
    hasInlineValue = false;
    if (word.size() < 2 || word[0] != '-')
        return {};
    // "--style=fusion" gives "style" with hasInlineValue true; "-sync" gives "sync"; both dash
    // forms map to the same name.
    std::string_view name = word.substr(word.compare(0, 2, "--") == 0 ? 2 : 1);
    const auto eq = name.find('=');
    if (eq != std::string_view::npos) {
        hasInlineValue = true;
        name = name.substr(0, eq);
    }
    return name;
}

bool IsIn(std::string_view name, const auto& list) {
    for (std::string_view entry : list)
        if (entry == name)
            return true;
    return false;
}

CommandLine Refuse(const std::string& why) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = why;
    return line;
}

}  // namespace

const char* ProgramUsage() {
    return kUsage;
}

CommandLine ReadProgramCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> options;
    bool exportAsked = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const bool last = i + 1 >= arguments.size();
        // Help or version wins over anything after it, but a refusal of an earlier word returns
        // first: "-x --help" is a usage error.
        if (word == "-h" || word == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (word == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (word == "--headless") {
            line.headless = true;
        } else if (word == "--debug" || word == "-install") {
            options.push_back(word);
        } else if (word == "-ip" || word == "--user") {
            // The value may be missing in the last place: it is then empty.
            options.push_back(word);
            // "-ip" as the last word is kept without a value; Program::ReadCommandLine then reads
            // an empty one.
            if (!last)
                options.push_back(arguments[++i]);
        } else if (word == "--config" || word == "--printer") {
            // Unlike "-ip" and "--user", these cannot default to empty, so a missing value is
            // refused.
            if (last)
                return Refuse(word + " needs a value");
            options.push_back(word);
            options.push_back(arguments[++i]);
        } else if (word.rfind("--config=", 0) == 0 || word.rfind("--printer=", 0) == 0) {
            const auto eq = word.find('=');
            // True only when nothing follows the '=', e.g. "--config=".
            if (eq + 1 >= word.size())
                return Refuse(word.substr(0, eq) + " needs a value");
            // Split into two words so the program's start sees the same pair as "--config FILE".
            options.push_back(word.substr(0, eq));
            options.push_back(word.substr(eq + 1));
        } else if (word == "-print") {
            line.print = true;
        } else if (word == "-export") {
            if (last)
                return Refuse("-export needs the file to write");
            exportAsked = true;
            // The next word is taken whatever it is: "-export -print" writes to a file named
            // "-print".
            line.exportTo = arguments[++i];
        } else if (!word.empty() && word[0] == '-' && word != "-") {
            bool inlineValue = false;
            const std::string_view name = QtOptionName(word, inlineValue);
            if (IsIn(name, kQtWithValue)) {
                // A separate value is skipped here; it stays in argv, where Qt reads it.
                if (!inlineValue) {
                    if (last)
                        return Refuse(word + " needs a value");
                    ++i;
                }
            } else if (!IsIn(name, kQtAlone) || (inlineValue && name != "qmljsdebugger")) {
                return Refuse("unknown option " + word);
            }
        } else if (line.file.empty() && !word.empty()) {
            line.file = word;
        } else {
            return Refuse("unexpected argument " + (word.empty() ? std::string("\"\"") : word));
        }
    }
    // Checked after the loop so that "-print a.pcf" and "a.pcf -print" are alike.
    if ((line.print || exportAsked) && line.file.empty())
        return Refuse(std::string(line.print ? "-print" : "-export") + " needs a FILE");
    if (line.print && exportAsked)
        return Refuse("-print and -export exclude each other");
    // "--debug a.pcf -print" gives {"a.pcf", "-print", "--debug"}; without FILE only the options
    // remain.
    if (!line.file.empty()) {
        line.programArgs.push_back(line.file);
        if (line.print)
            line.programArgs.push_back("-print");
        if (exportAsked) {
            line.programArgs.push_back("-export");
            line.programArgs.push_back(line.exportTo);
        }
    }
    line.programArgs.insert(line.programArgs.end(), options.begin(), options.end());
    return line;
}
