// Every page printed of the shared PCF files and of sheets that stress the
// pages, in both views: every part has its position number on the sketch,
// once, unless the positions are hidden, and no text is smaller than the
// smallest readable lettering.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "env/cp1252.h"
#include "pcf/text_helpers.h"
#include "sheet/sheet_painter.h"
#include "tests/fakes/generated_pcf.h"
#include "tests/pcf/convert_support.h"
#include "tests/pcf/model_oracle.h"
#include "tests/pcf/row_ties.h"
#include "tests/preview/load_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Sheets(const fs::path& folder) {
    std::vector<fs::path> out;
    fs::create_directories(folder);
    for (const auto& [name, text] : generated_pcf::StressSheets()) {
        TestProgram::WriteFile(folder / name, text);
        out.push_back(folder / name);
    }
    if (fs::is_directory(VIMO_CORPUS_DIR))
        for (const auto& entry : fs::directory_iterator(VIMO_CORPUS_DIR))
            if (entry.path().extension() == ".pcf")
                out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

bool IsWhole(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The part kinds that draw a symbol on the sketch.
bool DrawsASymbol(const std::string& kind) {
    static const char* kinds[] = {"rør",    "bend",  "flens",      "ventil",    "reduksjon",
                                  "t-rør",  "sadel", "t-bend",     "y-rør",     "stuss",
                                  "påsats", "lokk",  "instrument", "spesialdel"};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

struct Printed {
    bool loaded = false;
    std::map<std::string, int> partNumbers;    // position numbers of parts with a symbol
    std::map<std::string, int> markerNumbers;  // position markers on the pages
    int smallestText = 1000;
    std::string smallest;
    WrittenSheet sheet;                                     // as converted
    std::vector<std::vector<RecordingCanvas::Call>> pages;  // the calls of each page printed
};

Printed PrintSheet(const fs::path& pcf, bool bending, bool hidePositions) {
    TestProgram t;
    MakeLoadWindows(t);
    t.dialogs.unattended = true;
    auto& ini = t.p().reg.Ini();
    ini.WriteString("TEKNISK", "Avrunding_Lengde", "0");
    if (hidePositions)
        ini.WriteString("TEKNISK", "HidePosition", "1");
    TPreviewForm& form = *t.p().preview;
    const std::string sheet = (t.work / "sheet.ppv").string();
    t.p().textfil.FeilNr = 0;
    t.p().pcf.ConvertPcf(pcf.string(), sheet);
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    Printed printed;
    printed.sheet = SplitSheet(TestProgram::ReadFile(sheet));
    if (bending) {
        const std::string bytes = TestProgram::ReadFile(sheet);
        TestProgram::WriteFile(sheet, generated_pcf::NamingBenderAll(bytes));
        TestProgram::WriteFile(t.p().oppsett->BendersFile, generated_pcf::CatalogueForSheet(bytes));
        ini.WriteString("TEKNISK", "BendPipe", "1");
    }
    form.SheetFileName = sheet;
    form.UnattendedPrint = true;
    form.HentVisning();
    // A bending sheet with a pipe of no size is refused (no bender has its row).
    if (t.p().textfil.FeilNr != 0) {
        EXPECT_TRUE(bending);
        EXPECT_NE(form.LastLoadError.find("pipe size 0.0"), std::string::npos)
            << form.LastLoadError;
        return printed;
    }
    printed.loaded = true;
    EXPECT_TRUE(form.Skriv1Click());
    for (int r = 1; r <= form.bTabell.LastRow(); ++r)
        if (DrawsASymbol(form.bTabell.Cell(1, r)) && IsWhole(form.bTabell.Cell(0, r)))
            ++printed.partNumbers[form.bTabell.Cell(0, r)];
    for (const auto& page : t.printer.pages) printed.pages.push_back(page->calls);
    for (const auto& page : t.printer.pages)
        for (const auto& call : page->Texts()) {
            if (call.font.escapement == SheetPainter::kFallingEscapement && IsWhole(call.text))
                ++printed.markerNumbers[call.text];
            if (!call.text.empty() && call.font.size < printed.smallestText) {
                printed.smallestText = call.font.size;
                printed.smallest = call.text;
            }
        }
    return printed;
}

TEST(PrintedPages, EveryPartHasItsNumberOnTheSketchAndNoTextIsTooSmall) {
    TestProgram scratch;
    int loaded = 0;
    for (const fs::path& pcf : Sheets(scratch.work / "sheets")) {
        for (bool bending : {false, true}) {
            SCOPED_TRACE(pcf.filename().string() + (bending ? ", bending view" : ", part view"));
            const Printed printed = PrintSheet(pcf, bending, false);
            if (!printed.loaded)
                continue;
            ++loaded;
            EXPECT_FALSE(printed.partNumbers.empty());
            // Each part's number once on the sketch: valves, reducers, tees
            // and saddles, and in the bending view too.
            EXPECT_EQ(printed.markerNumbers, printed.partNumbers);
            EXPECT_GE(printed.smallestText, SheetPainter::kSmallestText) << printed.smallest;
        }
    }
    EXPECT_GE(loaded, 6);
}

TEST(PrintedPages, HiddenPositionsShowNoNumbers) {
    const std::string text = generated_pcf::BackToBackSpools(3);
    TestProgram scratch;
    TestProgram::WriteFile(scratch.work / "b2b.pcf", text);
    for (bool bending : {false, true}) {
        const Printed printed = PrintSheet(scratch.work / "b2b.pcf", bending, true);
        ASSERT_TRUE(printed.loaded);
        EXPECT_FALSE(printed.partNumbers.empty());
        EXPECT_TRUE(printed.markerNumbers.empty());
    }
}

// The lists of a printed page as they stand on it, read from where their
// texts are drawn: the material list from its heading up, each part's lines
// joined; above it the weld list and the cut list, each after a free line.
struct PageLists {
    bool found = false;                                      // a material list heading
    std::vector<std::pair<std::string, std::string>> parts;  // position, item text
    std::vector<std::vector<std::string>> welds;             // number, size, made, identifier
    std::vector<std::vector<std::string>> cuts;              // position, size, length, ends
    std::set<std::string> titles;
};

PageLists ReadLists(const std::vector<RecordingCanvas::Call>& calls) {
    constexpr int kLine = 5 * 23;  // a list line, 5 mm at 23 pixels per millimetre
    PageLists lists;
    std::map<std::pair<int, int>, std::string> at;
    int headingY = -1;
    for (const auto& call : calls) {
        if (call.op != "TextOut" || call.font.size != SheetPainter::kSmallestText ||
            call.font.escapement != 0)
            continue;
        at[{call.args[0], call.args[1]}] += call.text;
        if (call.text == "Material")
            headingY = std::max(headingY, call.args[1]);
    }
    if (headingY < 0)
        return lists;
    std::vector<int> xs;
    for (const char* heading : {"Pos.no", "Dim.", "Number", "Material", "Item", "Standard"})
        for (const auto& [place, text] : at)
            if (place.second == headingY && text == heading)
                xs.push_back(place.first);
    if (xs.size() != 6)
        return lists;
    lists.found = true;
    auto cell = [&](int line, int column) {
        auto it = at.find({xs[column], headingY - line * kLine});
        return it == at.end() ? std::string() : it->second;
    };
    auto empty = [&](int line) {
        for (int column = 0; column < 6; ++column)
            if (!cell(line, column).empty())
                return false;
        return true;
    };
    // A part's further lines stand below its first.
    int line = 1;
    std::vector<std::string> below;
    for (; !empty(line); ++line) {
        if (cell(line, 0).empty()) {
            below.push_back(cell(line, 4));
            continue;
        }
        std::string item = cell(line, 4);
        for (auto it = below.rbegin(); it != below.rend(); ++it) item += " " + *it;
        below.clear();
        lists.parts.emplace_back(cell(line, 0), item);
    }
    // A free line, a heading, the items and the title on top.
    while (empty(line) && !empty(line + 1)) {
        const std::string heading = cell(line + 1, 0);
        const bool welds = heading == "Nr.";
        if (!welds && heading != "Pos.no")
            break;
        for (line += 2;
             !empty(line) && cell(line, 0) != "SVEISELISTE" && cell(line, 0) != "KAPPLISTE";
             ++line) {
            if (welds)
                lists.welds.push_back({cell(line, 0), cell(line, 1), cell(line, 2), cell(line, 4)});
            else
                lists.cuts.push_back(
                    {cell(line, 0), cell(line, 1), cell(line, 2), cell(line, 4), cell(line, 5)});
        }
        lists.titles.insert(cell(line, 0));
        ++line;
    }
    return lists;
}

// A text of the file as the sheet can show it: a letter outside
// Windows-1252 is "?".
std::string Shown(const std::string& utf8) {
    return Cp1252ToUtf8(Utf8ToCp1252(utf8));
}

std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    std::erase(text, '\t');
    return text;
}

// The position numbers of the sketch's markers on a page.
std::set<std::string> MarkersOn(const std::vector<RecordingCanvas::Call>& calls) {
    std::set<std::string> markers;
    for (const auto& call : calls)
        if (call.op == "TextOut" && call.font.escapement == SheetPainter::kFallingEscapement &&
            IsWhole(call.text))
            markers.insert(call.text);
    return markers;
}

// The WELDS section's items: number, rows, size, made, place, identifier.
std::vector<std::vector<std::string>> WeldItems(const WrittenSheet& sheet) {
    std::vector<std::vector<std::string>> items;
    bool in = false;
    for (const std::string& line : sheet.sections) {
        if (line == "BEGIN WELDS" || line == "END WELDS") {
            in = line == "BEGIN WELDS";
            continue;
        }
        if (!in)
            continue;
        std::vector<std::string> fields = row_ties::WeldItemFields(line);
        if (fields.size() == 9)
            items.push_back(fields);
    }
    return items;
}

// The SPOOLS section's items: the row each spool begins at, and its name.
std::vector<std::pair<int, std::string>> SpoolItems(const WrittenSheet& sheet) {
    std::vector<std::pair<int, std::string>> items;
    bool in = false;
    for (const std::string& line : sheet.sections) {
        if (line == "BEGIN SPOOLS" || line == "END SPOOLS") {
            in = line == "BEGIN SPOOLS";
            continue;
        }
        const std::size_t semicolon = line.find(';');
        if (in && semicolon != std::string::npos)
            items.emplace_back(std::stoi(line.substr(0, semicolon)),
                               Cp1252ToUtf8(line.substr(semicolon + 1)));
    }
    return items;
}

// What the shop reads off the pages of every real file, in both views,
// against the model read from the file: every part to make listed once with
// what the file says it is, no part there already listed, every WELD of the
// file in a weld list as made where the file says, and every new pipe drawn
// on a page in that page's cut list with the model's size, length and ends.
TEST(PrintedPages, TheListsNameEveryPartToMakeEveryWeldAndEveryCut) {
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(VIMO_CORPUS_DIR), fs::path(VIMO_SOURCE_DIR) / "examples"})
        if (fs::is_directory(dir))
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ".pcf")
                    files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int described = 0, welds = 0, cuts = 0, existing = 0, spools = 0;
    for (const fs::path& pcf : files) {
        const std::string name = pcf.filename().string();
        const oracle::Model model = oracle::ReadModel(Utf8OrCp1252(TestProgram::ReadFile(pcf)));
        for (bool bending : {false, true}) {
            const std::string view = name + (bending ? " (bending view)" : " (part view)");
            const Printed printed = PrintSheet(pcf, bending, false);
            if (!printed.loaded)
                continue;
            const WrittenSheet& sheet = printed.sheet;
            const std::vector<int> partOf = row_ties::TieRows(model, sheet);
            std::map<std::string, int> rowOf;
            std::set<int> tied;
            for (int r = 1; r < static_cast<int>(sheet.rows.size()); ++r) {
                rowOf[sheet.rows[r][0]] = r;
                tied.insert(partOf[r]);
            }
            // Every welded part has a row.
            for (std::size_t p = 0; p < model.parts.size(); ++p) {
                EXPECT_TRUE(model.parts[p].kind.empty() || tied.count(static_cast<int>(p)))
                    << view << ": " << model.parts[p].keyword << " (part " << p << ") has no row";
            }
            auto partAt = [&](const std::string& position) -> const oracle::Part* {
                auto row = rowOf.find(position);
                if (row == rowOf.end() || partOf[row->second] < 0)
                    return nullptr;
                return &model.parts[partOf[row->second]];
            };
            std::map<std::string, int> listed;
            std::map<std::string, std::vector<std::string>> weldsListed;
            for (std::size_t n = 0; n < printed.pages.size(); ++n) {
                const std::string page = view + " page " + std::to_string(n + 1);
                const PageLists lists = ReadLists(printed.pages[n]);
                ASSERT_TRUE(lists.found) << page << ": no material list";
                for (const auto& [position, item] : lists.parts) {
                    ++listed[position];
                    const oracle::Part* part = partAt(position);
                    if (!part) {
                        ADD_FAILURE() << page << ": position " << position << " is no part";
                        continue;
                    }
                    const std::string where = page + " position " + position + " " + part->keyword;
                    EXPECT_FALSE(part->existing) << where << ": there already, yet listed";
                    EXPECT_EQ(item.rfind(part->kind, 0), 0u) << where << ": " << item;
                    const std::string description = Shown(oracle::DescriptionOf(*part, model));
                    if (!description.empty()) {
                        ++described;
                        EXPECT_NE(WithoutBlanks(item).find(WithoutBlanks(description)),
                                  std::string::npos)
                            << where << " shows \"" << item << "\", not \"" << description << "\"";
                    }
                }
                for (const auto& weld : lists.welds) weldsListed[weld[0]] = weld;
                if (!lists.welds.empty()) {
                    EXPECT_TRUE(lists.titles.count("SVEISELISTE")) << page;
                }
                // Every new pipe drawn on the page is in its cut list, but
                // for one whose ends coincide: there is nothing to cut.
                auto hasLength = [&](const std::string& position) {
                    return TextToNum(sheet.rows[rowOf[position]][2]) > 0;
                };
                std::map<std::string, std::vector<std::string>> cutOf;
                for (const auto& cut : lists.cuts) cutOf[cut[0]] = cut;
                if (!lists.cuts.empty()) {
                    EXPECT_TRUE(lists.titles.count("KAPPLISTE")) << page;
                }
                for (const std::string& position : MarkersOn(printed.pages[n])) {
                    const oracle::Part* part = partAt(position);
                    if (part && part->kind == "rør" && !part->existing) {
                        EXPECT_EQ(cutOf.count(position), hasLength(position) ? 1u : 0u)
                            << page << ": pipe " << position << " is not in its KAPPLISTE";
                    }
                }
                for (const auto& [position, cut] : cutOf) {
                    const oracle::Part* part = partAt(position);
                    const std::string where = page + " KAPPLISTE position " + position;
                    ASSERT_TRUE(part && part->kind == "rør" && !part->existing &&
                                part->ends.size() == 2)
                        << where << " is no new pipe";
                    ++cuts;
                    const oracle::Point* entry =
                        row_ties::EntryEnd(*part, sheet.rows[rowOf[position]]);
                    const oracle::Point* exit =
                        entry == &part->ends[0] ? &part->ends[1] : &part->ends[0];
                    if (oracle::Number(entry->bore).value_or(0) > 0) {
                        EXPECT_TRUE(oracle::DiameterFits(entry->bore, TextToNum(cut[1]), model))
                            << where << " bore " << entry->bore << " shows " << cut[1];
                    }
                    // Lengths are printed in whole millimetres; the bending
                    // view's are corrected for the bender.
                    if (!bending) {
                        EXPECT_NEAR(TextToNum(cut[2]), oracle::Distance(*entry, *exit), 0.501)
                            << where << " (the sheet holds " << sheet.rows[rowOf[position]][2]
                            << ")";
                    } else {
                        EXPECT_GE(TextToNum(cut[2]), 0)
                            << where << " (the model's " << oracle::Distance(*entry, *exit) << ")";
                    }
                    if (!entry->endType.empty()) {
                        EXPECT_EQ(cut[3], oracle::Upper(entry->endType)) << where;
                    }
                    if (!exit->endType.empty()) {
                        EXPECT_EQ(cut[4], oracle::Upper(exit->endType)) << where;
                    }
                }
            }
            // Every part to make in exactly one material list, none there already.
            for (int r = 1; r < static_cast<int>(sheet.rows.size()); ++r) {
                if (partOf[r] < 0)
                    continue;
                const oracle::Part& part = model.parts[partOf[r]];
                existing += part.existing;
                EXPECT_EQ(listed[sheet.rows[r][0]], part.existing ? 0 : 1)
                    << view << ": position " << sheet.rows[r][0] << " " << part.keyword
                    << (part.existing ? " (there already)" : "") << " in so many material lists";
            }
            // Every spool's number on the sketch of the page that draws its
            // first part; a field weld parts two spools.
            std::vector<std::string> spoolOfRow(sheet.rows.size());
            for (const auto& [row, spool] : SpoolItems(sheet)) {
                for (int r = row; r < static_cast<int>(sheet.rows.size()); ++r)
                    spoolOfRow[r] = spool;
                if (spool.empty())
                    continue;
                ++spools;
                bool named = false;
                for (const auto& page : printed.pages) {
                    if (!MarkersOn(page).count(sheet.rows[row][0]))
                        continue;
                    for (const auto& call : page) named = named || call.text == "SPOOL " + spool;
                }
                EXPECT_TRUE(named) << view << ": spool " << spool << " of position "
                                   << sheet.rows[row][0] << " is named on no page of it";
            }
            std::vector<std::vector<std::string>> items = WeldItems(sheet);
            for (const auto& item : items) {
                const int before = std::stoi(item[1]), after = std::stoi(item[2]);
                if (item[4] == "MONTASJE" && before > 0 && after > 0 &&
                    !spoolOfRow[after].empty()) {
                    EXPECT_NE(spoolOfRow[before], spoolOfRow[after])
                        << view << ": field weld " << item[0] << " inside spool "
                        << spoolOfRow[after];
                }
            }
            // Every WELD of the file: its number, at its place, in a weld list.
            std::vector<bool> used(items.size(), false);
            for (const oracle::Part& weld : model.parts) {
                if (weld.keyword != "WELD" || weld.ends.empty())
                    continue;
                ++welds;
                std::size_t i = 0;
                for (; i < items.size(); ++i) {
                    if (used[i])
                        continue;
                    const oracle::Point place = oracle::At(
                        TextToNum(items[i][5]), TextToNum(items[i][6]), TextToNum(items[i][7]));
                    if (std::any_of(
                            weld.ends.begin(), weld.ends.end(),
                            [&](const oracle::Point& end) { return row_ties::Near(end, place); }))
                        break;
                }
                const std::string where = view + ": the WELD at " + std::to_string(weld.ends[0].x) +
                                          " " + std::to_string(weld.ends[0].y) + " " +
                                          std::to_string(weld.ends[0].z);
                if (i == items.size()) {
                    ADD_FAILURE() << where << " has no weld number";
                    continue;
                }
                used[i] = true;
                auto listedWeld = weldsListed.find(items[i][0]);
                if (listedWeld == weldsListed.end()) {
                    ADD_FAILURE() << where << ": " << items[i][0] << " is in no SVEISELISTE";
                    continue;
                }
                EXPECT_EQ(listedWeld->second[2],
                          oracle::IsFieldWeld(weld) ? "MONTASJE" : "VERKSTED")
                    << where << " " << items[i][0] << " SKEY " << weld.skey;
                EXPECT_EQ(listedWeld->second[3], Shown(weld.weldId)) << where << " " << items[i][0];
            }
        }
    }
    // The checks met the files' descriptions, welds, cuts and existing parts;
    // without the shared files, only the examples' welds and cuts.
    if (fs::is_directory(VIMO_CORPUS_DIR)) {
        EXPECT_GT(described, 1000);
        EXPECT_GT(welds, 800);
        EXPECT_GT(cuts, 500);
        EXPECT_GT(existing, 20);
        EXPECT_GT(spools, 100);
    } else {
        EXPECT_GT(welds, 0);
        EXPECT_GT(cuts, 10);
    }
    std::printf("%d descriptions, %d welds, %d cuts, %d parts there already, %d spools checked\n",
                described, welds, cuts, existing, spools);
}

}  // namespace
