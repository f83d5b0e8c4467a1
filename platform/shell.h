#pragma once
#include <string>

// The shell's "open" verb; the program is started with an argument vector,
// never through a command interpreter. (Drawings are printed by the printer.)
class Shell {
  public:
    virtual ~Shell() = default;
    // Opens the file with the desktop's viewer.
    virtual bool Open(const std::string& path) = 0;
};
