/*
 * Turns a configured program line into separate words and fills in the input and output paths,
 * ready to be run as an argument vector.
 */
#include "platform/program_line.h"

std::vector<std::string> SplitProgramLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char ch : line) {
        // Quotes toggle grouping and are dropped even inside a word: a"b c"d gives the one word ab
        // cd; an unclosed quote runs to the end.
        if (ch == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word of its own
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<std::string> FillPlaceholders(const std::vector<std::string>& words,
                                          const std::string& in, const std::string& out) {
    std::vector<std::string> filled;
    for (const std::string& word : words) {
        std::string result;
        for (std::size_t i = 0; i < word.size();) {
            // Substituted text is not scanned again, so a path containing {out} stays as it is,
            // and a path with spaces remains one argument.
            if (word.compare(i, 4, "{in}") == 0) {
                result += in;
                i += 4;
            } else if (word.compare(i, 5, "{out}") == 0) {
                result += out;
                i += 5;
            } else {
                result += word[i++];
            }
        }
        filled.push_back(result);
    }
    return filled;
}
