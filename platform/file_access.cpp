/*
 * Answers questions about paths through stat and lstat: what kind of thing a path is, whether its
 * mode has any write bit, whether a file may be written or opened for writing, judged by its own
 * and its folder's bits, and where a chain of symbolic links ends. They look at mode bits only,
 * not at who owns the file.
 */
#include "platform/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// As many links as the kernel itself follows before it calls it a loop.
constexpr int kMostLinks = 40;

// A write bit for owner, group or others each counts.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

PathKind KindOfPath(const std::string& path, int* error) {
    if (error)
        *error = 0;
    struct stat st {};
    if (path.empty()) {
        if (error)
            *error = ENOENT;
        return PathKind::Missing;
    }
    // stat follows links, so a link reports its target's kind; ENOENT and ENOTDIR mean missing,
    // while any other failure, such as EACCES, is Unknown with the errno in *error.
    if (::stat(path.c_str(), &st) != 0) {
        const int why = errno;
        if (error)
            *error = why;
        return why == ENOENT || why == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    }
    if (S_ISREG(st.st_mode))
        return PathKind::File;
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    return PathKind::Other;
}

bool IsFile(const std::string& path) {
    return KindOfPath(path) == PathKind::File;
}

bool IsFolder(const std::string& path) {
    return KindOfPath(path) == PathKind::Folder;
}

bool HasWriteBit(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & kWriteBits) != 0;
}

std::string ParentFolder(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // "a/b" gives "a"; a bare "b" gives ".".
    return parent.empty() ? std::string(".") : parent.string();
}

namespace {

bool Exists(const std::string& path) {
    const PathKind kind = KindOfPath(path);
    return kind != PathKind::Missing && kind != PathKind::Unknown;
}

}  // namespace

bool MayWriteFile(const std::string& path) {
    if (Exists(path) && !HasWriteBit(path))
        return false;
    std::string folder = ParentFolder(path);
    // A missing file, or a missing folder, does not count against writing.
    return !Exists(folder) || HasWriteBit(folder);
}

bool MayOpenForWriting(const std::string& path) {
    switch (KindOfPath(path)) {
        case PathKind::Missing: {
            std::string folder = ParentFolder(path);
            // A missing folder is the opening's own failure, reported as such.
            return KindOfPath(folder) != PathKind::Folder || HasWriteBit(folder);
        }
        case PathKind::Unknown:
            return true;  // the opening reports why
        default:
            // A file, a folder or anything else is judged by its own write bits.
            return HasWriteBit(path);
    }
}

std::string FollowLinks(const std::string& path, int& error) {
    error = 0;
    std::string current = path;
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return current;  // nothing there yet: the new file goes here
            error = errno;
            return {};
        }
        if (!S_ISLNK(st.st_mode))
            return current;
        // The extra 4096 bytes cover a link whose reported size is smaller than its target text.
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size) + 4096);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            error = errno;
            return {};
        }
        fs::path target(std::string(buffer.data(), static_cast<std::size_t>(n)));
        // A relative target is taken from the folder the link stands in, not from the working
        // folder.
        current = target.is_absolute() ? target.string()
                                       : (fs::path(ParentFolder(current)) / target).string();
    }
    // All 41 lookups found links, so the chain is treated as a loop, as the kernel does.
    error = ELOOP;
    return {};
}
