#pragma once
#include <optional>
#include <string>
#include <vector>

// The lines of a well-formed XML text as the line-oriented reader wants
// them, whatever line breaks the text has: every tag on a line of its own,
// an element that holds only text on one line with its start and end tag
// ("<pipe nd=\"50\">60.3 x 2.9</pipe>"), a tag written over several lines
// joined into one, comments left out, an empty element "<x/>" written as
// "<x></x>". Nothing when the tags do not pair up: such a text is read line
// by line as it stands.
std::optional<std::vector<std::string>> WellFormedXmlLines(const std::string& text);
