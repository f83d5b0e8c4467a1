// Times long pipelines from PCF to a multi-page PDF: conversion, loading and
// layout, and the drawing of every page.
//
//   bench_gui_pages_bench [FILE.pcf] [repeats]
//       a real pipeline (by default the corpus's longest,
//       ../shared/pcf-corpus/glbconv__RHBG.pcf), with the time per page;
//   bench_gui_pages_bench --generated [COMPONENTS...] [--repeats N]
//       generated pipelines of these many components (2000 and 8000), each
//       exported N times (3), the best processor time of each (and its wall
//       time), and the ratio of each to the first: the cost of laying pages
//       out grows with the parts.
//
// Run from the worktree (QT_QPA_PLATFORM=offscreen without a display).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "gui/qt_canvas.h"
#include "gui/qt_printer.h"
#include "gui/sheet_export.h"
#include "platform/posix_platform.h"
#include "preview/preview.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The processor time of this process, ms: on a machine shared with other
// work the wall-clock time says little.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A pipeline of flanged spools as a design system writes one: flange, pipe,
// elbow, pipe, valve, pipe, elbow, pipe, flange, every part joined to the one
// before, turning about the three axes in turn.
void WriteGeneratedPcf(const fs::path& path, int components) {
    std::ofstream out(path, std::ios::binary);
    out << "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\nUNITS-CO-ORDS MM\r\n"
           "PIPELINE-REFERENCE GEN-"
        << components << "\r\n    PIPING-SPEC A1\r\n";
    double p[3] = {0, 0, 0};
    int axis = 0;
    auto point = [&](const char* key, const double* at) {
        out << "    " << key << ' ' << at[0] << ' ' << at[1] << ' ' << at[2] << " 50\r\n";
    };
    auto straight = [&](const char* keyword, double length) {
        out << keyword << "\r\n";
        point("END-POINT", p);
        p[axis] += length;
        point("END-POINT", p);
    };
    static const char* kSpool[] = {"FLANGE", "PIPE",  "ELBOW", "PIPE",  "VALVE",
                                   "PIPE",   "ELBOW", "PIPE",  "FLANGE"};
    for (int i = 0; i < components; ++i) {
        const char* kind = kSpool[i % 9];
        if (std::strcmp(kind, "ELBOW") != 0) {
            straight(kind, std::strcmp(kind, "PIPE") == 0 ? 500 + 37 * (i % 11) : 120);
            continue;
        }
        // A 90 degree elbow of radius 76 from this axis to the next.
        out << "ELBOW\r\n";
        point("END-POINT", p);
        double corner[3] = {p[0], p[1], p[2]};
        corner[axis] += 76;
        const int next = (axis + 1) % 3;
        double end[3] = {corner[0], corner[1], corner[2]};
        end[next] += 76;
        point("END-POINT", end);
        point("CENTRE-POINT", corner);
        out << "    ANGLE 9000\r\n";
        std::copy(end, end + 3, p);
        axis = next;
    }
}

struct Bench {
    Program& program;
    fs::path root;

    // Processor time of the last export, ms.
    double cpuMs = 0;

    // Converts, lays out and exports the PCF once; the time it took.
    Clock::duration ExportOnce(const fs::path& pcf) {
        // Each round converts anew, as the spooler does for every job.
        if (program.preview)
            program.preview->SheetFileName.clear();
        std::string error;
        const auto start = Clock::now();
        const double cpu = CpuMs();
        if (ExportSheet(program, pcf.string(), (root / "bench.pdf").string(), error) != 0) {
            std::fprintf(stderr, "the sheet does not export: %s\n", error.c_str());
            std::exit(1);
        }
        cpuMs = CpuMs() - cpu;
        return Clock::now() - start;
    }
};

int RealPipeline(Bench& bench, const fs::path& source, int repeats) {
    fs::copy_file(source, bench.root / "bench.pcf");
    Clock::duration whole{}, best = Clock::duration::max(), layout{};
    double cpu = 1e300;
    int pages = 0;
    for (int i = 0; i < repeats; ++i) {
        const auto took = bench.ExportOnce(bench.root / "bench.pcf");
        whole += took;
        best = std::min(best, took);
        cpu = std::min(cpu, bench.cpuMs);

        // The layout alone, measured on a raster canvas.
        QImage probe(16, 16, QImage::Format_RGB32);
        QPainter painter(&probe);
        QtCanvas canvas(painter);
        const auto start = Clock::now();
        pages = bench.program.preview->LayOutPages(canvas);
        layout += Clock::now() - start;
    }
    const int rows = bench.program.preview->bTabell.LastRow();
    std::printf("%s: %d rows on %d pages, %d repeats\n", source.filename().c_str(), rows, pages,
                repeats);
    std::printf(
        "convert, lay out and export to PDF: %.1f ms (best %.1f ms; processor, best %.1f "
        "ms), %.2f ms processor per page\n",
        Ms(whole) / repeats, Ms(best), cpu, cpu / std::max(1, pages));
    std::printf("of which the layout: %.1f ms\n", Ms(layout) / repeats);
    return 0;
}

int Generated(Bench& bench, std::vector<int> sizes, int repeats) {
    if (sizes.empty())
        sizes = {2000, 8000};
    double first = 0;
    for (int components : sizes) {
        const fs::path pcf = bench.root / ("gen-" + std::to_string(components) + ".pcf");
        WriteGeneratedPcf(pcf, components);
        Clock::duration best = Clock::duration::max();
        double cpu = 1e300;
        for (int i = 0; i < repeats; ++i) {
            best = std::min(best, bench.ExportOnce(pcf));
            cpu = std::min(cpu, bench.cpuMs);
        }
        if (first == 0)
            first = cpu;
        std::printf(
            "%6d components, %5d rows: best of %d %9.1f ms processor (%.1f ms wall), "
            "%.3f ms a component, %.2f times the first\n",
            components, bench.program.preview->bTabell.LastRow(), repeats, cpu, Ms(best),
            cpu / components, cpu / first);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool generated = argc > 1 && std::strcmp(argv[1], "--generated") == 0;
    std::vector<int> sizes;
    int repeats = generated ? 3 : 5;
    fs::path source = fs::absolute("../shared/pcf-corpus/glbconv__RHBG.pcf");
    if (generated) {
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc)
                repeats = std::max(1, std::atoi(argv[++i]));
            else
                sizes.push_back(std::max(1, std::atoi(argv[i])));
        }
    } else {
        if (argc > 1)
            source = fs::absolute(argv[1]);
        if (argc > 2)
            repeats = std::max(1, std::atoi(argv[2]));
        if (!fs::exists(source)) {
            std::fprintf(stderr, "no such file: %s\n", source.c_str());
            return 1;
        }
    }
    const fs::path root = fs::temp_directory_path() / "vimoprn-pages-bench";
    fs::remove_all(root);
    fs::create_directories(root / "appdata");
    setenv("APPDATA", (root / "appdata").c_str(), 1);
    fs::current_path(root);

    QApplication app(argc, argv);
    PosixClock clock;
    UnattendedDialogs dialogs;
    PosixHostInfo host;
    PosixShell shell;
    QtPrinter printer;
    Program program(PlatformServices{clock, dialogs, host, shell, printer});
    program.Start({});

    Bench bench{program, root};
    const int status =
        generated ? Generated(bench, sizes, repeats) : RealPipeline(bench, source, repeats);
    fs::current_path("/");
    fs::remove_all(root);
    return status;
}
