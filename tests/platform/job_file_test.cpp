// A job file of a folder that others write is opened once, and what is read
// of it afterwards is what was opened, whatever stands at its name later.
#include "platform/job_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/output_file.h"

namespace fs = std::filesystem;

namespace {

class JobFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("vimo-jobfile-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(JobFileTest, WhatIsCopiedIsWhatWasOpenedWhateverStandsAtTheNameLater) {
    Write(P("job.pdf"), "the writer's drawing");
    Write(P("secret"), "only the spooler may read this");
    JobFile file;
    std::string why;
    ASSERT_TRUE(file.Open(P("job.pdf"), why)) << why;
    EXPECT_EQ(file.Size(), 20);
    EXPECT_TRUE(file.Identity() == IdentityOf(P("job.pdf")));
    // The name is swapped for a link to another file after the opening.
    fs::rename(P("job.pdf"), P("kept.pdf"));
    fs::create_symlink(P("secret"), P("job.pdf"));
    EXPECT_FALSE(file.Identity() == IdentityOf(P("job.pdf")));
    ASSERT_TRUE(file.CopyTo(P("copy"), 1024, why)) << why;
    EXPECT_EQ(Read(P("copy")), "the writer's drawing");
    struct stat st {};
    ASSERT_EQ(::stat(P("copy").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A copy never lands on a name that is taken, nor through a link there.
    fs::create_symlink(P("secret"), P("planted"));
    EXPECT_FALSE(file.CopyTo(P("planted"), 1024, why));
    EXPECT_FALSE(file.CopyTo(P("copy"), 1024, why));
    EXPECT_EQ(Read(P("secret")), "only the spooler may read this");
}

struct RefusedCase {
    std::string what;
    std::function<void(const std::string&)> make;
    std::string reason;
};

TEST_F(JobFileTest, LinksFifosAndSecondNamesAreRefusedWithoutWaiting) {
    Write(P("secret"), "only the spooler may read this");
    const std::vector<RefusedCase> cases = {
        {"link", [&](const std::string& at) { fs::create_symlink(P("secret"), at); }, "a link"},
        // A FIFO that no writer ever opens: an opening that waited would hang here.
        {"fifo", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); },
         "no regular file"},
        {"folder", [](const std::string& at) { fs::create_directory(at); }, "no regular file"},
        {"hard link", [&](const std::string& at) { fs::create_hard_link(P("secret"), at); },
         "another name"},
        {"missing", [](const std::string&) {}, "cannot read it"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = P("job" + std::to_string(n++) + ".jpg");
        c.make(path);
        JobFile file;
        std::string why;
        EXPECT_FALSE(file.Open(path, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_FALSE(file.IsOpen()) << c.what;
    }
}

TEST_F(JobFileTest, AFileLargerThanTheLimitIsNotCopied) {
    Write(P("big.pdf"), std::string(3000, 'x'));
    JobFile file;
    std::string why;
    ASSERT_TRUE(file.Open(P("big.pdf"), why));
    EXPECT_FALSE(file.CopyTo(P("copy"), 2999, why));
    EXPECT_NE(why.find("larger than"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(P("copy")));
    // Grown after it was opened: the limit counts what is read, not what was seen.
    Write(P("grows.pdf"), "small");
    ASSERT_TRUE(file.Open(P("grows.pdf"), why));
    Write(P("grows.pdf"), std::string(5000, 'y'));
    EXPECT_FALSE(file.CopyTo(P("copy"), 2999, why));
    EXPECT_FALSE(fs::exists(P("copy")));
}

TEST_F(JobFileTest, AJobFolderIsPrivateAndGoesWithItsObjectOrAtTheNextStart) {
    std::string kept;
    {
        PrivateFolder folder;
        std::string why;
        ASSERT_TRUE(folder.Create(dir.string(), why)) << why;
        kept = folder.Path();
        EXPECT_EQ(kept.back(), '/');
        struct stat st {};
        ASSERT_EQ(::stat(kept.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        Write(kept + "job.pdf", "x");
    }
    EXPECT_FALSE(fs::exists(kept));

    // Left by a program that was killed: removed at the next start; nothing
    // else of the folder is touched, nor what a link there points to.
    fs::create_directories(dir / "vimoprn-job-a1b2c3" / "inner");
    fs::create_directories(dir / "other");
    Write(P("other/file"), "kept");
    fs::create_symlink(dir / "other", dir / "vimoprn-job-zzzzzz");
    fs::create_directories(dir / "vimoprn-job-longer-name");
    EXPECT_EQ(PrivateFolder::RemoveLeftovers(dir.string()), 1);
    EXPECT_FALSE(fs::exists(dir / "vimoprn-job-a1b2c3"));
    EXPECT_EQ(Read(P("other/file")), "kept");
    EXPECT_TRUE(fs::is_symlink(dir / "vimoprn-job-zzzzzz"));
    EXPECT_TRUE(fs::exists(dir / "vimoprn-job-longer-name"));
}

TEST_F(JobFileTest, FilesLeftHalfWrittenByAKillAreRemovedAndNothingElse) {
    std::string why;
    {
        OutputFile left;
        ASSERT_TRUE(left.Create(dir.string(), "plan.pdf", 0644, why)) << why;
        ::write(left.Descriptor(), "%PDF-1.4 half", 13);
        // A kill: the object never ends, its file stays behind.
        const std::string path = left.TempPath();
        std::error_code ec;
        fs::copy_file(path, path + ".kept", ec);
        left.Discard();
        fs::rename(path + ".kept", path);
    }
    Write(P("plan.pdf"), "a finished sheet");
    Write(P(".notes.part"), "someone else's");
    Write(P(".a.1234567.part"), "too short a random part");
    fs::create_symlink(P("plan.pdf"), P(".b.abcdefgh.part"));
    EXPECT_EQ(OutputFile::RemoveLeftovers(dir.string()), 1);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".a.1234567.part", ".b.abcdefgh.part", ".notes.part",
                                               "plan.pdf"}));
}

}  // namespace
