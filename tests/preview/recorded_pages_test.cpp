#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/preview/load_support.h"

namespace {

namespace fs = std::filesystem;

// Every sheet of the collection and the examples that is laid out on one page
// as drawn since always (one page, sketch and material list within it) has its
// page kept as a recording in tests/fixtures/pages: it must still draw exactly
// the same calls in the same order. Conversion warnings (bores, angles) do not
// matter here. VIMO_RECORD_PAGES=1 writes the recordings anew.

std::string Hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// One line per call; the drawing state is written only where it changes.
std::string Serialize(const RecordingCanvas& page) {
    std::ostringstream out;
    const RecordingCanvas::Call* last = nullptr;
    for (const auto& call : page.calls) {
        if (!last || !(call.font == last->font))
            out << "F " << call.font.name << ' ' << call.font.size << ' ' << call.font.bold << ' '
                << call.font.italic << ' ' << Hex(call.font.color) << ' ' << call.font.escapement
                << '\n';
        if (!last || !(call.pen == last->pen))
            out << "P " << call.pen.width << ' ' << call.pen.dashed << ' ' << Hex(call.pen.color)
                << '\n';
        if (!last || !(call.brush == last->brush))
            out << "B " << Hex(call.brush) << '\n';
        out << call.op;
        for (int a : call.args) out << ' ' << a;
        if (call.op == "TextOut")
            out << " |" << call.text;
        out << '\n';
        last = &call;
    }
    return out.str();
}

std::vector<fs::path> Sheets() {
    std::vector<fs::path> out;
    for (const fs::path& dir :
         {fs::path(VIMO_CORPUS_DIR), fs::path(VIMO_SOURCE_DIR) / "examples"}) {
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".pcf")
                out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Recorded {
    std::string calls;
    bool onOnePage = false;  // laid out as drawn on one page
    bool cut = false;        // the log says that the sketch ran off the page
};

// The sheet names its PCF by its path (line 2), which depends on where the
// source tree stands; the recordings name it the same from every checkout.
void NameTheSourceAlike(const std::string& sheet, const fs::path& pcf) {
    std::ifstream in(sheet, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    in.close();
    std::string text = content.str();
    const auto first = text.find("\r\n");
    const auto second = first == std::string::npos ? first : text.find("\r\n", first + 2);
    ASSERT_NE(second, std::string::npos) << sheet;
    text.replace(first + 2, second - first - 2, "/pcf/" + pcf.filename().string());
    std::ofstream(sheet, std::ios::binary | std::ios::trunc) << text;
}

Recorded PrintAlone(const fs::path& pcf) {
    TestProgram t;
    MakeLoadWindows(t);
    t.p().textfil.LogActive = true;
    TPreviewForm& form = *t.p().preview;
    const std::string sheet = (t.work / "temp.ppv").string();
    t.p().textfil.FeilNr = 0;
    t.p().pcf.ConvertPcf(pcf.string(), sheet);
    EXPECT_EQ(t.p().textfil.FeilNr, 0) << pcf;
    NameTheSourceAlike(sheet, pcf);
    form.SheetFileName = sheet;
    form.UnattendedPrint = true;
    form.HentVisning();
    EXPECT_EQ(t.p().textfil.FeilNr, 0) << pcf;
    EXPECT_TRUE(form.Skriv1Click()) << pcf;
    Recorded printed;
    printed.onOnePage = form.Layout().asDrawn && t.printer.pages.size() == 1;
    if (!t.printer.pages.empty())
        printed.calls = Serialize(*t.printer.pages.back());
    for (const auto& line : t.p().textfil.LogList)
        if (line.find("utenfor siden og er kuttet") != std::string::npos)
            printed.cut = true;
    return printed;
}

fs::path RecordingOf(const fs::path& pcf) {
    return fs::path(VIMO_FIXTURES_DIR) / "pages" / (pcf.stem().string() + ".calls");
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RecordedPages, OnePageSheetsThatFitDrawExactlyTheRecordedCalls) {
    const bool record = std::getenv("VIMO_RECORD_PAGES") != nullptr;
    int compared = 0;
    for (const fs::path& pcf : Sheets()) {
        const fs::path recording = RecordingOf(pcf);
        const Recorded printed = PrintAlone(pcf);
        if (!printed.onOnePage) {
            if (record)
                fs::remove(recording);
            EXPECT_FALSE(fs::exists(recording))
                << pcf.filename() << " is recorded but no longer laid out on one page";
            continue;
        }
        EXPECT_FALSE(printed.cut) << pcf.filename() << " fits its page but is cut";
        if (record)
            std::ofstream(recording, std::ios::binary) << printed.calls;
        if (!fs::exists(recording)) {
            ADD_FAILURE() << pcf.filename()
                          << " fits one page but has no recording; VIMO_RECORD_PAGES=1 writes it";
            continue;
        }
        EXPECT_TRUE(printed.calls == ReadAll(recording))
            << pcf.filename() << " draws other calls than recorded in " << recording;
        ++compared;
    }
    // The examples are part of the source tree: their recordings are always compared.
    EXPECT_GE(compared, 3);
}

}  // namespace
