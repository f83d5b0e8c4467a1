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
// Moves the file to `wanted`, or, when a file of that name is there, to the
// first free name beside it ("a.1.pcf", "a.2.pcf", ...). It never replaces a
// file, also not one that another spooler places at the same moment: each
// name is taken with a rename that refuses an existing name. Across file
// systems the file is copied under a hidden name and placed the same way.
// Returns the path the file went to; empty when it could not be moved (the
// source is then where it was).
std::string MoveFileToFreeName(const std::string& source, const std::string& wanted);
// The n-th name beside `wanted`: "a.pcf" gives "a.1.pcf", "a.2.pcf", ...;
// a name without an extension gets the number at its end.
std::string NumberedName(const std::string& wanted, int n);
// Free bytes on the file system that holds the path; -1 when unknown.
long long FreeSpace(const std::string& path);
// Whether two paths name one file: the same path once made plain, or one
// file reached two ways.
bool SameFile(const std::string& a, const std::string& b);
// The file name of a path ("a/b/c.pcf" gives "c.pcf").
std::string BareFileName(const std::string& path);
// The name with its extension replaced ("c.pcf", ".ppv" gives "c.ppv").
std::string WithExtension(const std::string& name, const std::string& extension);
