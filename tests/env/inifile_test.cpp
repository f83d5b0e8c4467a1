/*
 * Checks IniFile: how it reads sections and keys, how it parses integers and flags, and how
 * UpdateFile writes changes back. A file is read when the object is made. Writes change only that
 * view in memory, and UpdateFile writes just the keys whose values differ. Lines written by hand,
 * line-end style, duplicate keys, edits made on disk meanwhile, symlinks and read-only or
 * unreadable files are all kept as they are.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "env/qv_reg_ini.h"
#include "tests/fakes/other_user.h"
#include "tests/fakes/test_program.h"

namespace {

class IniFileTest : public ::testing::Test {
  protected:
    TestProgram t;
    std::string path = (t.work / "solvanta.ini").string();
};

// Section and key names match whatever their case, and a missing key gives the default.
TEST_F(IniFileTest, SectionsAndKeysCompareWithoutCase) {
    TestProgram::WriteFile(
        path, "[Standard]\r\nLogToFile=1\r\n[PRINTSERVER]\r\nSpool_Queue=/srv/spool/\r\n");
    IniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("STANDARD", "logtofile", false));
    EXPECT_EQ(ini.ReadString("printserver", "SPOOL_QUEUE", ""), "/srv/spool/");
    EXPECT_EQ(ini.ReadString("PRINTSERVER", "missing", "dflt"), "dflt");
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    // Parsing in one table: plain, $-prefixed and 0x-prefixed values, e.g. "$1F" gives 31 and
    // "0x10" gives 16. Text such as "abc" or "true" gives the default 7. ReadBool is true only for
    // non-zero numbers.
    TestProgram::WriteFile(path, "[S]\na=12\nb=$1F\nc=0x10\nd=abc\ne=-3\nf=0\ng=2\nh=true\n");
    IniFile ini(path);
    struct Case {
        const char* key;
        int integer;
        bool boolean;
    } cases[] = {{"a", 12, true}, {"b", 31, true}, {"c", 16, true},
                 {"d", 7, false}, {"e", -3, true}, {"f", 0, false},
                 {"g", 2, true},  {"h", 7, false}, {"none", 7, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.integer) << c.key;
        EXPECT_EQ(ini.ReadBool("S", c.key, false), c.boolean) << c.key;
    }
}

// A new file gets sections in the order they were first written, CRLF line ends and a blank line
// after each section. A later write in other case replaces the value but keeps the first spelling
// of the key. The non-ASCII letters are stored as single bytes and read back as the same text.
TEST_F(IniFileTest, WritesBackWhatWasWrittenInWindows1252) {
    IniFile ini(path);
    ini.WriteBool("STANDARD", "LogToFile", true);
    ini.WriteInteger("PRINTSERVER", "Spool_Timer", 10);
    ini.WriteString("STANDARD", "Firma_Navn", "Rør og Bøy AS");
    ini.WriteString("standard", "logtofile", "0");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TestProgram::ReadFile(path),
              "[STANDARD]\r\nLogToFile=0\r\nFirma_Navn=R\xF8r og B\xF8y AS\r\n\r\n"
              "[PRINTSERVER]\r\nSpool_Timer=10\r\n\r\n");
    IniFile again(path);
    EXPECT_EQ(again.ReadString("STANDARD", "Firma_Navn", ""), "Rør og Bøy AS");
}

// Reading a file that does not exist gives defaults. Writing it where its folder is missing fails,
// and LastWrite keeps ENOENT.
TEST_F(IniFileTest, AMissingFileGivesDefaultsAndAnUnwritablePlaceFails) {
    IniFile ini((t.work / "none/solvanta.ini").string());
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
    ini.WriteInteger("S", "k", 6);
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.LastWrite().error, ENOENT);
}

// Writing through a symlink updates the target, which LastWrite reports, and the link stays a
// link. Once the target is read-only, UpdateFile fails and the stored value is unchanged.
TEST_F(IniFileTest, ALinkedFileIsWrittenThroughItsLinkAndAReadOnlyOneNotAtAll) {
    const std::string shared = (t.root / "shared.ini").string();
    TestProgram::WriteFile(shared, "[STANDARD]\r\n");
    std::filesystem::create_symlink(shared, path);
    IniFile ini(path);
    ini.WriteString("INI_SELF", "MODIFIED_USER", "KARI");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ini.LastWrite().target, shared);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(IniFile(shared).ReadString("INI_SELF", "MODIFIED_USER", ""), "KARI");

    ::chmod(shared.c_str(), 0444);
    ini.WriteString("INI_SELF", "MODIFIED_USER", "OLA");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(IniFile(shared).ReadString("INI_SELF", "MODIFIED_USER", ""), "KARI");
}

// Mode 0222 and an open working folder let an ordinary user write or replace the file but not read
// it, so an update by that user must fail and leave the contents.
TEST_F(IniFileTest, AFileThatCouldNotBeReadIsNeverWrittenOver) {
    // Write-only for everybody: an ordinary user may write it but not read it.
    TestProgram::WriteFile(path, "[STANDARD]\r\nFirma_Navn=Verft AS\r\n");
    ::chmod(path.c_str(), 0222);
    ::chmod(t.work.c_str(), 0777);
    const std::string file = path;
    // RunAsOrdinaryUser gives -1 when no child could run, and otherwise the lambda's result: 1 if
    // UpdateFile succeeded and 0 if it failed.
    const int result = RunAsOrdinaryUser([&file] {
        IniFile ini(file);
        ini.WriteString("INI_SELF", "MODIFIED_USER", "NOBODY");
        return ini.UpdateFile() ? 1 : 0;
    });
    ::chmod(t.work.c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    ASSERT_NE(result, -1) << "no child process could run the check";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TestProgram::ReadFile(path), "[STANDARD]\r\nFirma_Navn=Verft AS\r\n");
}

// The administrator's file as written by hand: comments, blank lines, a key
// the program does not know, LF line ends, a key twice.
const char* const kHandWritten =
    "; solvanta.ini for the print room\n"
    "\n"
    "[PRINTSERVER]\n"
    "; the shop's big printer\n"
    "Spool_Printer = Shop\n"
    "Local_Note=ask Kari\n"
    "Spool_Timer=10\n"
    "Spool_Timer=99\n"
    "\n"
    "; end of the spooler's part\n"
    "[STANDARD]\n"
    "LogToFile=1\n";

// Only the first Spool_Timer is read and rewritten. A value equal to what is stored, even one
// written with spaces around "=", is no change. A new key goes after its section's last key line
// and before the blank line, a new section goes at the end with the file's LF line ends, and a
// successful write clears Changed.
TEST_F(IniFileTest, TheAdministratorsLinesStayAndOnlyChangedKeysAreWritten) {
    TestProgram::WriteFile(path, kHandWritten);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("PRINTSERVER", "Spool_Timer", 0), 10);  // the first one counts
    ini.WriteInteger("PRINTSERVER", "Spool_Timer", 5);
    ini.WriteString("PRINTSERVER", "Spool_Printer", "Shop");  // as it is: no change
    ini.WriteString("PRINTSERVER", "Retry_Interval", "30");
    ini.WriteString("INI_SELF", "MODIFIED_USER", "KARI");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TestProgram::ReadFile(path),
              "; solvanta.ini for the print room\n"
              "\n"
              "[PRINTSERVER]\n"
              "; the shop's big printer\n"
              "Spool_Printer = Shop\n"
              "Local_Note=ask Kari\n"
              "Spool_Timer=5\n"
              "Spool_Timer=99\n"
              "Retry_Interval=30\n"
              "\n"
              "; end of the spooler's part\n"
              "[STANDARD]\n"
              "LogToFile=1\n"
              "\n"
              "[INI_SELF]\n"
              "MODIFIED_USER=KARI\n"
              "\n");
    EXPECT_FALSE(ini.Changed());
}

// The change time is moved back an hour, so a needless rewrite would show. Writes equal to what
// was read, including a true flag over "1", are no change, and UpdateFile still returns true.
TEST_F(IniFileTest, NothingIsWrittenWhenNothingChanged) {
    TestProgram::WriteFile(path, kHandWritten);
    const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);
    IniFile ini(path);
    ini.WriteString("PRINTSERVER", "Spool_Printer", "Shop");
    ini.WriteInteger("PRINTSERVER", "Spool_Timer", 10);
    ini.WriteBool("standard", "logtofile", true);
    EXPECT_FALSE(ini.Changed());
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
    EXPECT_EQ(TestProgram::ReadFile(path), kHandWritten);
}

// UpdateFile merges its own changed keys into the file as it is now on disk, so the other edits
// survive.
TEST_F(IniFileTest, AnEditMadeOnDiskMeanwhileSurvivesTheWrite) {
    TestProgram::WriteFile(path, kHandWritten);
    IniFile ini(path);
    ini.WriteInteger("PRINTSERVER", "Spool_Timer", 3);
    // The administrator names another printer and adds a comment while the
    // program runs.
    std::string edited = kHandWritten;
    // Replaces 20 characters, the length of "Spool_Printer = Shop".
    edited.replace(edited.find("Spool_Printer = Shop"), 20, "Spool_Printer=Office");
    edited += "; moved to the office\n";
    TestProgram::WriteFile(path, edited);
    ASSERT_TRUE(ini.UpdateFile());
    // The program's own view is unchanged, and a later write of what it read
    // then is no change either.
    ini.WriteString("PRINTSERVER", "Spool_Printer", "Shop");
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(path);
    EXPECT_EQ(again.ReadString("PRINTSERVER", "Spool_Printer", ""), "Office");
    EXPECT_EQ(again.ReadInteger("PRINTSERVER", "Spool_Timer", 0), 3);
    EXPECT_NE(TestProgram::ReadFile(path).find("; moved to the office\n"), std::string::npos);
}

}  // namespace
