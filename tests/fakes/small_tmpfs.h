#pragma once
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// A small file system of a test's own, mounted on a folder of that test, to
// make a full disk. Mounting needs the rights to mount (CI runs as root); a
// test that gets no mount says so on its output (`why`) and skips its case.
class SmallTmpfs {
  public:
    SmallTmpfs(const std::filesystem::path& folder, const std::string& size) : folder_(folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        const std::string options = "size=" + size + ",mode=0777";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = "a small tmpfs could not be mounted on " + folder_.string() + " (" +
                   std::strerror(errno) + "): the full-disk case is not run";
    }
    ~SmallTmpfs() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};

// Fills the file system that holds the folder until it takes no more bytes.
inline void FillUp(const std::filesystem::path& folder) {
    std::FILE* f = std::fopen((folder / "filler").c_str(), "wb");
    if (!f)
        return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    while (std::fwrite(block, 1, 1, f) == 1) {
    }
    std::fclose(f);
}
