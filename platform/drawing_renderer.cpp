/*
 * Turns a DXF or DWG drawing into a PDF by running an outside program in a temporary folder of its
 * own. For a DXF, LooksLikeDxf first checks the file's start, then the configured interpreter runs
 * the embedded Python glue with "-c". For a DWG, the operator's converter line is split and given
 * the input and PDF paths. RenderedPdf owns that folder: every failing step and the destructor
 * remove it, so Path() names a file only after a successful Render. A run that fails becomes one
 * line of text through Failure.
 */
#include "platform/drawing_renderer.h"

#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/file_copy.h"
#include "platform/process.h"
#include "platform/program_line.h"

namespace fs = std::filesystem;

namespace {

// The glue that has ezdxf's drawing add-on draw the model space on one A4
// landscape page: white paper, every entity black, lines at least 0.7 pt
// (about 0.25 mm) wide. A damaged file is read by ezdxf's recovering reader.
// Exit status 2: not a readable DXF; 3: the renderer is not installed; 4:
// the drawing's blocks multiply it beyond what can be drawn in time (blocks
// inserted into blocks, each many times, or a block that inserts itself), told
// from the block structure before anything is drawn.
constexpr const char* kDxfGlue = R"PY(
import sys

MOST_ENTITIES = 1000000

class TooLarge(Exception):
    pass

def check_size(doc):
    sizes = {}
    def size_of(entities, inside):
        total = 0
        for entity in entities:
            total += 1
            if entity.dxftype() == "INSERT":
                name = entity.dxf.name
                if name in inside:
                    raise TooLarge("its block %s inserts itself" % name)
                if name not in sizes:
                    block = doc.blocks.get(name)
                    sizes[name] = 0 if block is None else size_of(block, inside | {name})
                total += sizes[name] * max(1, getattr(entity, "mcount", 1))
            if total > MOST_ENTITIES:
                raise TooLarge("its blocks multiply it to more than %d entities" % MOST_ENTITIES)
        return total
    try:
        size_of(doc.modelspace(), frozenset())
    except RecursionError:
        raise TooLarge("its blocks are nested too deeply")

def main(source, target):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import ezdxf
        from ezdxf import recover
        from ezdxf.addons.drawing import Frontend, RenderContext
        from ezdxf.addons.drawing.config import Configuration
        from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
        from ezdxf.addons.drawing.properties import LayoutProperties
    except ImportError as error:
        print("the DXF renderer is not installed (python3-ezdxf, python3-matplotlib):",
              error, file=sys.stderr)
        return 3
    try:
        doc, auditor = recover.readfile(source)
    except (OSError, ezdxf.DXFStructureError) as error:
        print("not a readable DXF drawing:", error, file=sys.stderr)
        return 2

    class Monochrome(Frontend):
        def override_properties(self, entity, properties):
            properties.color = "#000000"

    try:
        check_size(doc)
    except TooLarge as error:
        print("the drawing is too large to draw:", error, file=sys.stderr)
        return 4

    modelspace = doc.modelspace()
    figure = plt.figure(figsize=(11.69, 8.27))
    axes = figure.add_axes((0, 0, 1, 1))
    layout = LayoutProperties.from_layout(modelspace)
    layout.set_colors("#ffffff", "#000000")
    backend = MatplotlibBackend(axes, adjust_figure=False)
    config = Configuration.defaults().with_changes(min_lineweight=0.7)
    Monochrome(RenderContext(doc), backend, config).draw_layout(
        modelspace, finalize=True, layout_properties=layout)
    figure.savefig(target, format="pdf", facecolor="#ffffff")
    return 0

sys.exit(main(sys.argv[1], sys.argv[2]))
)PY";

// LooksLikeDxf reads at most this much of a file's start; nothing past it is examined.
constexpr std::size_t kDxfProbeBytes = 64 * 1024;

// std::isspace also strips the '\r' that a CRLF file leaves before each '\n', so group codes and
// "SECTION" compare exactly.
std::string Trimmed(const std::string& text) {
    std::size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

// A group code is one to six decimal digits with no sign or blank, so it fits in an int; on false,
// `code` may hold a partial value, so callers read it only after true.
bool IsGroupCode(const std::string& text, int& code) {
    if (text.empty() || text.size() > 6)
        return false;
    code = 0;
    for (char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return false;
        code = code * 10 + (ch - '0');
    }
    return true;
}

// Plural(1, "second") gives "1 second"; Plural(60, "second") gives "60 seconds".
std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// A log line's account of a renderer run that did not give a PDF.
std::string Failure(const std::string& who, const ProcessOutcome& outcome, int timeoutSeconds) {
    const std::string said = LastOutputLine(outcome.output);
    // Every End except Exited returns its own wording; Exited leaves the switch and is told by its
    // status, e.g. "the DXF renderer failed (exit status 2)", with the last output line appended
    // when there is one.
    switch (outcome.end) {
        case ProcessOutcome::End::NotStarted:
            return who + " cannot be started: " + outcome.error;
        case ProcessOutcome::End::TimedOut:
            return who + " was stopped after " + Plural(timeoutSeconds, "second");
        case ProcessOutcome::End::Stopped:
            return who + " was stopped: the spooler is stopping";
        case ProcessOutcome::End::Signalled:
            return who + " was ended by signal " + std::to_string(outcome.status) +
                   (said.empty() ? "" : ": " + said);
        case ProcessOutcome::End::Exited:
            break;
    }
    return who + " failed (exit status " + std::to_string(outcome.status) + ")" +
           (said.empty() ? "" : ": " + said);
}

}  // namespace

