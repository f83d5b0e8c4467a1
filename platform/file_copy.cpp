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
    if (!out.Create(ParentFolder(target), FileNameOf(target), st.st_mode & 0777, why)) {
        ::close(in);
        return EACCES;
    }
    int failure = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        for (ssize_t done = 0; done < got && failure == 0;) {
            const ssize_t put = ::write(out.Descriptor(), buffer + done, got - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                failure = put < 0 ? errno : EIO;
            else
                done += put;
        }
        if (failure != 0)
            break;
    }
    ::close(in);
    if (failure == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.Descriptor(), times);
    }
    if (failure != 0 || !out.Close(why))
        return failure != 0 ? failure : EIO;
    return out.PlaceOver(target);  // a failure removes the temporary file with `out`
}
