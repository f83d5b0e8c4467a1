#pragma once
#include <string>
#include <string_view>

// A text as it may be shown on one line: every control character (below
// U+0020, and U+007F) becomes "?". File names in the spool folder come from
// anyone who may write there; a line break or an escape sequence in a name
// must never start a line of its own in a log or steer a terminal.
std::string ShownText(std::string_view text);
