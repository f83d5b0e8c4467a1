/*
 * Turns a spooler log line into a short reason and a piece of advice for the user. FailureReason
 * matches the line against known prefixes. It takes off the prefix and the job's path, puts a
 * bracketed error number into words, and sets a fixed phrase before the rest. FailureAdvice looks
 * at the retry flag first, then at words found in the line.
 */
#include "spooler/failure_words.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

bool Begins(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// " (21)" at the start of the rest: the system's error number, said in words.
std::string ErrorNumberInWords(const std::string& rest) {
    // For " (21)" the size is 5, and the digits taken are "21". With at most six digits, the value
    // always fits into an int for stoi.
    if (rest.size() < 4 || rest[0] != ' ' || rest[1] != '(' || rest.back() != ')')
        return rest;
    const std::string digits = rest.substr(2, rest.size() - 3);
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return rest;
    // 0 and numbers from 1000 upwards are not passed to strerror. They come out as ": error N".
    const int number = std::stoi(digits);
    // Error numbers of the system are small; the program's own are five digits.
    if (number > 0 && number < 1000)
        return ": " + std::string(std::strerror(number)) + " (error " + digits + ")";
    return ": error " + digits;
}

}  // namespace

std::string FailureReason(const std::string& logLine, const std::string& jobPath) {
    static const std::array<std::pair<const char*, const char*>, 5> kWhat = {{
        {"*** ERROR converting ", "could not be converted"},
        {"*** ERROR loading ", "could not be loaded"},
        {"*** WRONG VERSION: ", "is a sheet file of a wrong version"},
        {"*** ERROR printing ", "could not be printed"},
        {"*** ERROR: ", ""},
    }};
    for (const auto& [prefix, words] : kWhat) {
        if (!Begins(logLine, prefix))
            continue;
        std::string rest = logLine.substr(std::strlen(prefix));
        if (rest.rfind(jobPath, 0) == 0)
            rest = rest.substr(jobPath.size());
        rest = ErrorNumberInWords(rest);
        // The "*** ERROR: " entry has no phrase, so the rest stands alone without its leading
        // blank, or "failed" if nothing is left. For a line with the job's path and then " (2)",
        // the result is ": <system text> (error 2)".
        if (*words == '\0')
            return rest.empty() ? "failed" : rest.substr(rest[0] == ' ' ? 1 : 0);
        return words + rest;
    }
    // A line with none of the prefixes is its own reason.
    return logLine;
}

std::string FailureAdvice(const std::string& logLine, bool retriedByItself, int retrySeconds) {
    // Checked first, so a job that is retried by itself always gets the printer advice, whatever
    // its line says.
    if (retriedByItself)
        return "Check the printer and its queue (paper, power, cupsenable). The job is tried "
               "again by itself as soon as the queue takes jobs, at the latest after " +
               std::to_string(retrySeconds) + " s.";
    if (logLine.find(" is a link; not taken") != std::string::npos)
        return "Put the file itself into the spool folder, not a link to it.";
    if (logLine.find("cannot be moved out of the spool folder") != std::string::npos)
        return "Let the spooler's user move the file (permissions of the file and the folder), "
               "then press Retry in the message window.";
    if (Begins(logLine, "*** WRONG VERSION"))
        return "Export the sheet again from the design system and drop the new file.";
    if (Begins(logLine, "*** ERROR printing"))
        return "Check the drawing (it opens in a viewer?) and the drawing settings, then drop "
               "it again or press Retry in the message window.";
    return "Check the file, correct it and drop it again, or press Retry in the message window "
           "once the cause is mended.";
}
