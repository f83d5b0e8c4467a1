/*
 * Exercises QvReg inside a TestProgram whose fake host supplies the logon name, domains and
 * interface addresses. The checks cover how the user name is chosen and how the Ini* helpers act
 * on the current section. They also cover switching between the main and per-user ini files,
 * rewriting an ini whose folder refuses new files, the IP address lookup, and the login log line.
 * Each test builds its own program, so no registry state carries over between them.
 */
#include "env/qv_reg.h"

#include <gtest/gtest.h>

#include "tests/fakes/test_program.h"

namespace {

// Each case gets a fresh TestProgram so one override cannot leak into the next. An empty override
// falls back to the logon name, and when both are empty the fixed fallback name is expected.
TEST(UserName, OverrideOrLogonNameInUpperCaseElseBRUKER) {
    struct Case {
        const char* override_;
        const char* logon;
        const char* expected;
    } cases[] = {{"anne", "operator", "ANNE"}, {"", "operator", "OPERATOR"}, {"", "", "BRUKER"}};
    for (const auto& c : cases) {
        TestProgram t;
        t.host.logonUser = c.logon;
        t.p().reg.UserOverride = c.override_;
        EXPECT_EQ(t.p().reg.UserName(), c.expected);
    }
}

TEST(CurrentSection, HelpersWorkOnTheCurrentSectionAndResetToSTANDARD) {
    TestProgram t;
    QvReg& reg = t.p().reg;
    reg.SetIniSection("PRINTSERVER");
    // The helpers write to whichever section was set last, so the value lands under PRINTSERVER,
    // as the explicit two-argument read below confirms.
    reg.IniWriteInteger("Spool_Timer", 5);
    reg.IniWriteBool("StopOnError", true);
    EXPECT_EQ(reg.Ini().ReadInteger("PRINTSERVER", "Spool_Timer", 0), 5);
    EXPECT_TRUE(reg.IniReadBool("StopOnError"));
    // After the reset the same key is looked up in STANDARD, where it was never written, so the
    // defaults 0 and empty come back.
    reg.ResetIniSection();
    EXPECT_EQ(reg.CurrentSection, "STANDARD");
    EXPECT_EQ(reg.IniReadInteger("Spool_Timer"), 0);
    EXPECT_EQ(reg.IniReadString("Spool_Timer"), "");
}

TEST(CurrentSection, UserFileSwitchWritesBothFilesAndComesBack) {
    TestProgram t;
    QvReg& reg = t.p().reg;
    reg.IniFolder = t.work.string() + "/";
    reg.IniPath = reg.IniFolder + "solvanta.ini";
    reg.OpenIni(reg.IniPath);
    reg.Ini().WriteString("STANDARD", "LogToFile", "1");
    // The user file is named from the logon name in upper case inside IniFolder, and writes after
    // the switch go there rather than into the main file.
    reg.OpenUserIni();
    EXPECT_EQ(reg.Ini().FileName(), reg.IniFolder + "OPERATOR.INI");
    reg.Ini().WriteInteger("VINDU-X", "Left", 3);
    reg.OpenMainIni();
    EXPECT_TRUE(reg.Ini().ReadBool("STANDARD", "LogToFile", false));
    // The main file's earlier value must still be readable after switching back, and the user
    // file's value must be on disk when opened separately.
    EXPECT_EQ(IniFile(reg.IniFolder + "OPERATOR.INI").ReadInteger("VINDU-X", "Left", 0), 3);
}

TEST(CurrentSection, AFileInAFolderThatTakesNoNewFileIsRewrittenInPlaceAndNamedOnce) {
    TestProgram t;
    QvReg& reg = t.p().reg;
    t.p().textfil.LogActive = true;
    std::filesystem::create_directories(t.work / "etc");
    reg.IniFolder = (t.work / "etc").string() + "/";
    reg.IniPath = reg.IniFolder + "solvanta.ini";
    TestProgram::WriteFile(reg.IniPath, "[STANDARD]\r\n");
    reg.OpenIni(reg.IniPath);
    // Owner read and execute without write means the folder takes no new file, so the ini cannot
    // be replaced and has to be rewritten in place.
    std::filesystem::permissions(
        t.work / "etc", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Two lookups each store a folder entry, yet exactly one hint is expected, so the in-place
    // notice is logged once rather than once per write.
    reg.solvantapath("xml");
    reg.solvantapath("tmp");
    std::filesystem::permissions(t.work / "etc", std::filesystem::perms::owner_all);
    IniFile onDisk(reg.IniPath);
    EXPECT_EQ(onDisk.ReadString("FOLDERS", "tmp_folder", ""),
              t.appdata.string() + "/Solvanta/tmp/");
    int hints = 0;
    for (const auto& line : t.p().textfil.LogList)
        hints += line == "2026-12-10 12:00:00 HINT: " + reg.IniPath + " rewritten in place";
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(t.p().textfil.HintCount, 1);
}

TEST(HostInfo, IpAddressOverrideAndInterfaceSearch) {
    TestProgram t;
    QvReg& reg = t.p().reg;
    // The unspecified address comes first, so the search has to pass it to reach a real one.
    t.host.addresses = {"0.0.0.0", "10.1.2.3"};
    EXPECT_EQ(reg.IpAddress(), "");  // no domain: no search
    t.host.dhcpDomain = "yard.local";
    EXPECT_EQ(reg.DomainName(), "yard.local");
    EXPECT_EQ(reg.IpAddress(), "10.1.2.3");
    t.host.addresses = {"0.0.0.0"};
    // When only the unspecified address exists, it is returned rather than an empty string.
    EXPECT_EQ(reg.IpAddress(), "0.0.0.0");
    // An override is returned as it stands, with no check that it is an address.
    reg.IpOverride = "not-an-address";
    EXPECT_EQ(reg.IpAddress(), "not-an-address");
}

TEST(HostInfo, LoginLineWithNoDomainEndsInIP) {
    TestProgram t;
    t.p().textfil.LogActive = true;
    // With no domain the IP lookup yields an empty string, so the line ends right after the IP
    // label.
    t.p().reg.LogLogin();
    ASSERT_EQ(t.p().textfil.LogList.size(), 1u);
    EXPECT_EQ(t.p().textfil.LogList[0],
              "2026-12-10 12:00:00 LOGIN: operator  node: PIPESHOP1. IP:");
}

}  // namespace
