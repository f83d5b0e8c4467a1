// Times a long real pipeline from PCF to a multi-page PDF: conversion, loading
// and layout, and the drawing of every page, and gives the time per page.
// Run from the worktree: bench_gui_pages_bench [FILE.pcf] [repeats]
//   (QT_QPA_PLATFORM=offscreen without a display; the default file is the
//   corpus's longest pipeline, ../shared/pcf-corpus/glbconv__RHBG.pcf)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "gui/qt_canvas.h"
#include "gui/qt_printer.h"
#include "gui/sheet_export.h"
#include "platform/posix_platform.h"
#include "preview/preview.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    namespace fs = std::filesystem;
    const fs::path source =
        fs::absolute(argc > 1 ? argv[1] : "../shared/pcf-corpus/glbconv__RHBG.pcf");
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!fs::exists(source)) {
        std::fprintf(stderr, "no such file: %s\n", source.c_str());
        return 1;
    }
    auto root = fs::temp_directory_path() / "vimoprn-pages-bench";
    fs::remove_all(root);
    fs::create_directories(root / "appdata");
    setenv("APPDATA", (root / "appdata").c_str(), 1);
    fs::copy_file(source, root / "bench.pcf");
    fs::current_path(root);

    QApplication app(argc, argv);
    PosixClock clock;
    UnattendedDialogs dialogs;
    PosixHostInfo host;
    PosixShell shell;
    QtPrinter printer;
    Program program(PlatformServices{clock, dialogs, host, shell, printer});
    program.Start({});

    using Clock = std::chrono::steady_clock;
    Clock::duration whole{}, best = Clock::duration::max(), layout{};
    int pages = 0;
    for (int i = 0; i < repeats; ++i) {
        // Each round converts anew, as the spooler does for every job.
        if (program.preview)
            program.preview->SheetFileName.clear();
        std::string error;
        auto start = Clock::now();
        if (ExportSheet(program, (root / "bench.pcf").string(), (root / "bench.pdf").string(),
                        error) != 0) {
            std::fprintf(stderr, "the sheet does not export: %s\n", error.c_str());
            return 1;
        }
        const auto took = Clock::now() - start;
        whole += took;
        best = std::min(best, took);

        // The layout alone, measured on a raster canvas.
        QImage probe(16, 16, QImage::Format_RGB32);
        QPainter painter(&probe);
        QtCanvas canvas(painter);
        start = Clock::now();
        pages = program.preview->LayOutPages(canvas);
        layout += Clock::now() - start;
    }
    int rows = program.preview->bTabell.LastRow();
    std::printf("%s: %d rows on %d pages, %d repeats\n", source.filename().c_str(), rows, pages,
                repeats);
    std::printf("convert, lay out and export to PDF: %.1f ms (best %.1f ms), %.2f ms per page\n",
                Ms(whole) / repeats, Ms(best), Ms(whole) / repeats / std::max(1, pages));
    std::printf("of which the layout: %.1f ms\n", Ms(layout) / repeats);
    fs::current_path("/");
    fs::remove_all(root);
    return 0;
}
