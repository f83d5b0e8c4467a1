#pragma once
#include <string>
#include <vector>

// A program line as the operator writes it in the configuration file: words
// parted by blanks (spaces or tabs); a stretch in double quotes, alone or
// inside a word, may hold blanks, and its quotes are dropped. There are no
// escapes, so a backslash stays as it is; a quote left open runs to the end
// of the line.
std::vector<std::string> SplitProgramLine(const std::string& line);

// The words with every "{in}" replaced by `in` and every "{out}" by `out`,
// also inside a word. What is put in is never read again for placeholders.
std::vector<std::string> FillPlaceholders(const std::vector<std::string>& words,
                                          const std::string& in, const std::string& out);
