/*
 * Writes a file under a random hidden temporary name in its target folder, then gives it its final
 * name. Create opens the temporary exclusively, and the caller writes through its descriptor.
 * Close syncs and closes it. Place renames it without replacing an existing name, while PlaceOver
 * renames it over one. Until a rename succeeds, the object owns the temporary, and Discard or the
 * destructor unlinks it. RemoveLeftovers deletes regular files whose names have the temporary
 * pattern.
 */
#include "platform/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/rename.h"

namespace {

constexpr std::size_t kMostHintBytes = 120;
constexpr std::size_t kRandomLength = 8;
constexpr const char* kTempEnd = ".part";
constexpr const char* kRandomLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

// ".HINT.RANDOM.part", as Create names its files.
bool IsTemporaryName(const std::string& name) {
    const std::string end = kTempEnd;
    const std::size_t least = 1 + 1 + kRandomLength + end.size();
    if (name.size() <= least || name[0] != '.' ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
    // For ".a.k3j9x0qz.part" (16 bytes), random is 16 - 5 - 8 = 3. The byte at 2 is a dot, and the
    // first byte from 3 that is not in kRandomLetters sits at 11, which is 16 - 5, so the name
    // matches.
    const std::size_t random = name.size() - end.size() - kRandomLength;
    return name[random - 1] == '.' &&
           name.find_first_not_of(kRandomLetters, random) == name.size() - end.size();
}

std::string RandomSuffix() {
    const std::string letters = kRandomLetters;
    std::random_device rd;
    std::string suffix;
    for (std::size_t i = 0; i < kRandomLength; ++i) suffix += letters[rd() % letters.size()];
    return suffix;
}

}  // namespace

OutputFile::~OutputFile() {
    Discard();
}

// Any earlier temporary is discarded first. The mode is passed to open, so the process umask still
// narrows it.
bool OutputFile::Create(const std::string& folder, const std::string& nameHint, unsigned mode,
                        std::string& error) {
    Discard();
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A long name leaves room for the rest of the temporary name.
        const std::string path =
            base + "." + nameHint.substr(0, kMostHintBytes) + "." + RandomSuffix() + kTempEnd;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        if (fd >= 0) {
            fd_ = fd;
            tempPath_ = path;
            return true;
        }
        // Only a name already taken leads to another random try; any other error ends the call.
        // After 100 taken names the call gives up.
        if (errno != EEXIST) {
            error = "kan ikke skrive i " + base + ": " + std::strerror(errno);
            return false;
        }
    }
    error = "ingen ledig midlertidig fil i " + base;
    return false;
}

bool OutputFile::Close(std::string& error) {
    if (fd_ < 0) {
        error = "filen er ikke åpen";
        return false;
    }
    int failure = 0;
    // Some files cannot be synced, and fsync reports that as EINVAL or EROFS; these are not
    // counted as write failures.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        failure = errno;
    if (::close(fd_) != 0 && failure == 0)
        failure = errno;
    // fd_ is cleared before Discard, so Discard does not close the descriptor a second time; it
    // only unlinks the temporary.
    fd_ = -1;
    if (failure != 0) {
        error = "kan ikke skrive " + tempPath_ + ": " + std::strerror(failure);
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Place(const std::string& finalPath, bool& taken, std::string& error) {
    taken = false;
    // Placing needs a temporary that exists and has been closed by Close.
    if (tempPath_.empty() || fd_ >= 0) {
        error = "filen er ikke ferdig skrevet";
        return false;
    }
    const int failure = RenameNoReplace(tempPath_, finalPath);
    if (failure == 0) {
        tempPath_.clear();  // the file is the caller's now
        return true;
    }
    // taken tells the caller that the final name is occupied, as opposed to the rename failing for
    // another reason.
    taken = failure == EEXIST;
    error = "kan ikke gi filen navnet " + finalPath + ": " + std::strerror(failure);
    return false;
}

int OutputFile::PlaceOver(const std::string& finalPath) {
    if (tempPath_.empty() || fd_ >= 0)
        return EBADF;
    // rename replaces whatever has the final name, a link included, instead of writing through it.
    if (::rename(tempPath_.c_str(), finalPath.c_str()) != 0)
        return errno;
    tempPath_.clear();
    return 0;
}

void OutputFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

int OutputFile::RemoveLeftovers(const std::string& folder) {
    int removed = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        const std::string path = base + name;
        // lstat keeps links from being followed, so only regular files with the temporary pattern
        // are unlinked. The "." and ".." entries fail the name test.
        if (IsTemporaryName(name) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}
