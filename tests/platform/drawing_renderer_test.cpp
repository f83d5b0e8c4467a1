// CAD drawings made into PDF before printing: the DXF check, the operator's
// DWG converter and the rules every renderer run keeps to.
#include "platform/drawing_renderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vimo-render-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why pattern.data() is passed and pattern
        // then read back.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The work folder lies inside the test's folder, so whatever Render leaves there goes with
        // TearDown.
        how.workFolder = root + "/tmp/";
        how.timeoutSeconds = 20;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = root + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A small program of the test's own; it writes its arguments, one a line, to "args".
    std::string Script(const std::string& name, const std::string& body) {
        // printf '%s\n' "$@" writes each argument on its own line, so Args() shows how the program
        // line was split into words.
        const std::string path =
            Write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + root + "/args'\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string Args() {
        std::ifstream in(root + "/args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root;
    DrawingRendering how;
};

// A drawing passes when, after optional 999 comment pairs, group code 0 with SECTION is followed
// by group code 2; line ends may be CRLF or LF and codes may carry leading blanks.
TEST_F(RendererTest, WhatLooksLikeADxfFile) {
    // The binary case is built with an explicit length of 22 so that its embedded NUL byte is
    // kept.
    const std::pair<std::string, bool> cases[] = {
        {"  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n", true},
        {"0\nSECTION\n2\nENTITIES\n0\nLINE\n", true},
        {"999\ndxflib 2.0.4.8\n999\nsecond comment\n  0\nSECTION\n  2\nHEADER\n", true},
        {"\xEF\xBB\xBF  0\nSECTION\n  2\nHEADER\n", true},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "binary groups", true},
        {"", false},
        {"A list of parts, not a drawing\nSECTION\n", false},
        {"  0\nLINE\n  8\n0\n", false},
        {"999\nonly a comment\n", false},
        {"  0\nSECTION\n  8\nHEADER\n", false},
        {"%PDF-1.4\n1 0 obj\n", false},
        {"SECTION\n0\n", false},
    };
    int n = 0;
    for (const auto& [bytes, expected] : cases) {
        const std::string path = Write("case" + std::to_string(n++) + ".dxf", bytes);
        EXPECT_EQ(LooksLikeDxf(path), expected) << bytes.substr(0, 40);
    }
    // A file that cannot be opened is not a DXF.
    EXPECT_FALSE(LooksLikeDxf(root + "/missing.dxf"));
}

TEST_F(RendererTest, AFileThatIsNotADxfNeverStartsTheRenderer) {
    how.dxfRenderer = Script("renderer.sh", "exit 0");
    const std::string drawing = Write("Pump room.dxf", "Not a drawing at all\n");
    RenderedPdf pdf;
    std::string why;
    EXPECT_FALSE(pdf.Render("dxf", drawing, how, why));
    EXPECT_EQ(why, "not a DXF drawing");
    // The script writes the args file as soon as it starts, so its absence shows the renderer
    // never ran.
    EXPECT_FALSE(fs::exists(root + "/args")) << "the renderer was started";
    EXPECT_TRUE(pdf.Path().empty());
}

TEST_F(RendererTest, TheDwgConverterGetsItsWordsWithThePathsFilledIn) {
    // printf needs %% for a literal percent sign; $2 is the {out} path filled in by Render.
    const std::string converter = Script("dwg tools/conv.sh", "printf '%%PDF-1.4\\n' > \"$2\"");
    const std::string drawing = Write("spool/Pump room.dwg", "AC1032 binary");
    // The converter's path has a blank and is quoted; {in} is filled in as one word although the
    // drawing's name has a blank, and the quotes around "A B" are removed.
    how.dwgConverter = "\"" + converter + "\" --in={in} \"{out}\" --title=\"A B\"";
    {
        // The PDF lives as long as this RenderedPdf; the block ends its life before the work
        // folder is listed.
        RenderedPdf pdf;
        std::string why;
        ASSERT_TRUE(pdf.Render("dwg", drawing, how, why)) << why;
        EXPECT_EQ(Args(), "--in=" + drawing + "\n" + pdf.Path() + "\n--title=A B\n");
        // The PDF is written in a folder of its own in the work folder.
        EXPECT_EQ(pdf.Path().rfind(how.workFolder, 0), 0u) << pdf.Path();
        EXPECT_EQ(fs::path(pdf.Path()).extension(), ".pdf");
        EXPECT_TRUE(fs::exists(pdf.Path()));
    }
    // Its folder goes with it.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(how.workFolder))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(RendererTest, EveryWayAConverterFailsIsAReasonForTheLog) {
    const std::string drawing = Write("spool/a.dwg", "AC1032 binary");
    struct Case {
        const char* what;
        // The "!" prefix is stripped before use, so "!" alone sets an empty program line.
        std::string converter;  // a script body, or a program line when starting with "!"
        int timeout;
        std::string why;
    };
    const Case cases[] = {
        {"no converter", "!", 20, "no DwgConverter set for DWG drawings"},
        {"blanks only", "!   ", 20, "no DwgConverter set for DWG drawings"},
        {"missing", "!/opt/none/conv {in} {out}", 20,
         "DwgConverter /opt/none/conv cannot be started: /opt/none/conv: No such file"},
        {"fails", "echo 'Starting' ; echo 'licence expired' >&2; exit 4", 20,
         "failed (exit status 4): licence expired"},
        {"writes nothing", "exit 0", 20, "wrote no PDF"},
        {"writes an empty file", ": > \"$2\"", 20, "wrote no PDF"},
        {"hangs", "sleep 30", 1, "was stopped after 1 second"},
    };
    // Each case rewrites conv.sh and uses a fresh RenderedPdf, so no case sees an earlier one's
    // PDF.
    for (const Case& c : cases) {
        if (c.converter.rfind("!", 0) == 0) {
            how.dwgConverter = c.converter.substr(1);
        } else {
            how.dwgConverter = Script("conv.sh", c.converter) + " {in} {out}";
        }
        how.timeoutSeconds = c.timeout;
        RenderedPdf pdf;
        std::string why;
        EXPECT_FALSE(pdf.Render("dwg", drawing, how, why)) << c.what;
        // Only part of the reason is compared: the "fails" case must carry the error-output line,
        // not the ordinary output line "Starting".
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(pdf.Path().empty()) << c.what;
    }
}

TEST_F(RendererTest, AMissingDxfRendererOrAnUnknownKindIsAReason) {
    const std::string drawing =
        Write("a.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
    // A path with nothing there, so starting the DXF renderer itself fails.
    how.dxfRenderer = root + "/no-python3";
    RenderedPdf pdf;
    std::string why;
    EXPECT_FALSE(pdf.Render("dxf", drawing, how, why));
    EXPECT_EQ(why.rfind("the DXF renderer cannot be started: ", 0), 0u) << why;
    // The same why is reused; the second Render replaces its text.
    EXPECT_FALSE(pdf.Render("svg", drawing, how, why));
    EXPECT_EQ(why, "no renderer for svg drawings");
}

}  // namespace
