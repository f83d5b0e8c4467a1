#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_access.h"

namespace {

// Writes all bytes at the file's current offset; 0 or the errno value.
int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Closes and reports the first failure of the writing, the sync or the close.
int Finish(int fd, int error) {
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// A failure of creating a file that says the folder takes no new file, as
// opposed to one (a full file system) that says nothing may be written.
bool FolderRefusesNewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Opens a new, unused file beside the target; -1 with errno set on failure.
int OpenNewBeside(const std::string& target, std::string& name) {
    const std::filesystem::path t(target);
    const std::string stem = (t.parent_path() / ("." + t.filename().string())).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".new";
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

enum class Step { Done, InPlace };

// Writes a new file beside the target and renames it over the target.
Step ReplaceByRename(const std::string& target, const struct stat* old, const std::string& bytes,
                     FileReplacement& result) {
    const std::string folder = ParentFolder(target);
    int why = 0;
    if (KindOfPath(folder, &why) != PathKind::Folder) {
        result.error = why != 0 ? why : ENOTDIR;
        return Step::Done;
    }
    if (!HasWriteBit(folder))
        return Step::InPlace;
    std::string name;
    const int fd = OpenNewBeside(target, name);
    if (fd < 0) {
        result.error = errno;
        return FolderRefusesNewFile(result.error) ? Step::InPlace : Step::Done;
    }
    if (old) {
        struct stat now {};
        const bool keepsOwner =
            ::fstat(fd, &now) == 0 && now.st_uid == old->st_uid && now.st_gid == old->st_gid;
        // Only the superuser can give a file away; anyone else keeps the
        // owner by writing the file itself.
        if (!keepsOwner && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            ::close(fd);
            ::unlink(name.c_str());
            return Step::InPlace;
        }
        ::fchmod(fd, old->st_mode & 07777);
    }
    result.error = Finish(fd, WriteAll(fd, bytes));
    if (result.error == 0 && ::rename(name.c_str(), target.c_str()) != 0)
        result.error = errno;
    if (result.error != 0) {
        ::unlink(name.c_str());
        if (FolderRefusesNewFile(result.error) || result.error == EBUSY) {
            result.error = 0;
            return Step::InPlace;
        }
    }
    return Step::Done;
}

// Rewrites the target where it stands. The space is claimed first, so that a
// full file system leaves the old content whole.
void RewriteInPlace(const std::string& target, const std::string& bytes, FileReplacement& result) {
    result.inPlace = true;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return;
    }
    const off_t size = static_cast<off_t>(bytes.size());
    if (size > 0 && ::fallocate(fd, 0, 0, size) != 0 && errno == ENOSPC) {
        result.error = Finish(fd, ENOSPC);
        return;
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, size) != 0)
        error = errno;
    result.error = Finish(fd, error);
}

}  // namespace

FileReplacement ReplaceFileContent(const std::string& path, const std::string& bytes) {
    FileReplacement result;
    result.target = FollowLinks(path, result.error);
    if (result.error != 0)
        return result;
    struct stat old {};
    const bool exists = ::stat(result.target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        result.error = errno;
        return result;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        result.error = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return result;
    }
    if (exists && !HasWriteBit(result.target)) {
        result.error = EACCES;
        return result;
    }
    if (ReplaceByRename(result.target, exists ? &old : nullptr, bytes, result) == Step::InPlace) {
        if (!exists) {
            if (result.error == 0)
                result.error = EACCES;
            return result;
        }
        result.error = 0;
        RewriteInPlace(result.target, bytes, result);
    }
    return result;
}
