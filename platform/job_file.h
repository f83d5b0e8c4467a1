#pragma once
#include <sys/types.h>

#include <string>

// Which file a name stood for when it was looked at: the device and inode
// number, which a rename keeps and a swap changes.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
    bool operator==(const FileIdentity& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

// What the name itself stands for (a link is itself, never followed);
// unknown when there is nothing at the name.
FileIdentity IdentityOf(const std::string& path);

// A job file of a folder that others write, opened once: never through a
// symbolic link, never waiting for a writer (a FIFO or a device opens without
// blocking and is then refused), and only a regular file with no second name
// (a hard link could give a job the content of a file its writer may not
// read). What is read of the job afterwards is read from this descriptor, or
// from a copy made from it where only the spooler can write.
class JobFile {
  public:
    JobFile() = default;
    ~JobFile();
    JobFile(const JobFile&) = delete;
    JobFile& operator=(const JobFile&) = delete;

    // Opens the file; false with the reason in `why` ("is a link", ...).
    bool Open(const std::string& path, std::string& why);
    // Why the last Open or CopyTo failed, as an errno value: ELOOP a link,
    // EINVAL no regular file, EMLINK a second name, EFBIG over the limit,
    // ENOENT nothing there, or the system's error; 0 after a success.
    int Error() const { return error_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    long long Size() const { return size_; }
    const FileIdentity& Identity() const { return identity_; }
    // Copies what the open file holds to a new file at `target` (created
    // anew with the mode 0600, never through a link). A file of more than
    // `mostBytes` is refused; false with the reason.
    bool CopyTo(const std::string& target, long long mostBytes, std::string& why);
    void Close();

  private:
    int fd_ = -1;
    int error_ = 0;
    long long size_ = 0;
    FileIdentity identity_;
};

// A folder of the spooler's own for the files of one job: made anew under a
// parent with the mode 0700, so nobody else can put or swap a file in it, and
// removed with everything in it when the object goes.
class PrivateFolder {
  public:
    static constexpr const char* kPrefix = "vimoprn-job-";

    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // False, with the reason, when the parent takes no new folder.
    bool Create(const std::string& parent, std::string& why);
    // The folder, ending in "/"; empty before Create.
    const std::string& Path() const { return path_; }
    void Remove();

    // Removes the job folders that a program that was killed left under the
    // parent; the number removed.
    static int RemoveLeftovers(const std::string& parent);

  private:
    std::string path_;
};
