// The speed of the PCF conversion against a bare pass over the same file.
//
//   bench_convert_bench [components] [--rounds N] [--keep FOLDER]
//       generates a PCF of that many components (100 000: about 9 MB, 18 182
//       part rows), one pipeline in pipe order, converts it N times (9) and
//       reads it N times with the plainest C++ (getline, a split at blanks,
//       from_chars on each word), each pair in turn, and prints the best time
//       of each and their ratio; then the pipe walk alone on 100 000 parts of
//       the same kind. Then the same with the components in shuffled order.
//       --keep leaves the PCFs and their sheet files in FOLDER.
//   bench_convert_bench --files FOLDER [--decimals D] FILE.pcf...
//       converts each file into FOLDER/<name>.ppv with D length decimals (1)
//       and prints its conversion time, the same ratio and the program log.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "pcf/pipe_walk.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/hostinfo.h"
#include "platform/memory_policy.h"
#include "platform/printer.h"
#include "platform/shell.h"

namespace {

// One component of the generated pipeline: its keyword and its points.
struct Component {
    const char* keyword = "";
    std::vector<WalkPoint> ends;
    bool hasCentre = false;
    WalkPoint centre;
    bool coOrds = false;  // a support: one point of the pipe
    int number = 0;       // its place in the pipe, for item codes, tags and notes
};

WalkPoint Step(const WalkPoint& from, const WalkPoint& direction, double length) {
    return {from.x + direction.x * length, from.y + direction.y * length,
            from.z + direction.z * length};
}

// The components of one stretch of the pipeline, as design systems write
// them: a note before each part, supports, welds and a gasket; two of its
// eleven components give a row, so 100 000 components stay within the part
// rows a sheet may hold.
enum class Shape { kNote, kStraight, kElbow, kSupport };
struct CyclePart {
    const char* keyword;
    Shape shape;
    double length;
};
constexpr CyclePart kCycle[] = {
    {"MESSAGE-SQUARE", Shape::kNote, 0}, {"PIPE", Shape::kStraight, 1000},
    {"SUPPORT", Shape::kSupport, 0},     {"SUPPORT", Shape::kSupport, 0},
    {"WELD", Shape::kStraight, 3},       {"MESSAGE-SQUARE", Shape::kNote, 0},
    {"ELBOW", Shape::kElbow, 76},        {"WELD", Shape::kStraight, 3},
    {"SUPPORT", Shape::kSupport, 0},     {"MESSAGE-SQUARE", Shape::kNote, 0},
    {"GASKET", Shape::kStraight, 3},
};
constexpr int kCycleLength = sizeof kCycle / sizeof kCycle[0];

// A pipeline that snakes up, over and down along y. Each part goes on from
// the end of the one before; each elbow turns the pipe a quarter, up,
// sideways, down, sideways.
std::vector<Component> Generate(int components) {
    const WalkPoint turns[4] = {{0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}};
    std::vector<Component> out;
    out.reserve(components);
    WalkPoint at{0, 0, 0};
    int heading = 0;
    for (int i = 0; i < components; ++i) {
        const CyclePart& kind = kCycle[i % kCycleLength];
        Component c;
        c.keyword = kind.keyword;
        c.number = i;
        const WalkPoint& d = turns[heading];
        switch (kind.shape) {
            case Shape::kNote:
                break;
            case Shape::kSupport:
                c.coOrds = true;
                c.centre = Step(at, d, -300);
                break;
            case Shape::kStraight:
                c.ends = {at, Step(at, d, kind.length)};
                break;
            case Shape::kElbow:
                c.hasCentre = true;
                c.centre = Step(at, d, kind.length);
                heading = (heading + 1) % 4;
                c.ends = {at, Step(c.centre, turns[heading], kind.length)};
                break;
        }
        if (!c.ends.empty())
            at = c.ends.back();
        out.push_back(std::move(c));
    }
    return out;
}

// The PCF of the components in the order given, with tags and attribute lines
// as design systems write them.
void WritePcf(const std::filesystem::path& path, const std::vector<Component>& components) {
    std::ofstream out(path, std::ios::binary);
    out << std::fixed << std::setprecision(1);
    out << "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\nPIPELINE-REFERENCE BENCH-1\r\n"
           "PIPING-SPEC A1\r\nHEADER END\r\n";
    auto point = [&](const char* keyword, const WalkPoint& p) {
        out << "    " << keyword << " " << p.x << " " << p.y << " " << p.z << " 50\r\n";
    };
    for (const Component& c : components) {
        out << c.keyword << "\r\n";
        if (c.ends.empty() && !c.coOrds)
            out << "    PART, RefNo:=BENCH-1_" << c.number << ", SeqNo:" << c.number << "\r\n";
        for (const WalkPoint& end : c.ends) point("END-POINT", end);
        if (c.coOrds)
            point("CO-ORDS", c.centre);
        if (c.hasCentre) {
            point("CENTRE-POINT", c.centre);
            out << "    ANGLE 9000\r\n";
        }
        if (c.keyword == std::string("PIPE"))
            out << "    ITEM-CODE P" << c.number << "\r\n    TAG-NO T-" << c.number << "\r\n";
    }
    out << "MATERIALS\r\nITEM-CODE P0\r\n    DESCRIPTION PIPE\r\n";
}

// The parts the walk gets from the same components: those with end points.
std::vector<WalkPart> WalkPartsOf(const std::vector<Component>& components) {
    std::vector<WalkPart> parts;
    parts.reserve(components.size());
    for (const Component& c : components) {
        if (c.ends.empty())
            continue;
        WalkPart part;
        const std::string keyword = c.keyword;
        part.givesRow = keyword == "PIPE" || keyword == "ELBOW";
        for (const WalkPoint& end : c.ends) part.ends.push_back({end, false});
        if (keyword == "PIPE")
            part.headerRadius = 30.15;
        parts.push_back(std::move(part));
    }
    return parts;
}

// Host services for a run without a person, a printer or a log: the
// conversion needs only the clock and the boxes.
class BenchClock : public Clock {
  public:
    std::string DateTimeText() override { return "10.12.2026 12:00:00"; }
    std::string ShortDateText() override { return "10.12.2026"; }
    long long MonotonicMs() override { return 0; }
    void SleepMs(int) override {}
};

class BenchDialogs : public Dialogs {
  public:
    void ShowMessageBox(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void Beep() override {}
    bool PrintDialog(Printer&) override { return false; }
    void PrinterSetup(Printer&) override {}
    bool ShowBenderChooser(TBendForm&) override { return false; }
    bool Unattended() const override { return true; }
};

class BenchHost : public HostInfo {
  public:
    explicit BenchHost(std::string folder) : folder_(std::move(folder)) {}
    std::string ComputerName() override { return "bench"; }
    std::string TcpipDomain() override { return {}; }
    std::string DhcpDomain() override { return {}; }
    std::vector<std::string> InterfaceAddresses() override { return {}; }
    std::string PrinterSpoolFolder() override { return folder_; }
    std::string LogonUserName() override { return "bench"; }
    std::string Env(const std::string& name) override {
        return name == "APPDATA" || name == "TEMP" ? folder_ : std::string();
    }
    std::string ProgramPath() override { return folder_ + "vimoprn"; }
    std::string WorkingFolder() override { return folder_; }

