#pragma once
#include <string>

// Renames a file, never replacing a file of the target's name: 0, or the
// errno value (EEXIST when the name is taken). Where the file system cannot
// tell (renameat2 unsupported) a hard link and an unlink do the same.
int RenameNoReplace(const std::string& from, const std::string& to);
