/*
 * Checks the file helpers on a real temporary folder: what kind a path is and the errno when it
 * cannot be looked at, whether a file may be written, following symbolic links, and replacing a
 * file's content. ReplaceFileContent is checked to write through a link to its target, keep mode
 * and owner, leave no temporary file, and fall back to rewriting in place when the folder takes no
 * new file or a new file would change the owner. Some cases run in a child as an ordinary user or
 * skip unless the process is the superuser, and a small mounted file system provides a full disk.
 */
#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/file_replace.h"
#include "tests/fakes/other_user.h"
#include "tests/fakes/small_tmpfs.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder of the test's own, removed at its end.
class FileAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("vimo-access-" + std::to_string(rd()));
        fs::create_directories(dir);
        // The folder is 0755 so that a child running as an ordinary user can reach files inside
        // it.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        std::error_code ec;
        // Folders made unreadable by a test get owner rights back before remove_all; each entry is
        // changed before the iterator descends into it.
        for (const auto& p : fs::recursive_directory_iterator(
                 dir, fs::directory_options::skip_permission_denied, ec))
            fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir, fs::perms::owner_all, ec);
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
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        // 07777 keeps the permission and special bits and drops the file-type bits.
        return st.st_mode & 07777;
    }
    fs::path dir;
};

TEST_F(FileAccessTest, PathsThatCannotBeLookedAtAreAnswersNotAborts) {
    fs::create_symlink("loop-b", P("loop-a"));
    fs::create_symlink("loop-a", P("loop-b"));
    Write(P("file.txt"), "x");
    // A single name of 300 bytes is longer than a file name may be on common file systems, so the
    // lookup fails with ENAMETOOLONG.
    const std::string tooLong = P(std::string(300, 'n'));
    struct Case {
        std::string path;
        PathKind kind;
        int error;
    } cases[] = {
        {P("file.txt"), PathKind::File, 0},
        {dir.string(), PathKind::Folder, 0},
        {P("missing"), PathKind::Missing, ENOENT},
        {P("file.txt/below"), PathKind::Missing, ENOTDIR},
        {P("loop-a"), PathKind::Unknown, ELOOP},
        {P("loop-a/x.log"), PathKind::Unknown, ELOOP},
        {tooLong, PathKind::Unknown, ENAMETOOLONG},
        {"", PathKind::Missing, ENOENT},
    };
    for (const auto& c : cases) {
        // error starts at -1 so that each case proves KindOfPath writes it, 0 included.
        int error = -1;
        EXPECT_EQ(KindOfPath(c.path, &error), c.kind) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_FALSE(IsFile(P("loop-a")));
    EXPECT_FALSE(IsFolder(tooLong));
    EXPECT_FALSE(HasWriteBit(P("loop-a")));
}

TEST_F(FileAccessTest, AFolderThatMayNotBeSearchedIsUnknownToAnOrdinaryUser) {
    fs::create_directories(dir / "private/log");
    Write(P("private/log/vimoprn.log"), "x");
    fs::permissions(dir / "private", fs::perms::none);
    const std::string log = P("private/log/vimoprn.log");
    const int result = RunAsOrdinaryUser([&log] {
        int error = 0;
        const PathKind kind = KindOfPath(log, &error);
        // Each failed check sets its own bit, so a nonzero result tells which ones failed.
        return (kind == PathKind::Unknown ? 0 : 1) | (error == EACCES ? 0 : 2) |
               (MayOpenForWriting(log) ? 0 : 4);  // the opening itself reports
    });
    // RunAsOrdinaryUser gives -1 when no child process could run the check.
    ASSERT_NE(result, -1) << "no child process could run the check";
    EXPECT_EQ(result, 0);
}

TEST_F(FileAccessTest, ReadOnlyMeansNoWriteBitForEveryUser) {
    std::string file = P("a.txt");
    Write(file, "x");
    EXPECT_TRUE(HasWriteBit(file));
    EXPECT_TRUE(MayWriteFile(file));
    EXPECT_TRUE(MayOpenForWriting(file));
    // With only the owner's read bit left, writing is refused even though the owner could change
    // the mode back.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(MayWriteFile(file));
    EXPECT_FALSE(MayOpenForWriting(file));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // A folder without a write bit takes no new file.
    EXPECT_FALSE(MayWriteFile(P("new.txt")));
    EXPECT_FALSE(MayOpenForWriting(P("new.txt")));
    EXPECT_TRUE(MayOpenForWriting(file));  // written where it stands: the folder is not changed
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(MayWriteFile(P("new.txt")));
    EXPECT_TRUE(MayOpenForWriting(P("new.txt")));
    // A bare file name has "." as its parent folder.
    EXPECT_EQ(ParentFolder("c.txt"), ".");
}

TEST_F(FileAccessTest, FollowLinksFindsTheFileAtTheEndOfTheChain) {
    fs::create_directories(dir / "shared");
    Write(P("shared/solvanta.ini"), "x");
    fs::create_directories(dir / "links");
    // A relative link is read from the folder of the link, so "../shared" leads out of "links".
    fs::create_symlink("../shared/solvanta.ini", P("links/relative.ini"));
    fs::create_directories(dir / "etc");
    fs::create_symlink(P("links/relative.ini"), P("etc/solvanta.ini"));  // a link to a link
    fs::create_symlink("not-there.ini", P("dangling.ini"));
    fs::create_symlink("loop2", P("loop1"));
    fs::create_symlink("loop1", P("loop2"));
    int error = -1;
    // The result keeps the "links/.." steps of the chain, so it is normalised before comparing.
    EXPECT_EQ(fs::path(FollowLinks(P("etc/solvanta.ini"), error)).lexically_normal(),
              dir / "shared/solvanta.ini");
    EXPECT_EQ(error, 0);
    // A dangling link gives the path it names, joined to its folder, even though nothing is there.
    EXPECT_EQ(FollowLinks(P("dangling.ini"), error), P("not-there.ini"));
    EXPECT_EQ(FollowLinks(P("plain.ini"), error), P("plain.ini"));
    // A loop gives an empty path with ELOOP.
    EXPECT_EQ(FollowLinks(P("loop1"), error), "");
    EXPECT_EQ(error, ELOOP);
}

TEST_F(FileAccessTest, ReplacingAFileKeepsItsLinkAndModeAndLeavesNoTemporaryFile) {
    fs::create_directories(dir / "shared");
    const std::string target = P("shared/solvanta.ini");
    Write(target, "old");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, P("solvanta.ini"));
    // The path given is the link; the new content goes to its target and the link itself stays.
    FileReplacement r = ReplaceFileContent(P("solvanta.ini"), "new content");
    EXPECT_EQ(r.error, 0);
    EXPECT_FALSE(r.inPlace);
    EXPECT_EQ(r.target, target);
    EXPECT_TRUE(fs::is_symlink(P("solvanta.ini")));
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(Mode(target), 0640u);
    // One entry in the target's folder shows no temporary file was left beside the file.
    int entries = 0;
    for (auto it = fs::directory_iterator(dir / "shared"); it != fs::directory_iterator(); ++it)
        ++entries;
    EXPECT_EQ(entries, 1);

    // A new file gets the usual permissions of the process.
    r = ReplaceFileContent(P("fresh.ini"), "x");
    EXPECT_EQ(r.error, 0);
    // umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Mode(P("fresh.ini")), 0666u & ~mask);
}

