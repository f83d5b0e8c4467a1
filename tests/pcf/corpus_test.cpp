/*
 * Converts every PCF file of a corpus directory into a sheet and checks that sheet against a model
 * that the oracle reads on its own from the same file. Convert runs a fresh test program with the
 * rounding setting. TieRows maps each sheet row to a model part, and CheckRow compares that row's
 * length, bend tangent and angle, diameter and second size with the part's points. Other tests
 * move every point far away and expect the same sheet apart from cells that name places, and use
 * RowJoins to require that each row joins the one before it or starts a marked run. The corpus
 * tests skip when the directory is absent, and a last test holds the project's example jobs to the
 * same checks.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "app/program.h"
#include "pcf/text_helpers.h"
#include "tests/fakes/test_program.h"
#include "tests/pcf/convert_support.h"
#include "tests/pcf/model_oracle.h"
#include "tests/pcf/row_ties.h"

// Every real PCF of the collection is held to what a fitter checks on the
// printed sheet against the model: each row tied to its part by the point
// where the sheet enters it, and every number of the row the model's own.
namespace {

using oracle::Model;
using oracle::Part;
using ModelPoint = oracle::Point;
using Row = std::vector<std::string>;
using row_ties::EntryEnd;
using row_ties::EntryOf;
using row_ties::kOneDecimal;
using row_ties::Near;
using row_ties::TieRows;

// Lists the .pcf files of the corpus directory. An absent directory gives an empty list, and each
// corpus test then skips.
std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    std::filesystem::path corpus(VIMO_CORPUS_DIR);
    if (!std::filesystem::is_directory(corpus))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.path().extension() == ".pcf")
            files.push_back(entry.path());
    // directory_iterator yields entries in no set order, so sorting keeps the files, and any
    // failures, in the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// The written sheet together with the error count the program's text file held after converting.
struct Converted {
    WrittenSheet sheet;
    int feilNr = 0;
};

// Each call builds its own TestProgram, so no setting or error count carries over from an earlier
// file. It writes the same TEKNISK/Avrunding_Lengde value as the examples test before converting.
Converted Convert(const std::filesystem::path& pcf) {
    TestProgram t;
    t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1");
    const std::string ppv = (t.work / "temp.ppv").string();
    t.p().pcf.ConvertPcf(pcf.string(), ppv);
    return {SplitSheet(TestProgram::ReadFile(ppv)), t.p().textfil.FeilNr};
}

// Every end and branch point of a part.
std::vector<const ModelPoint*> AllPoints(const Part& part) {
    // Ends come before branches. The pointers lead into the part's own vectors and stay valid only
    // while the part does.
    std::vector<const ModelPoint*> points;
    for (const ModelPoint& p : part.ends) points.push_back(&p);
    for (const ModelPoint& p : part.branches) points.push_back(&p);
    return points;
}

// Tallies of the checks made; the corpus tests require floors on them so that a corpus of empty or
// unmatched files cannot pass.
struct Counts {
    int rows = 0, lengths = 0, tangents = 0, angles = 0, diameters = 0, seconds = 0;
};

// Checks one row against its part; returns the checks made in `counts`.
void CheckRow(const Model& model, const Part& part, const Row& row, const std::string& where,
              Counts& counts) {
    // Any cell holding INF, NAN or an exponent such as E+ is printed text of a non-finite or very
    // large value.
    ++counts.rows;
    for (const std::string& cell : row)
        EXPECT_TRUE(cell.find("INF") == std::string::npos &&
                    cell.find("NAN") == std::string::npos && cell.find("E+") == std::string::npos)
            << where << ": " << cell;
    const std::string& kind = row[1];
    // The part end at which the sheet enters this row's part, or null when none is found.
    const ModelPoint* entryEnd = EntryEnd(part, row);

    // the length of every straight part
    if (kind != "bend" && kind != "t-bend" && !oracle::StandsOnHeader(kind) &&
        part.ends.size() == 2) {
        // A straight part's length is the distance between its two ends. For example, a pipe from
        // 0 0 0 to 1000 0 0 must show 1000 within kOneDecimal, while a zero-length part is not
        // counted.
        double length = oracle::Distance(part.ends[0], part.ends[1]);
        if (length > 0) {
            ++counts.lengths;
            EXPECT_NEAR(TextToNum(row[2]), length, kOneDecimal) << where;
        }
    }
    // a bend's angle and centre-to-end
    if ((kind == "bend" || kind == "t-bend") && part.ends.size() == 2 && part.centre && entryEnd) {
        const ModelPoint &a = part.ends[0], &b = part.ends[1], &c = *part.centre;
        // For a bend, row[2] must be the distance from the entry end to the centre point; la and
        // lb must both be non-zero because they divide the cosine below.
        double la = oracle::Distance(a, c), lb = oracle::Distance(b, c);
        if (la > 0 && lb > 0) {
            ++counts.tangents;
            EXPECT_NEAR(TextToNum(row[2]), oracle::Distance(*entryEnd, c), kOneDecimal) << where;
            // The cosine of the angle at the centre between the two legs. It is clamped before
            // acos because rounding can push it just past plus or minus 1.
            double cosine = ((a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y) +
                             (a.z - c.z) * (b.z - c.z)) /
                            (la * lb);
            double atCentre = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI;
            // The sheet shows the turn, which is 180 minus the angle at the centre: legs meeting
            // at 90 degrees show 90, and legs meeting at 120 show 60. Legs within 0.1 degree of
            // straight or folded give no turn to compare, so the cell must read exactly 180.0.
            if (atCentre > 0.1 && atCentre < 179.9) {
                ++counts.angles;
                // an ANGLE that agrees within half a degree is taken as written
                EXPECT_NEAR(TextToNum(row[3]), 180 - atCentre, 0.5 + kOneDecimal) << where;
            } else {
                EXPECT_EQ(row[3], "     180.0") << where;
            }
        }
    }
    // the outside diameter of the bore where the sheet enters it, and the
    // second size where the part has one
    const ModelPoint* sized = oracle::StandsOnHeader(kind)
                                  ? (part.branches.empty() ? nullptr : &part.branches[0])
                                  : entryEnd;
    // A part standing on a header is sized at its first branch, and any other part at its entry
    // end. A Y-piece is sized at whichever point lies near the row's entry position. A tee entered
    // at its branch is sized at its first end instead.
    if (kind == "y-rør")
        for (const ModelPoint* p : AllPoints(part))
            if (EntryOf(row) && Near(*p, *EntryOf(row)))
                sized = p;
    if (kind == "t-rør" && !part.ends.empty())
        sized = part.branches.empty() || !EntryOf(row) || !Near(part.branches[0], *EntryOf(row))
                    ? entryEnd
                    : &part.ends[0];
    // Only bores that parse to a positive number are checked, and row[19] must be a diameter that
    // DiameterFits accepts for that bore.
    if (sized && !sized->bore.empty() && oracle::Number(sized->bore).value_or(0) > 0) {
        ++counts.diameters;
        double diameter = TextToNum(row[19]);
        EXPECT_GT(diameter, 0) << where << " bore " << sized->bore;
        EXPECT_TRUE(oracle::DiameterFits(sized->bore, diameter, model))
            << where << " bore " << sized->bore << " shows " << row[19];
    }
    // The point that should carry the second size: the reducer's end opposite its entry, a tee's
    // or teed bend's first branch, or the centre of a part on a header.
    const ModelPoint* second = nullptr;
    if (kind == "reduksjon" && part.ends.size() == 2 && entryEnd)
        second = entryEnd == &part.ends[0] ? &part.ends[1] : &part.ends[0];
    if ((kind == "t-rør" || kind == "t-bend") && !part.branches.empty())
        second = &part.branches[0];
    if (oracle::StandsOnHeader(kind) && part.centre)
        second = &*part.centre;
    // a Y-piece's second size is that of the point the walk leaves it by
    if (kind == "y-rør" && row.size() > 20 && !row[20].empty())
        for (const ModelPoint* p : AllPoints(part))
            if (p != sized && oracle::DiameterFits(p->bore, TextToNum(row[20]), model))
                second = p;
    // Rows may stop before column 20, so its presence is tested before it is read.
    if (second && !second->bore.empty() && row.size() > 20 && !row[20].empty()) {
        ++counts.seconds;
        EXPECT_TRUE(oracle::DiameterFits(second->bore, TextToNum(row[20]), model))
            << where << " second bore " << second->bore << " shows " << row[20];
    }
    // a reducer widens or narrows along the walk, from its entry end to its other end
    if (kind == "reduksjon") {
        // A reducer shown with 60.3 in row[19] and 114.3 in row[20] widens and must read INC; with
        // no row[20] at all, it must read DEC.
        const bool widens = row.size() > 20 && TextToNum(row[20]) > TextToNum(row[19]);
        EXPECT_EQ(row[6], widens ? "INC" : "DEC") << where;
    }
    // A second size must differ from the first and belong to some point. When only one size is
    // shown, both bores must fit that size.
    if (row.size() > 20 && !row[20].empty()) {
        EXPECT_NE(row[20], row[19]) << where;
        EXPECT_TRUE(second) << where << ": a second size of nothing";
    } else if (second && !second->bore.empty() && sized && !sized->bore.empty()) {
        // one size shown: both bores name it
        EXPECT_TRUE(oracle::DiameterFits(second->bore, TextToNum(row[19]), model))
            << where << " second bore " << second->bore << " not shown";
    }
}

// Each file must convert with no error count, a well-formed sheet, an end table and at least one
// row.
TEST(PcfCorpus, EveryRowShowsTheModelValuesOfItsPart) {
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << VIMO_CORPUS_DIR;
    Counts counts;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        Converted converted = Convert(file);
        const WrittenSheet& sheet = converted.sheet;
        EXPECT_EQ(converted.feilNr, 0) << name;
        EXPECT_TRUE(sheet.wellFormed) << name;
        ASSERT_TRUE(sheet.endTable) << name;
        ASSERT_FALSE(sheet.rows.empty()) << name;

        // Parts with an empty kind, such as welds, give no row, and rows[0] is the header, hence
        // the minus one below.
        Model model = oracle::ReadModel(TestProgram::ReadFile(file));
        int rowParts = 0;
        for (const Part& part : model.parts) rowParts += !part.kind.empty();
        // one row for each part, each part tied to one row
        ASSERT_EQ(static_cast<int>(sheet.rows.size()) - 1, rowParts) << name;
        // Indexed by sheet row; a negative entry means the row matched no part.
        std::vector<int> partOf = TieRows(model, sheet);
        for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
            const Row& row = sheet.rows[r];
            const std::string where = name + " row " + std::to_string(r);
            ASSERT_GE(row.size(), 20u) << where;
            // Cell 0 is the row's running number, starting at 1 after the header.
            EXPECT_EQ(row[0], std::to_string(r)) << where;
            if (partOf[r] < 0) {
                ADD_FAILURE() << where << " " << row[1] << " at " << row[7] << " " << row[8] << " "
                              << row[9] << ": no part of the model";
                continue;
            }
            const Part& part = model.parts[partOf[r]];
            CheckRow(model, part, row, where + " " + part.keyword, counts);
        }
    }
    // the checks met real parts, not only empty files
    EXPECT_GT(counts.lengths, 1400);
    EXPECT_GT(counts.tangents, 250);
    EXPECT_GT(counts.angles, 200);
    EXPECT_GT(counts.diameters, 1800);
    EXPECT_GT(counts.seconds, 150);
    std::printf("%d rows: %d lengths, %d tangents, %d bend angles, %d diameters, %d second sizes\n",
                counts.rows, counts.lengths, counts.tangents, counts.angles, counts.diameters,
                counts.seconds);
}

// The file with every point moved by the offset (in the file's own unit).
std::string Moved(const std::string& bytes, double dx, double dy, double dz) {
    // Copies the file line by line, keeping each line's own newline. Point lines are END-POINT,
    // CENTRE-POINT, CO-ORDS or a 13-character word starting with BRANCH, such as BRANCH1-POINT.
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        // At the last line, end is npos and substr takes the rest of the bytes.
        std::string line = bytes.substr(pos, end == std::string::npos ? end : end - pos + 1);
        pos = end == std::string::npos ? bytes.size() : end + 1;
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::vector<std::string> words = oracle::Words(text);
        const bool point =
            !words.empty() &&
            (words[0] == "END-POINT" || words[0] == "CENTRE-POINT" || words[0] == "CO-ORDS" ||
             (words[0].rfind("BRANCH", 0) == 0 && words[0].size() == 13));
        // Point lines with fewer than three values are copied unchanged.
        if (!point || words.size() < 4) {
            out += line;
            continue;
        }
        // Only the first three numeric words are shifted, by dx, dy and dz. Later words such as
        // the bore or end type stay as they were, and the rebuilt line gets a four-space indent
        // and a bare newline.
        std::string moved = "    " + words[0];
        const double offsets[] = {dx, dy, dz};
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::optional<double> value = oracle::Number(words[i]);
            if (i <= 3 && value) {
                char buf[64];
                // to_chars writes the shortest text that reads back as the same double.
                moved += " " + std::string(
                                   buf, std::to_chars(buf, buf + 64, *value + offsets[i - 1]).ptr);
            } else {
                moved += " " + words[i];
            }
        }
        out += moved + "\n";
    }
    return out;
}

// Numeric cells count as equal within 0.1, so 12.3 and 12.4 match but 12.3 and 12.5 do not; other
// cells must match as text.
bool SameCell(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    if (ParseDecimalNumber(TrimBlanks(a), x) && ParseDecimalNumber(TrimBlanks(b), y))
        return std::fabs(x - y) <= 0.1 + 1e-9;  // a last digit may round the other way
    return a == b;
}

// The sections without the model co-ordinates of the welds (fields 6 to 8
// of a WELDS item), which name where each weld stands.
std::vector<std::string> WithoutWeldPlaces(std::vector<std::string> lines) {
    // Only lines between BEGIN WELDS and END WELDS are changed; a nine-field weld item keeps
    // fields 0 to 4 and 8, counted from zero.
    bool inWelds = false;
    for (std::string& line : lines) {
        if (line == "BEGIN WELDS" || line == "END WELDS") {
            inWelds = line == "BEGIN WELDS";
            continue;
        }
        if (!inWelds)
            continue;
        const std::vector<std::string> fields = row_ties::WeldItemFields(line);
        if (fields.size() == 9)
            line = fields[0] + ";" + fields[1] + ";" + fields[2] + ";" + fields[3] + ";" +
                   fields[4] + ";" + fields[8];
    }
    return lines;
}

TEST(PcfCorpus, AModelMovedFarAwayGivesTheSameSheet) {
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << VIMO_CORPUS_DIR;
    // This program only supplies the work directory; each moved copy is written there under its
    // original file name.
    TestProgram t;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        const std::filesystem::path moved = t.work / name;
        TestProgram::WriteFile(moved, Moved(TestProgram::ReadFile(file), 1234567, -765432, 98765));
        WrittenSheet here = Convert(file).sheet;
        WrittenSheet there = Convert(moved).sheet;
        ASSERT_EQ(here.rows.size(), there.rows.size()) << name;
        for (std::size_t r = 0; r < here.rows.size(); ++r) {
            ASSERT_EQ(here.rows[r].size(), there.rows[r].size()) << name << " row " << r;
            for (std::size_t c = 0; c < here.rows[r].size(); ++c) {
                // In part rows, cells 7 to 9 are model co-ordinates and must differ after the
                // move; the header row is compared in full.
                if (r > 0 && c >= 7 && c <= 9)
                    continue;
                // an open end's cells name where it stands
                if (r > 0 && c >= 11 && c <= 18 && here.rows[r][11] != "FORW")
                    continue;
                EXPECT_TRUE(SameCell(here.rows[r][c], there.rows[r][c]))
                    << name << " row " << r << " cell " << c << ": " << here.rows[r][c] << " / "
                    << there.rows[r][c];
            }
        }
        // The sections must agree apart from the weld co-ordinates, which move with the model.
        EXPECT_EQ(WithoutWeldPlaces(here.sections), WithoutWeldPlaces(there.sections)) << name;
    }
}

// Which row parts join: directly, or through parts that give no row (welds,
// gaskets, parts passed over), in chains of any length.
std::vector<std::set<int>> RowJoins(const Model& model) {
    // Each part gets a box around its points, grown by a margin that is larger for rør parts. A
    // part with no points gets a box whose low corner lies above its high corner, so it overlaps
    // nothing.
    const int n = static_cast<int>(model.parts.size());
    // A box around each part, grown by what may still join it, so that most
    // pairs are passed over at once.
    struct Box {
        ModelPoint low, high;
    };
    std::vector<Box> boxes(n);
    for (int i = 0; i < n; ++i) {
        std::vector<ModelPoint> points = oracle::PointsOf(model.parts[i]);
        if (points.empty()) {
            boxes[i] = {oracle::At(1, 1, 1), oracle::At(-1, -1, -1)};
            continue;
        }
        Box box{points[0], points[0]};
        for (const ModelPoint& p : points) {
            box.low = oracle::At(std::min(box.low.x, p.x), std::min(box.low.y, p.y),
                                 std::min(box.low.z, p.z));
            box.high = oracle::At(std::max(box.high.x, p.x), std::max(box.high.y, p.y),
                                  std::max(box.high.z, p.z));
        }
        double grow = model.parts[i].kind == "rør" ? 800 : 11;
        box.low = oracle::At(box.low.x - grow, box.low.y - grow, box.low.z - grow);
        box.high = oracle::At(box.high.x + grow, box.high.y + grow, box.high.z + grow);
        boxes[i] = box;
    }
    auto overlap = [&](int a, int b) {
        const Box &p = boxes[a], &q = boxes[b];
        return p.low.x <= q.high.x && q.low.x <= p.high.x && p.low.y <= q.high.y &&
               q.low.y <= p.high.y && p.low.z <= q.high.z && q.low.z <= p.high.z;
    };
    // The box test only rules pairs out cheaply; Join decides each remaining pair. Every pair is
    // still visited, so the cost grows with the square of the part count.
    std::vector<std::vector<int>> near(n);
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (overlap(a, b) && oracle::Join(model.parts[a], model.parts[b], model)) {
                near[a].push_back(b);
                near[b].push_back(a);
            }
    // From each row part, a depth-first walk passes through parts with no kind and stops at row
    // parts, which it records. For example, pipe A, weld W, pipe B gives A a join with B but not
    // with W; seen keeps loops from revisiting a part.
    std::vector<std::set<int>> joins(n);
    for (int a = 0; a < n; ++a) {
        if (model.parts[a].kind.empty())
            continue;
        std::vector<int> todo = {a};
        std::set<int> seen = {a};
        while (!todo.empty()) {
            int at = todo.back();
            todo.pop_back();
            for (int b : near[at]) {
                if (!seen.insert(b).second)
                    continue;
                if (model.parts[b].kind.empty())
                    todo.push_back(b);
                else
                    joins[a].insert(b);
            }
        }
    }
    return joins;
}

TEST(PcfCorpus, EveryTwoRowsJoinOrTheSecondStartsARunWithATrueMark) {
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << VIMO_CORPUS_DIR;
    int pairs = 0, runs = 0;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        WrittenSheet sheet = Convert(file).sheet;
        Model model = oracle::ReadModel(TestProgram::ReadFile(file));
        std::vector<int> partOf = TieRows(model, sheet);
        std::vector<std::set<int>> joins = RowJoins(model);
        // RUNS items read row;text, as in 3;FRA POS 1, so atoi takes the row number and the mark
        // is whatever follows the first semicolon.
        std::map<int, std::string> marks;
        bool inRuns = false;
        for (const std::string& line : sheet.sections) {
            if (line == "BEGIN RUNS" || line == "END RUNS") {
                inRuns = line == "BEGIN RUNS";
            } else if (inRuns) {
                marks[std::atoi(line.c_str())] = line.substr(line.find(';') + 1);
            }
        }
        auto joined = [&](int rowA, int rowB) {
            return partOf[rowA] >= 0 && partOf[rowB] >= 0 &&
                   joins[partOf[rowA]].count(partOf[rowB]) > 0;
        };
        // From row 2, a row without a mark must join the row before it.
        for (int r = 2; r < static_cast<int>(sheet.rows.size()); ++r) {
            const std::string where = name + " row " + std::to_string(r);
            auto mark = marks.find(r);
            if (mark == marks.end()) {
                ++pairs;
                EXPECT_TRUE(joined(r - 1, r)) << where << " does not join the row before it";
                continue;
            }
            ++runs;
            if (mark->second.rfind("FRA POS ", 0) == 0) {
                // Skips the eight characters of "FRA POS "; the named row must be earlier and
                // joined to this one.
                int from = std::atoi(mark->second.c_str() + 8);
                EXPECT_TRUE(from >= 1 && from < r && joined(from, r))
                    << where << " " << mark->second;
            } else {
                // Any other mark must be SEPARAT DEL, and such a row may join no earlier row.
                EXPECT_EQ(mark->second, "SEPARAT DEL") << where;
                for (int earlier = 1; earlier < r; ++earlier)
                    EXPECT_FALSE(joined(earlier, r))
                        << where << " is marked SEPARAT DEL but joins row " << earlier;
            }
        }
        // the sheet's first run has no mark
        EXPECT_EQ(marks.count(1), 0u) << name;
    }
    EXPECT_GT(pairs, 1000);
    EXPECT_GT(runs, 100);
    std::printf("%d rows that go on, %d run starts checked\n", pairs, runs);
}

// The examples are the demo jobs of the project: they convert without a
// warning, and each bend's points make the angle that the sheet shows.
TEST(PcfExamples, ConvertWithoutWarningsAndTheirBendsAgreeWithTheirPoints) {
    // The examples come from the source tree, not the corpus, so this test does not skip.
    int examples = 0, bends = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VIMO_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".pcf")
            continue;
        ++examples;
        const std::string name = entry.path().filename().string();
        TestProgram t;
        // Logging is switched on so that any line containing ADVARSEL can be found in LogList
        // after the conversion.
        t.p().textfil.LogActive = true;
        t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1");
        const std::string ppv = (t.work / "temp.ppv").string();
        t.p().pcf.ConvertPcf(entry.path().string(), ppv);
        EXPECT_EQ(t.p().textfil.FeilNr, 0) << name;
        for (const auto& line : t.p().textfil.LogList)
            EXPECT_TRUE(line.find("ADVARSEL") == std::string::npos) << name << ": " << line;
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppv));
        // each example is one pipe in the order of its file: no run starts anew
        EXPECT_EQ(std::count(sheet.sections.begin(), sheet.sections.end(), "BEGIN RUNS"), 0)
            << name;
        Model model = oracle::ReadModel(TestProgram::ReadFile(entry.path()));
        std::vector<int> partOf = TieRows(model, sheet);
        Counts counts;
        for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
            // Every example row must tie to a part; an untied row stops that file's checks.
            ASSERT_GE(partOf[r], 0) << name << " row " << r;
            const Part& part = model.parts[partOf[r]];
            CheckRow(model, part, sheet.rows[r], name + " row " + std::to_string(r), counts);
        }
        bends += counts.angles;
    }
    // At least three examples and three bend angles must be checked, so an empty examples folder
    // fails.
    EXPECT_GE(examples, 3);
    EXPECT_GE(bends, 3);
}

}  // namespace
