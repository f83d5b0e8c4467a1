#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// What the watch reports about one name of the folder.
enum class FolderChange {
    MovedIn,        // renamed into the folder: complete as it arrives
    Created,        // a new name: a file opened for writing, a link, a device
    Written,        // written to
    ClosedWritten,  // closed by a writer
    Attributes,     // time stamps, mode or link count changed
    Removed,        // deleted, or renamed away
};

struct FolderEvent {
    FolderChange change = FolderChange::Written;
    std::string name;
};

// What one read of the watch brought, in the order it happened.
struct FolderEvents {
    std::vector<FolderEvent> events;
    // Events were lost (the kernel's queue was full): what was said about the
    // folder's files no longer holds.
    bool overflow = false;
    // The watched folder was removed, renamed, or its file system unmounted:
    // the watch is over and must be set again on the folder's path.
    bool folderGone = false;
};

// Watches one folder's files with inotify. The descriptor stays the same for
// the object's life, so an event loop can wait on it once; a new folder only
// changes what is watched. Subfolders are not watched and their events are
// passed over. Reading never blocks.
class FolderWatch {
  public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    enum class Outcome {
        Watching,
        // On a file system shared between machines: changes made by others
        // are never reported there, so it is not watched at all.
        NetworkFolder,
        Failed,
    };
    // Watches the folder in place of any earlier one. Why() says what the
    // outcome was not Watching for.
    Outcome Watch(const std::string& folder);
    // The network file system's name, or the reason the watch failed.
    const std::string& Why() const { return why_; }
    void Stop();
    bool Watching() const { return watch_ >= 0; }
    // For an event loop: readable when events wait. -1 when inotify could
    // not be had at all.
    int Descriptor() const { return fd_; }
    // The events that wait, without blocking.
    FolderEvents Read();
    // Whether the folder at the path is still the one watched (the same
    // device and inode): a folder removed and made again, or mounted over,
    // is another.
    bool StillWatches(const std::string& folder) const;

  private:
    int fd_ = -1;
    int initError_ = 0;
    int watch_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string why_;
};

// The name of a file system shared between machines ("nfs", "cifs", "fuse",
// "9p", ...) for a statfs type; empty for a local one.
std::string NetworkFileSystemName(unsigned long type);
