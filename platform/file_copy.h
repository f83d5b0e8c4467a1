#pragma once
#include <string>

// Copies everything the descriptor `in` holds to `out`; 0, or the errno value.
int CopyDescriptor(int in, int out);

// Copies a regular file's bytes, mode and modification time to the target:
// the source is read without following a link, and the copy is written under
// a new hidden name beside the target (created anew, never through a link),
// then renamed over the target, so that a link at the target's name is
// replaced, never written through, and no half copy ever bears the name.
// 0, or the errno value.
int CopyFileWithoutLinks(const std::string& source, const std::string& target);