TEST_F(FileAccessTest, AFileWithoutAWriteBitIsNeverWrittenAlsoForTheSuperuser) {
    const std::string file = P("solvanta.ini");
    Write(file, "operator's");
    ::chmod(file.c_str(), 0444);
    // No write bit means EACCES even when the process could write anyway, and content and mode
    // stay as they were.
    const FileReplacement r = ReplaceFileContent(file, "program's");
    EXPECT_EQ(r.error, EACCES);
    EXPECT_EQ(Read(file), "operator's");
    EXPECT_EQ(Mode(file), 0444u);
}

TEST_F(FileAccessTest, AFolderThatTakesNoNewFileGetsTheFileRewrittenInPlace) {
    fs::create_directories(dir / "etc");
    const std::string file = P("etc/solvanta.ini");
    Write(file, "a longer old content than the new one");
    ::chmod(P("etc").c_str(), 0555);
    FileReplacement r = ReplaceFileContent(file, "short");
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(r.inPlace);
    EXPECT_EQ(Read(file), "short");
    r = ReplaceFileContent(P("etc/new.ini"), "x");  // no place for a new file at all
    EXPECT_EQ(r.error, EACCES);
    EXPECT_FALSE(fs::exists(P("etc/new.ini")));
}

TEST_F(FileAccessTest, TheSuperuserKeepsTheFilesOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another owner";
    const std::string file = P("solvanta.ini");
    Write(file, "old");
    // The file is given to a uid and gid other than the superuser's, so keeping them must be done
    // on purpose.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(ReplaceFileContent(file, "new").error, 0);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(Read(file), "new");
}

TEST_F(FileAccessTest, AnOrdinaryUserWhoCannotKeepTheOwnerRewritesInPlace) {
    // A shared file of another user that this user may write, in a folder
    // that it may write too: a new file would become this user's.
    fs::create_directories(dir / "shared");
    const std::string file = P("shared/solvanta.ini");
    Write(file, "old");
    ::chmod(P("shared").c_str(), 0777);
    ::chmod(file.c_str(), 0666);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user, which only the superuser can make";
    const int result = RunAsOrdinaryUser([&file] {
        const FileReplacement r = ReplaceFileContent(file, "new");
        return (r.error == 0 ? 0 : 1) | (r.inPlace ? 0 : 2);
    });
    ASSERT_NE(result, -1);
    EXPECT_EQ(result, 0);
    struct stat st {};
    ::stat(file.c_str(), &st);
    // The file was made by the superuser and is still uid 0 after an ordinary user rewrote it.
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(Read(file), "new");
}

TEST_F(FileAccessTest, AFullFileSystemLeavesTheFileAsItWas) {
    SmallTmpfs disk(dir / "disk", "64k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string file = (disk.Folder() / "solvanta.ini").string();
    Write(file, "[STANDARD]\r\nLogToFile=1\r\n");
    // FillUp takes the rest of the small disk, so the bigger content has no room.
    FillUp(disk.Folder());
    const std::string bigger(20000, 'k');
    FileReplacement r = ReplaceFileContent(file, bigger);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(Read(file), "[STANDARD]\r\nLogToFile=1\r\n");
    int entries = 0;
    for (auto it = fs::directory_iterator(disk.Folder()); it != fs::directory_iterator(); ++it)
        ++entries;
    // Two entries: the original file and the filler, with no temporary file left behind.
    EXPECT_EQ(entries, 2);  // the file and the filler: no temporary file stays

    // Rewritten in place, the space is claimed before the old content goes.
    ::chmod(disk.Folder().c_str(), 0555);
    r = ReplaceFileContent(file, bigger);
    EXPECT_EQ(r.error, ENOSPC);
    // The old content is still there after the in-place attempt fails.
    EXPECT_EQ(Read(file), "[STANDARD]\r\nLogToFile=1\r\n");
    ::chmod(disk.Folder().c_str(), 0777);
}

}  // namespace
