#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "app/program.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"
#include "tests/fakes/test_program.h"
#include "tests/pcf/convert_support.h"

// Every real PCF of the collection is held to what a fitter checks on the
// printed sheet against the model: the parts, their sizes, bend angles and cut
// lengths. The model is read here straight from the file's lines, by rules of
// this test's own.
namespace {

struct Point {
    double x = 0, y = 0, z = 0;
    std::string bore;  // the fifth word as written
};

struct ModelPart {
    std::string keyword;
    std::vector<Point> endPoints;
    std::optional<Point> centre;
    std::optional<Point> branch;
};

struct Model {
    bool inchBores = false;
    std::vector<ModelPart> parts;  // the parts that become rows, in file order
};

// The sheet kind of each keyword that becomes a row.
const std::map<std::string, std::string>& RowKinds() {
    static const std::map<std::string, std::string> kinds = {
        {"BEND", "bend"},
        {"ELBOW", "bend"},
        {"FLANGE", "flens"},
        {"FLANGE-BLIND", "flens"},
        {"OLET", "sadel"},
        {"PIPE", "rør"},
        {"PIPE-FIXED", "rør"},
        {"REDUCER-CONCENTRIC", "reduksjon"},
        {"REDUCER-ECCENTRIC", "reduksjon"},
        {"TEE", "t-rør"},
        {"VALVE", "ventil"},
    };
    return kinds;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t", pos)) != std::string::npos) {
        std::size_t end = line.find_first_of(" \t", pos);
        if (end == std::string::npos)
            end = line.size();
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

std::optional<double> Number(std::string word) {
    std::replace(word.begin(), word.end(), ',', '.');
    double value = 0;
    const char* first = word.data();
    if (*first == '+')
        ++first;
    auto res = std::from_chars(first, word.data() + word.size(), value);
    if (res.ec != std::errc() || res.ptr != word.data() + word.size())
        return std::nullopt;
    return value;
}

Point ReadPoint(const std::vector<std::string>& words) {
    Point p;
    auto coordinate = [&](std::size_t i) {
        return i < words.size() ? Number(words[i]).value_or(0) : 0;
    };
    p.x = coordinate(1);
    p.y = coordinate(2);
    p.z = coordinate(3);
    if (words.size() > 4)
        p.bore = words[4];
    return p;
}

// A component starts at a line that holds one word of capitals, digits and
// hyphens: in column 0, or one of the row keywords wherever it stands.
bool StartsComponent(const std::string& raw, const std::vector<std::string>& words) {
    if (words.size() != 1)
        return false;
    const std::string& w = words[0];
    if (RowKinds().count(w))
        return true;
    if (raw.empty() || raw[0] == ' ' || raw[0] == '\t' || w[0] < 'A' || w[0] > 'Z')
        return false;
    return std::all_of(w.begin(), w.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

Model ReadModel(const std::string& bytes) {
    Model model;
    ModelPart* part = nullptr;
    bool inComponents = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        bool lastLine = end == std::string::npos || end + 1 == bytes.size();
        std::string raw = bytes.substr(pos, end == std::string::npos ? end : end - pos);
        pos = end == std::string::npos ? bytes.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::vector<std::string> words = Words(raw);
        if (words.empty())
            continue;
        if (StartsComponent(raw, words)) {
            inComponents = true;
            part = nullptr;
            // a component whose keyword is the file's last line has no lines
            if (RowKinds().count(words[0]) && !lastLine) {
                model.parts.push_back({words[0], {}, {}, {}});
                part = &model.parts.back();
            }
            continue;
        }
        std::string key = Utf8Upper(words[0]);
        if (!inComponents && key == "UNITS-BORE" && words.size() > 1)
            model.inchBores = Utf8Upper(words[1]) == "INCH";
        if (!part)
            continue;
        if (words[0] == "END-POINT" && part->endPoints.size() < 2)
            part->endPoints.push_back(ReadPoint(words));
        else if (words[0] == "CENTRE-POINT" && !part->centre)
            part->centre = ReadPoint(words);
        else if (words[0] == "BRANCH1-POINT" && !part->branch)
            part->branch = ReadPoint(words);
    }
    return model;
}

// A bore that names a size of the tables: a nominal bore, an inch size in a
// file of inch bores, an inch size times 25.4, or an outside diameter.
bool IsStandardBore(const std::string& word, bool inchBores) {
    std::optional<double> value = Number(word);
    if (!value)
        return false;
    static const double kInches[] = {0.5, 0.75, 1,  1.25, 1.5, 2,  2.5, 3,  4, 5,
                                     6,   8,    10, 12,   14,  16, 18,  20, 24};
    if (inchBores)
        return std::any_of(std::begin(kInches), std::end(kInches),
                           [&](double inches) { return std::fabs(inches - *value) < 1e-9; });
    const auto& bores = PipeSizeTables::NominalBore();
    const auto& diameters = PipeSizeTables::Diameter();
    return std::any_of(bores.begin(), bores.end(),
                       [&](int bore) { return std::fabs(bore - *value) < 1e-9; }) ||
           std::any_of(std::begin(kInches), std::end(kInches),
                       [&](double inches) { return std::fabs(inches * 25.4 - *value) <= 0.05; }) ||
           std::any_of(diameters.begin(), diameters.end(),
                       [&](double d) { return std::fabs(d - *value) <= 0.05; });
}

double Distance(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// 180 degrees less the angle at the centre; none when the legs are (nearly)
// in line or one has no length.
std::optional<double> GeometryAngle(const ModelPart& part) {
    if (part.endPoints.size() < 2 || !part.centre)
        return std::nullopt;
    const Point &a = part.endPoints[0], &b = part.endPoints[1], &c = *part.centre;
    double la = Distance(a, c), lb = Distance(b, c);
    if (la <= 0 || lb <= 0)
        return std::nullopt;
    double cosine =
        ((a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y) + (a.z - c.z) * (b.z - c.z)) /
        (la * lb);
    double atCentre = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI;
    if (atCentre < 0.1 || atCentre > 179.9)
        return std::nullopt;
    return 180 - atCentre;
}

TEST(PcfCorpus, EveryRealFileShowsThePipeOfItsModel) {
    std::filesystem::path corpus(VIMO_CORPUS_DIR);
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    int files = 0, sizesChecked = 0, anglesChecked = 0, lengthsChecked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".pcf")
            continue;
        ++files;
        std::string name = entry.path().filename().string();
        TestProgram t;
        t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1");
        std::string ppv = (t.work / "temp.ppv").string();
        t.p().pcf.ConvertPcf(entry.path().string(), ppv);
        EXPECT_EQ(t.p().textfil.FeilNr, 0) << name;
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppv));
        EXPECT_TRUE(sheet.wellFormed) << name;
        EXPECT_TRUE(sheet.endTable) << name;
        ASSERT_FALSE(sheet.rows.empty()) << name;

        Model model = ReadModel(TestProgram::ReadFile(entry.path()));
        ASSERT_EQ(sheet.rows.size() - 1, model.parts.size()) << name;
        EXPECT_EQ(t.p().pcf.PartRowsWritten(), static_cast<int>(model.parts.size())) << name;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            const ModelPart& part = model.parts[i];
            const auto& row = sheet.rows[i + 1];
            std::string where = name + " row " + std::to_string(i + 1) + " " + part.keyword;
            ASSERT_EQ(row.size(), 20u) << where;
            EXPECT_EQ(row[0], std::to_string(i + 1)) << where;
            EXPECT_EQ(row[1], RowKinds().at(part.keyword)) << where;
            for (const std::string& cell : row)
                EXPECT_TRUE(cell.find("INF") == std::string::npos &&
                            cell.find("NAN") == std::string::npos)
                    << where << ": " << cell;

            const Point* sized = part.keyword == "OLET"
                                     ? (part.branch ? &*part.branch : nullptr)
                                     : (part.endPoints.empty() ? nullptr : &part.endPoints[0]);
            if (sized && IsStandardBore(sized->bore, model.inchBores)) {
                ++sizesChecked;
                EXPECT_GT(TextToNum(row[19]), 0) << where << " bore " << sized->bore;
            }
            if (row[1] == "bend") {
                if (std::optional<double> angle = GeometryAngle(part)) {
                    ++anglesChecked;
                    EXPECT_NEAR(TextToNum(row[3]), *angle, 0.5 + 0.05) << where;
                }
            }
            if (row[1] == "rør" && part.endPoints.size() == 2) {
                double distance = Distance(part.endPoints[0], part.endPoints[1]);
                if (distance > 0) {
                    ++lengthsChecked;
                    EXPECT_NEAR(TextToNum(row[2]), distance, 1.0) << where;
                }
            }
        }
    }
    EXPECT_GT(files, 0);
    // the checks met real parts, not only empty files
    EXPECT_GT(sizesChecked, 1000);
    EXPECT_GT(anglesChecked, 200);
    EXPECT_GT(lengthsChecked, 800);
    std::printf("%d files: %d sizes, %d bend angles, %d pipe lengths checked\n", files,
                sizesChecked, anglesChecked, lengthsChecked);
}

