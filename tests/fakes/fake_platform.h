#pragma once
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/hostinfo.h"
#include "platform/printer.h"
#include "platform/shell.h"
#include "tests/fakes/recording_canvas.h"

// A clock that stands still unless a test moves it.
class FakeClock : public Clock {
  public:
    std::string now = "2026-12-10 12:00:00";
    std::string shortDate = "10.12.2026";
    long long ms = 0;
    std::string DateTimeText() override { return now; }
    std::string ShortDateText() override { return shortDate; }
    long long MonotonicMs() override { return ms; }
    void SleepMs(int delay) override { ms += delay; }
};

// Dialogs that record what they were asked and answer as told.
class FakeDialogs : public Dialogs {
  public:
    struct Box {
        std::string title, text;
    };
    std::vector<Box> boxes;
    std::optional<std::string> folderAnswer;  // nullopt = cancelled
    std::vector<std::string> folderTitles;
    int beeps = 0;
    bool printDialogAnswer = true;
    int printDialogs = 0;
    int printerSetups = 0;
    int benderChoosers = 0;
    // What the chooser does: called with the form; returns the OK result.
    std::function<bool(TBendForm&)> onBenderChooser;

    // Where an unattended run's box goes besides (its log line), when set.
    std::function<void(const std::string&)> report;

    void ShowMessageBox(const std::string& title, const std::string& text) override {
        boxes.push_back({title, text});
        if (report)
            report(title + ": " + text);
    }
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string&) override {
        folderTitles.push_back(title);
        return folderAnswer;
    }
    void Beep() override { ++beeps; }
    bool PrintDialog(Printer&) override {
        ++printDialogs;
        return printDialogAnswer;
    }
    // What the printer set-up dialog does, when set (a choice of printer).
    std::function<void(Printer&)> onPrinterSetup;
    void PrinterSetup(Printer& printer) override {
        ++printerSetups;
        if (onPrinterSetup)
            onPrinterSetup(printer);
    }
    bool ShowBenderChooser(TBendForm& form) override {
        ++benderChoosers;
        return onBenderChooser ? onBenderChooser(form) : false;
    }
    // True: nobody can answer (an unattended run); the answers above still apply.
    bool unattended = false;
    bool Unattended() const override { return unattended; }
};

class FakeHostInfo : public HostInfo {
  public:
    std::string computer = "PIPESHOP1";
    std::string tcpipDomain, dhcpDomain;
    std::vector<std::string> addresses;
    // Defaults that name no folder of any machine: a test that empties the
    // print system's folder or writes into the working folder sets its own.
    std::string spoolFolder = "/nonexistent/vimo-fake/print-spool/";
    std::string logonUser = "operator";
    std::map<std::string, std::string> env;
    std::string programPath = "/opt/vimo/bin/vimoprn";

    std::string ComputerName() override { return computer; }
    std::string TcpipDomain() override { return tcpipDomain; }
    std::string DhcpDomain() override { return dhcpDomain; }
    std::vector<std::string> InterfaceAddresses() override { return addresses; }
    std::string PrinterSpoolFolder() override { return spoolFolder; }
    std::string LogonUserName() override { return logonUser; }
    std::string Env(const std::string& name) override {
        auto it = env.find(name);
        return it == env.end() ? std::string() : it->second;
    }
    std::string ProgramPath() override { return programPath; }
    std::string workingFolder = "/nonexistent/vimo-fake/work/";
    std::string WorkingFolder() override { return workingFolder; }
};

class FakeShell : public Shell {
  public:
    struct Request {
        std::string verb, path;
    };
    std::vector<Request> requests;
    bool accept = true;
    bool Open(const std::string& path) override {
        requests.push_back({"open", path});
        return accept;
    }
};

