/*
 * Wraps one non-blocking inotify descriptor that is made at construction and kept for the object's
 * life. Watch gives up any earlier watch, refuses folders on the network file systems it finds
 * through statfs, and adds a watch on the new folder. It also records the folder's device and
 * inode, which StillWatches later compares. Read drains every waiting event, drops those of other
 * watch descriptors and of subfolders, and turns each mask into a FolderChange. When the folder is
 * gone, Read stops the watch, so Watch must be called again.
 */
#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// What a job's writer does, and what says the folder itself is gone. Reads
// and opens are not asked for: the spooler's own reading would wake it.
constexpr std::uint32_t kWatched = IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_MODIFY |
                                   IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// IN_UNMOUNT and IN_IGNORED are not asked for in kWatched; the kernel sends them unasked, and both
// mean the watch is over.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

struct NetworkType {
    unsigned long type;
    const char* name;
};

// File systems whose files other machines change without this kernel
// hearing of it.
constexpr NetworkType kNetworkTypes[] = {
    {0x6969, "nfs"},       {0x517B, "smb"},        {0xFF534D42, "cifs"},     {0xFE534D42, "smb2"},
    {0x65735546, "fuse"},  {0x01021997, "9p"},     {0x6a656a63, "virtiofs"}, {0x5346414F, "afs"},
    {0x00C36400, "ceph"},  {0x73757245, "coda"},   {0x564c, "ncp"},          {0x01161970, "gfs2"},
    {0x7461636f, "ocfs2"}, {0x0BD00BD0, "lustre"},
};

// ENOSPC and EMFILE come from inotify_add_watch and inotify_init1 when a per-user limit is
// reached, so the text names the setting to raise instead of the generic message.
std::string WatchError(int error) {
    if (error == ENOSPC)
        return "the system's limit of watches is reached (fs.inotify.max_user_watches)";
    if (error == EMFILE)
        return "the system's limit of inotify instances is reached "
               "(fs.inotify.max_user_instances)";
    return std::strerror(error);
}

// One mask can carry several bits, and the order of the tests picks one: IN_MOVED_TO wins over
// everything, and IN_CLOSE_WRITE wins over IN_MODIFY. Whatever else is left, IN_ATTRIB among it,
// becomes Attributes.
FolderChange ChangeOf(std::uint32_t mask) {
    if (mask & IN_MOVED_TO)
        return FolderChange::MovedIn;
    if (mask & (IN_MOVED_FROM | IN_DELETE))
        return FolderChange::Removed;
    if (mask & IN_CREATE)
        return FolderChange::Created;
    if (mask & IN_CLOSE_WRITE)
        return FolderChange::ClosedWritten;
    if (mask & IN_MODIFY)
        return FolderChange::Written;
    return FolderChange::Attributes;
}

}  // namespace

// Only the low 32 bits of the type are compared with the table, so a value widened from a signed
// field still finds its entry.
std::string NetworkFileSystemName(unsigned long type) {
    for (const NetworkType& known : kNetworkTypes)
        if (known.type == (type & 0xFFFFFFFFul))
            return known.name;
    return {};
}

// A failure is kept in initError_ rather than reported here; the object stays usable with fd_ at
// -1, and each Watch returns that reason.
FolderWatch::FolderWatch() {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        initError_ = errno;
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Stop comes first, so the earlier watch is given up even when this call fails.
FolderWatch::Outcome FolderWatch::Watch(const std::string& folder) {
    Stop();
    why_.clear();
    if (fd_ < 0) {
        why_ = WatchError(initError_);
        return Outcome::Failed;
    }
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) {
        why_ = WatchError(errno);
        return Outcome::Failed;
    }
    const std::string network = NetworkFileSystemName(static_cast<unsigned long>(fs.f_type));
    if (!network.empty()) {
        why_ = network;
        return Outcome::NetworkFolder;
    }
    // IN_ONLYDIR in kWatched makes this call fail for a path that is not a folder.
    const int watch = ::inotify_add_watch(fd_, folder.c_str(), kWatched);
    if (watch < 0) {
        why_ = WatchError(errno);
        return Outcome::Failed;
    }
    struct stat st {};
    // If the folder cannot be examined after the watch is added, the watch is removed again, so
    // watch_ stays -1 on every failure.
    if (::stat(folder.c_str(), &st) != 0) {
        why_ = WatchError(errno);
        ::inotify_rm_watch(fd_, watch);
        return Outcome::Failed;
    }
    watch_ = watch;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return Outcome::Watching;
}

void FolderWatch::Stop() {
    if (watch_ < 0)
        return;
    // Gone already when the folder went; the answer does not matter.
    ::inotify_rm_watch(fd_, watch_);
    watch_ = -1;
}

bool FolderWatch::StillWatches(const std::string& folder) const {
    if (watch_ < 0)
        return false;
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

FolderEvents FolderWatch::Read() {
    FolderEvents read;
    if (fd_ < 0)
        return read;
    // Events are read straight out of the buffer through a pointer cast, so it needs the alignment
    // of the event structure.
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            break;  // EAGAIN: nothing more waits
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // Each record is the fixed header followed by len bytes of name, padding included, so
            // the next record starts that far on.
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                read.overflow = true;
                continue;
            }
            // Events of a watch given up earlier (its last IN_IGNORED above all).
            if (watch_ < 0 || event->wd != watch_)
                continue;
            if (event->mask & kFolderGone) {
                read.folderGone = true;
                continue;
            }
            // Events about subfolders are skipped, and so are events with no name, which concern
            // the watched folder itself.
            if ((event->mask & IN_ISDIR) || event->len == 0)
                continue;
            read.events.push_back({ChangeOf(event->mask), std::string(event->name)});
        }
    }
    // Stop comes only after the loop, so the events that came before the folder went are still
    // reported in this read.
    if (read.folderGone)
        Stop();
    return read;
}
