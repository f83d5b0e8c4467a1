#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/preview/load_support.h"

namespace {

namespace fs = std::filesystem;

// Sheets printed one after another by one program, as the spool cycle does:
// each is converted (a PCF) into the same working sheet, loaded and printed
// on the fake printer, whose pages record every call.
class SuccessiveSheets : public ::testing::Test {
  protected:
    SuccessiveSheets() { MakeLoadWindows(t); }

    const RecordingCanvas& Print(const fs::path& file) {
        TPreviewForm& form = *t.p().preview;
        std::string sheet = file.string();
        if (file.extension() == ".pcf") {
            sheet = (t.work / "temp.ppv").string();
            t.p().textfil.FeilNr = 0;
            t.p().pcf.ConvertPcf(file.string(), sheet);
            EXPECT_EQ(t.p().textfil.FeilNr, 0) << file;
        }
        form.SheetFileName = sheet;
        form.UnattendedPrint = true;
        form.HentVisning();
        EXPECT_EQ(t.p().textfil.FeilNr, 0) << file;
        EXPECT_TRUE(form.Skriv1Click()) << file;
        return *t.printer.pages.back();
    }

    // The material list's lines, bottom up: position number and the item
    // column's first line (kind word and description), on one height; not
    // the weld and cut lists above it.
    static std::vector<std::pair<std::string, std::string>> MaterialLines(
        const RecordingCanvas& page) {
        // The list's columns at 23 pixels per millimetre on the fake printer's page.
        const int listLeft = (6814 / 23 - 100) * 23;
        std::vector<std::pair<int, std::string>> numbers, items;
        for (const auto& call : page.Texts()) {
            if (call.font.size != 8 || call.font.escapement != 0)
                continue;
            if (call.args[0] == listLeft + 23)
                numbers.emplace_back(call.args[1], call.text);
            if (call.args[0] == listLeft + 35 * 23)
                items.emplace_back(call.args[1], call.text);
        }
        std::vector<std::pair<std::string, std::string>> lines;
        // The list's own heading comes first; the weld and cut lists drawn
        // above it start at theirs.
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            const auto& [y, number] = numbers[i];
            if (number == "Nr." || number == "Pos.no")
                break;
            for (const auto& [itemY, item] : items)
                if (itemY == y)
                    lines.emplace_back(number, item);
        }
        return lines;
    }

    // A sheet printed after a longer one draws exactly what it draws on its own.
    void ExpectNothingOfTheLongerSheet(
        const fs::path& shorter, const fs::path& longer,
        const std::vector<std::pair<std::string, std::string>>& parts) {
        const std::vector<RecordingCanvas::Call> alone = Print(shorter).calls;
        const std::size_t before = t.printer.pages.size();
        Print(longer);
        std::size_t longerLines = 0;  // over all the longer sheet's pages
        for (std::size_t i = before; i < t.printer.pages.size(); ++i)
            longerLines += MaterialLines(*t.printer.pages[i]).size();
        EXPECT_GT(longerLines, parts.size());
        const RecordingCanvas& after = Print(shorter);
        EXPECT_EQ(MaterialLines(after), parts);
        EXPECT_EQ(after.calls.size(), alone.size());
        EXPECT_TRUE(after.calls == alone) << "the page differs from the sheet printed alone";
    }

    TestProgram t;
};

TEST_F(SuccessiveSheets, APipeAfterALongerOneListsOnlyItsOwnParts) {
    const fs::path corpus(VIMO_CORPUS_DIR);
    if (!fs::exists(corpus / "wsr__TP002.pcf") || !fs::exists(corpus / "wsr__C49002.pcf"))
        GTEST_SKIP() << "no PCF collection at " << corpus;
    // Four parts, three of them there already: only the blind flange to make
    // is listed, with its description; after a pipe of 34 parts with eleven
    // bends.
    ExpectNothingOfTheLongerSheet(corpus / "wsr__TP002.pcf", corpus / "wsr__C49002.pcf",
                                  {{"4", "flens: Bl-Flansch 150RF 3\" (FB01CAS)"}});
}

TEST_F(SuccessiveSheets, AShorterSheetFileAfterALongerOneListsOnlyItsOwnRows) {
    ExpectNothingOfTheLongerSheet(
        TestProgram::Fixture("ppv/sheet5.ppv"), TestProgram::Fixture("ppv/sheet8.ppv"),
        {{"1", "flens"}, {"2", "rør"}, {"3", "bend"}, {"4", "rør"}, {"5", "flens"}});
}

}  // namespace