bool LooksLikeDxf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The string shrinks to what was actually read, so a file shorter than the probe gives a
    // shorter head.
    std::string head(kDxfProbeBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // A binary DXF is recognised by its sentinel alone, without reading any lines.
    if (head.rfind("AutoCAD Binary DXF", 0) == 0)
        return true;
    // The byte order mark is dropped so that the first group code reads as plain digits.
    if (head.rfind("\xEF\xBB\xBF", 0) == 0)
        head.erase(0, 3);

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < head.size();) {
        std::size_t end = head.find('\n', start);
        if (end == std::string::npos)
            break;  // a line cut off by the probe's end is not read
        lines.push_back(Trimmed(head.substr(start, end - start)));
        start = end + 1;
    }
    std::size_t i = 0;
    int code = 0;
    while (i + 1 < lines.size() && IsGroupCode(lines[i], code) && code == 999) i += 2;
    if (i + 1 >= lines.size() || !IsGroupCode(lines[i], code) || code != 0 ||
        lines[i + 1] != "SECTION")
        return false;
    // The section's name follows when the probe holds it.
    if (i + 3 < lines.size())
        return IsGroupCode(lines[i + 2], code) && code == 2 && !lines[i + 3].empty();
    // A probe that ends right after "0" "SECTION" still counts as a DXF.
    return true;
}

RenderedPdf::~RenderedPdf() {
    // The folder goes, and the PDF inside it goes too, so Path() is only valid while this object
    // lives.
    Remove();
}

void RenderedPdf::Remove() {
    if (!folder_.empty()) {
        std::error_code ec;
        // Removal errors are ignored; clearing both names makes a second call do nothing.
        fs::remove_all(folder_, ec);
    }
    folder_.clear();
    pdf_.clear();
}

bool RenderedPdf::Render(const std::string& kind, const std::string& drawing,
                         const DrawingRendering& how, std::string& why) {
    // Any earlier result is removed first, so an object holds at most one rendering.
    Remove();
    const bool dxf = kind == "dxf";
    if (!dxf && kind != "dwg") {
        why = "no renderer for " + kind + " drawings";
        return false;
    }
    std::vector<std::string> converter;
    if (!dxf) {
        // For a DWG, the converter line must name a program before any folder is made.
        converter = SplitProgramLine(how.dwgConverter);
        if (converter.empty() || converter[0].empty()) {
            why = "no DwgConverter set for DWG drawings";
            return false;
        }
    }

    std::error_code tempError;
    std::string work = how.workFolder;
    // The folder is the configured one, else the system's temporary folder, else /tmp; the
    // trailing slash lets names be appended directly.
    if (work.empty())
        work = fs::temp_directory_path(tempError).string();
    if (work.empty())
        work = "/tmp";
    if (work.back() != '/')
        work += '/';
    std::error_code ec;
    // A failure here is left for mkdtemp to report.
    fs::create_directories(work, ec);
    std::string pattern = work + "vimoprn-drawing-XXXXXX";
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder with
    // owner-only access.
    if (!::mkdtemp(pattern.data())) {
        why = "cannot make a temporary folder in " + work;
        return false;
    }
    folder_ = pattern;
    const std::string pdf = folder_ + "/drawing.pdf";
    // The renderer reads a copy of its own, taken without following a link,
    // under the drawing's own name.
    std::string input = drawing;
    if (!how.inputName.empty()) {
        // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept.
        std::string name = how.inputName.substr(how.inputName.find_last_of('/') + 1);
        // A name equal to the output's, or an empty one, becomes "drawing.<kind>", so the input
        // and the PDF never share a path.
        input = folder_ + "/" + (name.empty() || name == "drawing.pdf" ? "drawing." + kind : name);
        const int error = CopyFileWithoutLinks(drawing, input);
        if (error != 0) {
            why = "cannot read the drawing: " + std::string(std::strerror(error));
            Remove();
            return false;
        }
    }
    // The check reads the file the renderer will actually get: the copy when one was made.
    if (dxf && !LooksLikeDxf(input)) {
        why = "not a DXF drawing";
        Remove();
        return false;
    }

    ProcessRun run;
    // A limit of 0 or less becomes one second; 60 gives 60000 ms. The same value is passed to
    // Failure, so the message names the limit that was applied.
    run.timeoutMs = (how.timeoutSeconds > 0 ? how.timeoutSeconds : 1) * 1000;
    run.workingFolder = folder_;
    run.whileWaiting = how.whileWaiting;
    run.stopRequested = how.stopRequested;
    run.memoryLimitBytes = how.memoryLimitBytes;
    std::string who;
    if (dxf) {
        who = "the DXF renderer";
        // With "-c", the glue's sys.argv[1] and sys.argv[2] are the input and the PDF path.
        run.argv = {how.dxfRenderer, "-c", kDxfGlue, input, pdf};
        // Matplotlib keeps its font cache here, not in a home folder that a
        // service's user may not have.
        const std::string cache = work + "matplotlib";
        fs::create_directories(cache, ec);
        // PYTHONDONTWRITEBYTECODE stops Python from writing cached bytecode files.
        run.environment = {"MPLCONFIGDIR=" + cache, "MPLBACKEND=Agg", "PYTHONDONTWRITEBYTECODE=1"};
    } else {
        who = "DwgConverter " + converter[0];
        run.argv = FillPlaceholders(converter, input, pdf);
    }
    const ProcessOutcome outcome = RunProcess(run);
    if (!outcome.Succeeded()) {
        why = Failure(who, outcome, how.timeoutSeconds > 0 ? how.timeoutSeconds : 1);
        Remove();
        return false;
    }
    const auto size = fs::file_size(pdf, ec);
    // A missing or empty PDF counts as a failure even when the program ended well.
    if (ec || size == 0) {
        why = who + " wrote no PDF";
        Remove();
        return false;
    }
    // pdf_ is set only here, so Path() is empty after any failure.
    pdf_ = pdf;
    return true;
}
