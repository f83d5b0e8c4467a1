/*
 * Opens job files from a folder that others write, refusing links, files that are not regular, and
 * files with a second hard link. The size and identity come from the opened descriptor. CopyTo
 * then copies from that descriptor, by offset, into a new 0600 file, under a byte limit.
 * PrivateFolder makes a 0700 folder under a parent with mkdtemp and removes it with its contents.
 * RemoveLeftovers clears such folders by their name pattern. IdentityOf gives the device and inode
 * of a name, to compare with a JobFile's Identity.
 */
#include "platform/job_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Division rounds down, so 1572864 bytes reads "1 MiB".
std::string Mebibytes(long long bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

// Writes all of `size` bytes; 0 or the errno value.
int WriteAll(int fd, const char* data, std::size_t size) {
    // A write that returns zero becomes EIO, so the loop cannot spin; EINTR retries.
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    struct stat st {};
    // lstat reports a link itself, not its target. An empty or missing path leaves known false,
    // and such an identity is unequal to every other, itself included.
    if (!path.empty() && ::lstat(path.c_str(), &st) == 0) {
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        identity.known = true;
    }
    return identity;
}

JobFile::~JobFile() {
    Close();
}

void JobFile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool JobFile::Open(const std::string& path, std::string& why) {
    // Closing first means that a failed Open leaves no descriptor from an earlier job.
    Close();
    // O_NOFOLLOW makes a link at the final name fail with ELOOP. O_NONBLOCK lets a FIFO with no
    // writer open at once, so the check below can refuse it. O_NOCTTY keeps a terminal device from
    // becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = errno;
        why = error_ == ELOOP ? std::string("it is a link; not read")
                              : "cannot read it: " + Reason(error_);
        return false;
    }
    struct stat st {};
    // The checks run in order and the first one that fails decides: a failing fstat, then a type
    // that is not a regular file, then a link count above one.
    error_ = ::fstat(fd, &st) != 0  ? errno
             : !S_ISREG(st.st_mode) ? EINVAL
             : st.st_nlink > 1      ? EMLINK
                                    : 0;
    if (error_ != 0) {
        why = error_ == EINVAL   ? "it is no regular file (a FIFO, device or socket); not read"
              : error_ == EMLINK ? "it has another name as well (a hard link); not read"
                                 : "cannot read it: " + Reason(error_);
        ::close(fd);
        return false;
    }
    // A regular file never makes a read wait; the flag only kept the opening from it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    // The size is taken once, at opening. CopyTo refuses on it first and bounds the actual reading
    // separately, because the file may still grow.
    size_ = static_cast<long long>(st.st_size);
    identity_.device = st.st_dev;
    identity_.inode = st.st_ino;
    identity_.known = true;
    return true;
}

bool JobFile::CopyTo(const std::string& target, long long mostBytes, std::string& why) {
    if (fd_ < 0) {
        error_ = EBADF;
        why = "the job file is not open";
        return false;
    }
    if (size_ > mostBytes) {
        error_ = EFBIG;
        why = "it is larger than " + Mebibytes(mostBytes) + "; not read";
        return false;
    }
    // O_EXCL together with O_NOFOLLOW makes any existing name, a link included, fail instead of
    // being written through.
    const int out =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        error_ = errno;
        why = "cannot write " + target + ": " + Reason(error_);
        return false;
    }
    // Read from the start whatever the descriptor's position, and no more than
    // the limit: a file that keeps growing is not followed for ever.
    std::vector<char> buffer(1 << 16);
    long long offset = 0;
    int failure = 0;
    bool tooLarge = false;
    for (;;) {
        // pread at an explicit offset leaves the descriptor's own position untouched for other
        // readers.
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), offset);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        offset += n;
        // With a limit of 100 MiB, a file that grew past it since Open stops at the chunk that
        // crosses the limit; that chunk is not written, and the partial target is removed below. A
        // file of exactly the limit passes.
        if (offset > mostBytes) {
            tooLarge = true;
            break;
        }
        failure = WriteAll(out, buffer.data(), static_cast<std::size_t>(n));
        if (failure != 0)
            break;
    }
    // A failing close counts only when nothing failed before it, so the first error is the one
    // reported.
    if (::close(out) != 0 && failure == 0)
        failure = errno;
    error_ = tooLarge ? EFBIG : failure;
    if (error_ == 0)
        return true;
    ::unlink(target.c_str());
    why = tooLarge ? "it is larger than " + Mebibytes(mostBytes) + "; not read"
                   : "cannot copy it: " + Reason(failure);
    return false;
}

PrivateFolder::~PrivateFolder() {
    Remove();
}

bool PrivateFolder::Create(const std::string& parent, std::string& why) {
    Remove();
    // An empty parent means "/tmp/". An error from create_directories is ignored here; mkdtemp
    // then reports the real reason.
    std::string base = parent.empty() ? std::string("/tmp/") : parent;
    if (base.back() != '/')
        base += '/';
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // mkdtemp replaces the six trailing X characters in place, so pattern becomes the path of the
    // new folder.
    std::string pattern = base + kPrefix + "XXXXXX";
    // mkdtemp makes the folder with the mode 0700, whatever the umask allows.
    if (!::mkdtemp(pattern.data())) {
        why = "cannot make a folder in " + base + ": " + Reason(errno);
        return false;
    }
    path_ = pattern + "/";
    return true;
}

void PrivateFolder::Remove() {
    if (path_.empty())
        return;
    std::error_code ec;
    // Errors of removal are ignored, and the path is cleared either way, so a second Remove does
    // nothing.
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

int PrivateFolder::RemoveLeftovers(const std::string& parent) {
    const std::string prefix = kPrefix;
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // Only folders of this kind and never through a link: the parent may
        // be a folder that others write.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() != prefix.size() + 6 ||
            !it->is_directory(kindError) || it->is_symlink(kindError))
            continue;
        std::error_code removeError;
        // A folder is counted only when something was removed and no error was reported.
        if (std::filesystem::remove_all(it->path(), removeError) > 0 && !removeError)
            ++removed;
    }
    return removed;
}
