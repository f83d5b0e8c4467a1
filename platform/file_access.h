#pragma once
#include <string>

// Questions about paths that never throw: a folder that may not be searched, a
// symbolic-link loop or a name too long is an answer, not an abort.
//
// Read-only means no write permission bit, whoever runs the program: a folder
// or file that an operator has made read-only is treated as such even when
// the program runs as the superuser, who could write it anyway.

// What a path names once symbolic links are followed. Unknown when the
// question could not be answered; the errno value then tells why.
enum class PathKind { Missing, File, Folder, Other, Unknown };
PathKind KindOfPath(const std::string& path, int* error = nullptr);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);

// True when the path exists and has at least one write permission bit.
bool HasWriteBit(const std::string& path);
// The folder that holds the path ("a/b/c.txt" gives "a/b", "c.txt" gives ".").
std::string ParentFolder(const std::string& path);
// Whether a file may be created or replaced at the path: an existing file must
// have a write bit, and its folder too (a new entry changes the folder).
bool MayWriteFile(const std::string& path);
// Whether a file may be opened for writing where it stands: an existing file
// needs a write bit, a new one a folder with a write bit.
bool MayOpenForWriting(const std::string& path);

// The file that a path names after the symbolic links at its end are followed
// (a link's relative target is read from the link's folder). A path that names
// nothing yet is its own answer. Empty, with the errno value in `error`, when
// the links cannot be followed (a loop, a link that cannot be read).
std::string FollowLinks(const std::string& path, int& error);
