#include "spooler/spool_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/file_access.h"
#include "platform/file_copy.h"

namespace fs = std::filesystem;

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsLink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool MayLeaveFolder(const std::string& path) {
    const std::string folder = ParentFolder(path);
    if (!HasWriteBit(folder))
        return false;
    struct stat dir {
    }, file{};
    if (::stat(folder.c_str(), &dir) != 0 || ::lstat(path.c_str(), &file) != 0)
        return true;  // the move itself says why it fails
    const uid_t me = ::geteuid();
    if (me != 0 && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    return !(dir.st_mode & S_ISVTX) || me == 0 || file.st_uid == me || dir.st_uid == me;
}

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool DeleteJobFile(const std::string& path) {
    std::error_code ec;
    if (FileExists(path) && !HasWriteBit(ParentFolder(path)))
        return false;
    fs::remove(path, ec);
    return !FileExists(path);
}

bool MoveFileTo(const std::string& source, const std::string& target) {
    // A read-only spool or archive folder takes no move, even for the superuser.
    if (!HasWriteBit(ParentFolder(source)) || !MayWriteFile(target))
        return false;
    // A rename moves a link as a link and replaces whatever stands at the
    // target's name; it never follows a link at either end.
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    if (CopyFileWithoutLinks(source, target) != 0)
        return false;
    if (::unlink(source.c_str()) != 0) {
        // Never leave the file in both places: the source stays the job.
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

long long FreeSpace(const std::string& path) {
    std::error_code ec;
    const fs::space_info info = fs::space(path, ec);
    if (ec)
        return -1;
    return static_cast<long long>(info.available);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal())
        return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::string BareFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithExtension(const std::string& name, const std::string& extension) {
    const auto dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}
