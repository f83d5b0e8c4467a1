#pragma once
#include <string>

// The outcome of replacing a file's content.
struct FileReplacement {
    int error = 0;         // 0 = written, else an errno value
    bool inPlace = false;  // the file itself was rewritten instead of replaced
    std::string target;    // the file written: the path with its links followed
};

// Gives the file that a path names a new content, keeping what the operator
// made of it:
// - symbolic links at the end of the path are followed and their target is
//   written; a link stays a link;
// - a file without any write permission bit is never written (EACCES);
// - the content goes to a new file in the target's folder that is renamed
//   over the target, so that a stop half-way never leaves a truncated file;
//   the new file gets the target's mode, and its owner and group;
// - where the folder takes no new file, or the owner cannot be kept, the file
//   is rewritten where it stands (`inPlace`), after the space for it has been
//   claimed where the file system allows;
// - a failed write (a full file system) leaves the target as it was.
// A path that names no file yet gets a new one with the usual permissions.
FileReplacement ReplaceFileContent(const std::string& path, const std::string& bytes);
