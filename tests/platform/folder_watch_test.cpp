// The folder watch on a real temporary folder: what writers do is reported in
// the order it happened; a folder that goes is said once; lost events are said.
#include "platform/folder_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/fakes/small_tmpfs.h"

namespace fs = std::filesystem;

namespace {

class FolderWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("vimo-watch-" + std::to_string(rd()));
        folder = root / "spool";
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }
    // The events as "change name" texts, in order.
    static std::vector<std::string> Said(const FolderEvents& read) {
        static const char* const kWords[] = {"moved-in", "created",    "written",
                                             "closed",   "attributes", "removed"};
        std::vector<std::string> said;
        for (const FolderEvent& event : read.events)
            said.push_back(std::string(kWords[static_cast<int>(event.change)]) + " " + event.name);
        return said;
    }
    static std::vector<std::string> V(std::initializer_list<const char*> texts) {
        return {texts.begin(), texts.end()};
    }
    fs::path root, folder;
};

TEST_F(FolderWatchTest, WhatWritersDoIsSaidInTheOrderItHappened) {
    FolderWatch watch;
    ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching) << watch.Why();
    ASSERT_GE(watch.Descriptor(), 0);
    EXPECT_TRUE(watch.Read().events.empty()) << "nothing happened yet";

    // Written beside the folder and renamed in: one move, nothing of the writing.
    Write(root / "a.pcf", "PIPE\r\n");
    fs::rename(root / "a.pcf", folder / "a.pcf");
    EXPECT_EQ(Said(watch.Read()), V({"moved-in a.pcf"}));

    // Written in place in two pieces, closed between them.
    Write(folder / "b.pcf", "PIPE\r\n");
    Write(folder / "b.pcf", "ELBOW\r\n");
    EXPECT_EQ(Said(watch.Read()), V({"created b.pcf", "written b.pcf", "closed b.pcf",
                                     "written b.pcf", "closed b.pcf"}));

    // A time stamp set, a rename within the folder, a removal, a rename away.
    ::utimensat(AT_FDCWD, (folder / "a.pcf").c_str(), nullptr, 0);
    fs::rename(folder / "a.pcf", folder / "c.pcf");
    fs::remove(folder / "b.pcf");
    fs::rename(folder / "c.pcf", root / "c.pcf");
    EXPECT_EQ(Said(watch.Read()), V({"attributes a.pcf", "removed a.pcf", "moved-in c.pcf",
                                     "removed b.pcf", "removed c.pcf"}));

    // Hidden names are said like any other: what they mean is not the watch's business.
    Write(folder / ".a.pcf.claim-x-1", "");
    ASSERT_FALSE(Said(watch.Read()).empty());
}

TEST_F(FolderWatchTest, ReadingAndSubfoldersAreNotSaid) {
    Write(folder / "a.pcf", "PIPE\r\n");
    FolderWatch watch;
    ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching);
    std::ifstream in(folder / "a.pcf");
    std::string line;
    std::getline(in, line);
    in.close();
    fs::create_directories(folder / "sub");
    Write(folder / "sub" / "b.pcf", "x");
    fs::remove_all(folder / "sub");
    EXPECT_TRUE(watch.Read().events.empty());
}

TEST_F(FolderWatchTest, AFolderRemovedAndMadeAgainIsSaidAndCanBeWatchedAgain) {
    FolderWatch watch;
    ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching);
    const int descriptor = watch.Descriptor();
    EXPECT_TRUE(watch.StillWatches(folder.string()));

    fs::remove_all(folder);
    FolderEvents read = watch.Read();
    EXPECT_TRUE(read.folderGone);
    EXPECT_FALSE(watch.Watching());
    EXPECT_FALSE(watch.StillWatches(folder.string()));

    fs::create_directories(folder);
    EXPECT_FALSE(watch.StillWatches(folder.string())) << "a new folder is another folder";
    ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching);
    EXPECT_EQ(watch.Descriptor(), descriptor) << "the event loop keeps waiting on one descriptor";
    Write(folder / "a.pdf", "%PDF");
    read = watch.Read();
    EXPECT_FALSE(read.folderGone) << "the old watch's last word is not the new one's";
    EXPECT_EQ(Said(read), V({"created a.pdf", "written a.pdf", "closed a.pdf"}));

    // Renamed away: the name no longer leads to the folder watched.
    fs::rename(folder, root / "old");
    EXPECT_TRUE(watch.Read().folderGone);
    fs::create_directories(folder);
    EXPECT_FALSE(watch.StillWatches(folder.string()));
}

TEST_F(FolderWatchTest, AFileSystemMountedOverOrUnmountedIsAnotherFolder) {
    FolderWatch watch;
    ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching);
    {
        SmallTmpfs over(folder, "1m");
        if (!over.Mounted())
            GTEST_SKIP() << over.Why();
        EXPECT_FALSE(watch.StillWatches(folder.string())) << "mounted over";
        ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching);
        EXPECT_TRUE(watch.StillWatches(folder.string()));
    }
    // The watched file system went away with its folder.
    EXPECT_TRUE(watch.Read().folderGone);
    EXPECT_FALSE(watch.StillWatches(folder.string()));
}

TEST_F(FolderWatchTest, LostEventsAreSaid) {
    FolderWatch watch;
    ASSERT_EQ(watch.Watch(folder.string()), FolderWatch::Outcome::Watching);
    Write(folder / "a.pcf", "x");
    Write(folder / "b.pcf", "x");
    watch.Read();
    // Events that differ from the one before are queued one by one; more of
    // them than the kernel keeps (16384 by default) overflow the queue.
    int limit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit > 200000)
        GTEST_SKIP() << "the kernel keeps " << limit << " events; too many to provoke a loss";
    const std::string a = (folder / "a.pcf").string(), b = (folder / "b.pcf").string();
    for (int i = 0; i <= limit; ++i) ::utimensat(AT_FDCWD, (i % 2 ? a : b).c_str(), nullptr, 0);
    const FolderEvents read = watch.Read();
    EXPECT_TRUE(read.overflow);
    EXPECT_FALSE(read.folderGone);
    EXPECT_TRUE(watch.Watching()) << "the watch itself goes on";
}

TEST_F(FolderWatchTest, WhatCannotBeWatchedSaysWhy) {
    FolderWatch watch;
    EXPECT_EQ(watch.Watch((root / "missing").string()), FolderWatch::Outcome::Failed);
    EXPECT_NE(watch.Why().find("No such file"), std::string::npos) << watch.Why();
    Write(root / "file", "x");
    EXPECT_EQ(watch.Watch((root / "file").string()), FolderWatch::Outcome::Failed);
    EXPECT_FALSE(watch.Watching());
    EXPECT_TRUE(watch.Read().events.empty());
}

TEST(NetworkFileSystemTest, SharedFileSystemsAreToldByTheirType) {
    struct Case {
        unsigned long type;
        const char* name;
    };
    const Case cases[] = {
        {0x6969, "nfs"},
        {0xFF534D42, "cifs"},
        {0xFE534D42, "smb2"},
        {0x517B, "smb"},
        {0x65735546, "fuse"},
        {0x01021997, "9p"},
        {0xEF53, ""},                    // ext4
        {0x01021994, ""},                // tmpfs
        {0x58465342, ""},                // xfs
        {0x9123683E, ""},                // btrfs
        {0xFFFFFFFFFF534D42ul, "cifs"},  // a sign-extended type from a 32-bit field
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkFileSystemName(c.type), c.name) << std::hex << c.type;
}

}  // namespace
