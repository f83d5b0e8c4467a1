#include "spooler/spool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/file_access.h"
#include "platform/file_copy.h"
#include "platform/output_file.h"
#include "platform/rename.h"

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

std::string NumberedName(const std::string& wanted, int n) {
    if (n == 0)
        return wanted;
    const auto slash = wanted.find_last_of('/');
    const auto dot = wanted.find_last_of('.');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    const std::string stem = hasExtension ? wanted.substr(0, dot) : wanted;
    const std::string extension = hasExtension ? wanted.substr(dot) : "";
    return stem + "." + std::to_string(n) + extension;
}

namespace {

// Enough names for any number of revisions one archive folder holds.
constexpr int kMostNumberedNames = 100000;

// A copy of the source under a hidden name in the target's folder, to be
// placed under a free name; false when it could not be made.
bool CopyBeside(const std::string& source, const std::string& wanted, OutputFile& out) {
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    std::string why;
    bool made = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
                out.Create(ParentFolder(wanted), BareFileName(wanted), st.st_mode & 0777, why);
    if (made && CopyDescriptor(in, out.Descriptor()) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.Descriptor(), times);
    } else {
        made = false;
    }
    ::close(in);
    return made && out.Close(why);
}

}  // namespace

std::string MoveFileToFreeName(const std::string& source, const std::string& wanted) {
    // A read-only spool or archive folder takes no move, even for the superuser.
    if (!HasWriteBit(ParentFolder(source)) || !HasWriteBit(ParentFolder(wanted)))
        return {};
    int n = 0;
    for (; n < kMostNumberedNames; ++n) {
        const std::string target = NumberedName(wanted, n);
        const int error = RenameNoReplace(source, target);
        if (error == 0)
            return target;
        if (error == EXDEV)
            break;
        if (error != EEXIST)
            return {};
    }
    if (n == kMostNumberedNames)
        return {};
    OutputFile copy;
    if (!CopyBeside(source, wanted, copy))
        return {};
    for (; n < kMostNumberedNames; ++n) {
        const std::string target = NumberedName(wanted, n);
        bool taken = false;
        std::string why;
        if (copy.Place(target, taken, why)) {
            if (::unlink(source.c_str()) == 0)
                return target;
            // Never in both places: the source stays the job.
            ::unlink(target.c_str());
            return {};
        }
        if (!taken)
            return {};
    }
    return {};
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