// The examples are the demo jobs of the project: they convert without a
// warning, and each bend's points make the angle that the sheet shows.
TEST(PcfExamples, ConvertWithoutWarningsAndTheirBendsAgreeWithTheirPoints) {
    int examples = 0, bends = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VIMO_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".pcf")
            continue;
        ++examples;
        const std::string name = entry.path().filename().string();
        TestProgram t;
        t.p().textfil.LogActive = true;
        t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1");
        const std::string ppv = (t.work / "temp.ppv").string();
        t.p().pcf.ConvertPcf(entry.path().string(), ppv);
        EXPECT_EQ(t.p().textfil.FeilNr, 0) << name;
        for (const auto& line : t.p().textfil.LogList)
            EXPECT_TRUE(line.find("ADVARSEL") == std::string::npos) << name << ": " << line;
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppv));
        Model model = ReadModel(TestProgram::ReadFile(entry.path()));
        ASSERT_EQ(sheet.rows.size() - 1, model.parts.size()) << name;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            if (sheet.rows[i + 1][1] != "bend")
                continue;
            ++bends;
            std::optional<double> angle = GeometryAngle(model.parts[i]);
            ASSERT_TRUE(angle.has_value()) << name << " row " << i + 1 << ": no corner";
            EXPECT_NEAR(TextToNum(sheet.rows[i + 1][3]), *angle, 0.05) << name << " row " << i + 1;
        }
    }
    EXPECT_GE(examples, 3);
    EXPECT_GE(bends, 3);
}

}  // namespace
