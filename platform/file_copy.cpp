/*
 * Copies a regular file onto a target through an OutputFile temporary. CopyDescriptor moves the
 * bytes from one descriptor to another. CopyFileWithoutLinks opens and checks the source, creates
 * the temporary beside the target with the source's permission bits, copies into it, sets its
 * times, closes it and renames it over the target. Any return before PlaceOver leaves the
 * temporary to the OutputFile destructor, which removes it.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_access.h"
#include "platform/output_file.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CopyDescriptor(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take fewer bytes than asked: after 40000 of 65536, the next call sends the
        // last 25536 from buffer + 40000. A write of zero becomes EIO, so the loop cannot spin.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w > 0)
                done += w;
            else if (w == 0)
                return EIO;
            else if (errno != EINTR)
                return errno;
        }
    }
}

int CopyFileWithoutLinks(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    const int error = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(in);
        return error;
    }
    OutputFile out;
    std::string why;
    // Only the permission bits are passed, so 0104755 gives 0755.
    if (!out.Create(ParentFolder(target), FileNameOf(target), st.st_mode & 0777, why)) {
        ::close(in);
        return EACCES;
    }
    const int failure = CopyDescriptor(in, out.Descriptor());
    ::close(in);
    if (failure == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.Descriptor(), times);
    }
    if (failure != 0 || !out.Close(why))
        return failure != 0 ? failure : EIO;
    return out.PlaceOver(target);  // a failure removes the temporary file with `out`
}