// A printer whose pages are recording canvases.
class FakePrinter : public Printer {
  public:
    std::vector<std::string> names = {"Shop printer", "PDF file"};
    int index = 0;
    Orientation orientation = Orientation::Portrait;
    int portraitWidth = 4760, portraitHeight = 6814;  // 23 pixels per millimetre
    bool canBegin = true;
    bool endOk = true;
    int printingPolls = 0;  // the job is in progress for this many looks
    bool jobFailed = false;
    bool jobCancelled = false;  // cancelled in the print system by a person
    int jobNumber = 7;
    std::vector<std::string> titles;  // one per document begun
    std::vector<int> copies;          // the copies of each document begun
    std::vector<std::unique_ptr<RecordingCanvas>> pages;
    bool inDocument = false;

    std::vector<std::string> Printers() override { return names; }
    int PrinterIndex() const override { return index; }
    void SetPrinterIndex(int i) override { index = i; }
    void SetOrientation(Orientation o) override { orientation = o; }
    int PageWidth() override {
        return orientation == Orientation::Portrait ? portraitWidth : portraitHeight;
    }
    int PageHeight() override {
        return orientation == Orientation::Portrait ? portraitHeight : portraitWidth;
    }
    // Called as each document begins and each drawing is handed over (a test
    // acts there as someone else would while the spooler prints).
    std::function<void(const std::string&)> onBeginDoc;
    std::function<void(const DrawingJob&)> onDrawing;
    bool BeginDoc(const std::string& title) override {
        if (onBeginDoc)
            onBeginDoc(title);
        if (!canBegin)
            return false;
        titles.push_back(title);
        copies.push_back(Copies());
        pages.push_back(std::make_unique<RecordingCanvas>());
        pagesOfDocs.push_back(1);
        inDocument = true;
        return true;
    }
    Canvas& PageCanvas() override {
        if (pages.empty())
            pages.push_back(std::make_unique<RecordingCanvas>());
        return *pages.back();
    }
    // Pages of each document begun; each page is recorded in `pages`.
    std::vector<int> pagesOfDocs;
    bool newPageOk = true;
    bool NewPage() override {
        if (!inDocument || !newPageOk)
            return false;
        auto next = std::make_unique<RecordingCanvas>();
        // A page canvas keeps its drawing state from one page to the next.
        next->font = pages.back()->font;
        next->pen = pages.back()->pen;
        next->brush = pages.back()->brush;
        pages.push_back(std::move(next));
        ++pagesOfDocs.back();
        return true;
    }
    bool EndDoc() override {
        inDocument = false;
        return endOk;
    }
    int abandoned = 0;  // documents ended without being handed over
    void AbandonDoc() override {
        inDocument = false;
        ++abandoned;
    }
    // The drawings asked for, and the answer to each (false: refused with drawingError).
    std::vector<DrawingJob> drawings;
    bool drawingOk = true;
    bool drawingAtFault = false;  // a refused drawing is refused for what it is
    bool DrawingAtFault() const override { return !drawingOk && drawingAtFault; }
    std::string drawingError = "refused";
    // What each drawing's file held when it was handed over (the spooler's
    // copy of it goes when the job is done).
    std::vector<std::string> drawingContents;
    bool PrintDrawing(const DrawingJob& drawing) override {
        drawings.push_back(drawing);
        std::ifstream in(drawing.path, std::ios::binary);
        drawingContents.emplace_back(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
        if (onDrawing)
            onDrawing(drawing);
        copiesOfDrawings.push_back(Copies());
        return drawingOk;
    }
    std::vector<int> copiesOfDrawings;
    bool Printing() override { return printingPolls > 0; }
    PrintJobStatus FollowLastJob() override {
        if (printingPolls > 0) {
            --printingPolls;
            return PrintJobStatus::InProgress;
        }
        if (jobFailed)
            return PrintJobStatus::Failed;
        return jobCancelled ? PrintJobStatus::Cancelled : PrintJobStatus::Printed;
    }
    int LastJobNumber() const override { return jobNumber; }
    // Where the current printer writes its documents; empty = a queue.
    std::string outputFolder;
    std::string OutputFolder() override { return outputFolder; }
    // The queue is stopped or refuses jobs while this is false.
    bool queueAccepts = true;
    bool QueueAcceptsJobs() override { return queueAccepts; }
    std::string LastError() const override {
        if (!drawingOk)
            return drawingError;
        return jobFailed || !endOk ? "refused" : "";
    }
};