  private:
    std::string folder_;
};

class BenchShell : public Shell {
  public:
    bool Open(const std::string&) override { return false; }
};

class BenchPrinter : public Printer {
  public:
    std::vector<std::string> Printers() override { return {}; }
    int PrinterIndex() const override { return -1; }
    void SetPrinterIndex(int) override {}
    void SetOrientation(Orientation) override {}
    int PageWidth() override { return 0; }
    int PageHeight() override { return 0; }
    bool BeginDoc(const std::string&) override { return false; }
    Canvas& PageCanvas() override { std::abort(); }  // nothing is printed here
    bool NewPage() override { return false; }
    bool EndDoc() override { return false; }
    void AbandonDoc() override {}
    bool PrintDrawing(const DrawingJob&) override { return false; }
    bool Printing() override { return false; }
    PrintJobStatus FollowLastJob() override { return PrintJobStatus::Printed; }
    int LastJobNumber() const override { return 0; }
    std::string LastError() const override { return {}; }
};

// The plainest reading of the file: every line, split at blanks, every word
// parsed as a number. The sum keeps the compiler from dropping the work.
double BarePass(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    double sum = 0;
    while (std::getline(in, line)) {
        std::size_t pos = 0;
        while (pos < line.size()) {
            std::size_t end = line.find(' ', pos);
            if (end == std::string::npos)
                end = line.size();
            double value = 0;
            if (std::from_chars(line.data() + pos, line.data() + end, value).ec == std::errc())
                sum += value;
            pos = end + 1;
        }
    }
    return sum;
}

// Elapsed time, and the processor time of this program: on a machine that
// others share, the processor time is what the work itself costs.
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
    double Wall() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double Cpu() const { return static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

struct Best {
    double wall = 1e300;
    double cpu = 1e300;
    void Take(const Stopwatch& watch) {
        double cpuNow = watch.Cpu();
        wall = std::min(wall, watch.Wall());
        cpu = std::min(cpu, cpuNow);
    }
};

struct Timing {
    Best convert;
    Best bare;
    int feilNr = 0;
};

// The best of `rounds` conversions and bare passes, taken in turn so that a
// busy machine slows both alike.
Timing Measure(Program& program, const std::filesystem::path& pcf, const std::filesystem::path& ppv,
               int rounds) {
    Timing timing;
    volatile double sink = 0;
    for (int i = 0; i < rounds; ++i) {
        Stopwatch convert;
        program.pcf.ConvertPcf(pcf.string(), ppv.string());
        timing.convert.Take(convert);
        timing.feilNr = program.textfil.FeilNr;
        Stopwatch bare;
        sink = sink + BarePass(pcf);
        timing.bare.Take(bare);
    }
    return timing;
}

void PrintTiming(const Timing& timing) {
    std::printf("convert: %.4f s (processor %.4f s)\nbare pass: %.4f s (processor %.4f s)\n",
                timing.convert.wall, timing.convert.cpu, timing.bare.wall, timing.bare.cpu);
    std::printf("ratio: %.2f (processor %.2f)\n", timing.convert.wall / timing.bare.wall,
                timing.convert.cpu / timing.bare.cpu);
}

// The walk alone, on the parts of the same components: the best of `rounds`.
void PrintWalkAlone(const std::vector<WalkPart>& parts, int rounds) {
    Best best;
    int runs = 0;
    for (int i = 0; i < rounds; ++i) {
        Stopwatch watch;
        const PipeWalk walk = WalkPipe(parts);
        best.Take(watch);
        runs = 0;
        for (const WalkStep& step : walk.steps) runs += step.runStart;
    }
    std::printf("walk alone: %.4f s (processor %.4f s), %zu parts, %d runs\n", best.wall, best.cpu,
                parts.size(), runs);
}

struct Services {
    explicit Services(const std::filesystem::path& folder) : host(folder.string() + "/") {}
    BenchClock clock;
    BenchDialogs dialogs;
    BenchHost host;
    BenchShell shell;
    BenchPrinter printer;
    PlatformServices Platform() { return PlatformServices{clock, dialogs, host, shell, printer}; }
};

std::filesystem::path NewFolder() {
    std::random_device rd;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vimo-convert-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    return folder;
}

int ConvertFiles(const std::filesystem::path& out, const std::string& decimals,
                 const std::vector<std::string>& files) {
    std::filesystem::create_directories(out);
    std::filesystem::path folder = NewFolder();
    int failures = 0;
    for (const std::string& file : files) {
        Services services(folder);
        Program program(services.Platform());
        program.reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", decimals);
        program.textfil.LogActive = true;
        std::filesystem::path pcf(file);
        std::filesystem::path ppv = out / pcf.filename().replace_extension(".ppv");
        Timing timing = Measure(program, pcf, ppv, 3);
        std::printf("%s\nFeilNr: %d\n", file.c_str(), timing.feilNr);
        PrintTiming(timing);
        for (const std::string& line : program.textfil.LogList) std::printf("  %s\n", line.c_str());
        failures += timing.feilNr != 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does at its start: the conversions are measured as the
    // spooler runs them, one job after another.
    KeepWorkingMemoryBetweenJobs();
    int components = 100000;
    int rounds = 9;
    std::optional<std::filesystem::path> keep;
    std::optional<std::filesystem::path> filesOut;
    std::string decimals = "1";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--rounds" && hasValue)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep" && hasValue)
            keep = argv[++i];
        else if (arg == "--files" && hasValue)
            filesOut = argv[++i];
        else if (arg == "--decimals" && hasValue)
            decimals = argv[++i];
        else if (filesOut)
            files.push_back(arg);
        else
            components = std::atoi(argv[i]);
    }
    if (filesOut)
        return ConvertFiles(*filesOut, decimals, files);

    const std::vector<Component> inOrder = Generate(components);
    std::vector<Component> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2026));
    // The walk alone is measured on 100 000 parts with points, as many as in
    // a pipeline of far more components.
    std::vector<Component> walkInOrder = Generate(220000);
    std::vector<Component> walkShuffled = walkInOrder;
    std::shuffle(walkShuffled.begin(), walkShuffled.end(), std::mt19937(2026));
    struct Case {
        const char* title;
        const char* name;
        const std::vector<Component>& components;
        const std::vector<Component>& walked;
    };
    const Case cases[] = {{"in pipe order", "bench", inOrder, walkInOrder},
                          {"shuffled", "bench-shuffled", shuffled, walkShuffled}};

    std::filesystem::path folder = NewFolder();
    Services services(folder);
    Program program(services.Platform());
    program.reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1");
    int feilNr = 0;
    for (const Case& c : cases) {
        const std::filesystem::path pcf = folder / (std::string(c.name) + ".pcf");
        const std::filesystem::path ppv = folder / (std::string(c.name) + ".ppv");
        WritePcf(pcf, c.components);
        const Timing timing = Measure(program, pcf, ppv, rounds);
        std::printf("== %s\ncomponents: %d (%.1f MB)\nFeilNr: %d\nrounds: %d (best of each)\n",
                    c.title, components, std::filesystem::file_size(pcf) / 1e6, timing.feilNr,
                    rounds);
        PrintTiming(timing);
        std::printf("per component: %.3f us\n", timing.convert.wall * 1e6 / components);
        PrintWalkAlone(WalkPartsOf(c.walked), rounds);
        feilNr = feilNr ? feilNr : timing.feilNr;
        if (keep) {
            std::filesystem::create_directories(*keep);
            for (const std::filesystem::path& file : {pcf, ppv})
                std::filesystem::copy_file(file, *keep / file.filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return feilNr;
}
