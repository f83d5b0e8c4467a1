#pragma once
#include <string>

// File-system operations of the spool cycle, on plain path texts.

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Whether the path itself is a symbolic link.
bool IsLink(const std::string& path);
// Whether this process may rename or remove the file out of its folder: the
// folder has a write bit and, where its sticky bit is set, the file or the
// folder is this user's (or the user is the superuser).
bool MayLeaveFolder(const std::string& path);
// Removes a file; true when it is gone.
bool DeleteJobFile(const std::string& path);
// Renames the file, or copies and removes it across file systems; true when
// the file is at the target and gone from the source.
bool MoveFileTo(const std::string& source, const std::string& target);
// Free bytes on the file system that holds the path; -1 when unknown.
long long FreeSpace(const std::string& path);
// Whether two paths name one file: the same path once made plain, or one
// file reached two ways.
bool SameFile(const std::string& a, const std::string& b);
// The file name of a path ("a/b/c.pcf" gives "c.pcf").
std::string BareFileName(const std::string& path);
// The name with its extension replaced ("c.pcf", ".ppv" gives "c.ppv").
std::string WithExtension(const std::string& name, const std::string& extension);
