// vimoprn: the print spooler's entry. Start, the GUI loop, and the end.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_command_line.h"
#include "gui/melding_view.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_printer.h"
#include "gui/sheet_export.h"
#include "gui/spooler_window.h"
#include "platform/memory_policy.h"
#include "platform/posix_platform.h"
#include "preview/preview.h"

namespace {

// The exit status of a "-print" run whose sheet was not printed.
constexpr int kExitNotPrinted = 1;

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
    stopRequested = 1;
    char byte = 1;
    ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    (void)ignored;
}

bool NoDisplay() {
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
           !std::getenv("QT_QPA_PLATFORM");
}

// Ends the GUI loop once the watched window has accepted its close.
class QuitOnClose : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                qApp,
                [watched] {
                    if (!static_cast<QWidget*>(watched)->isVisible())
                        qApp->quit();
                },
                Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    KeepWorkingMemoryBetweenJobs();
    const CommandLine line =
        ReadProgramCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            std::cout << ProgramUsage();
            return 0;
        case CommandLine::Action::Version:
            std::cout << "vimoprn " VIMO_VERSION "\n";
            return 0;
        case CommandLine::Action::UsageError:
            std::cerr << "vimoprn: " << line.error << "\n\n" << ProgramUsage();
            return kExitUsage;
        case CommandLine::Action::Run:
            break;
    }
    const std::vector<std::string>& args = line.programArgs;
    bool headless = line.headless;
    const bool exportMode = !line.exportTo.empty();
    if (exportMode || NoDisplay())
        headless = true;
    if (headless)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    PosixClock clock;
    PosixHostInfo host;
    PosixShell shell;
    QtPrinter printer;
    QtDialogs desktopDialogs;
    UnattendedDialogs unattendedDialogs;
    Dialogs& dialogs = headless ? static_cast<Dialogs&>(unattendedDialogs) : desktopDialogs;

    Program program(PlatformServices{clock, dialogs, host, shell, printer});
    // Job outcomes on standard error, with their priorities when that is the
    // journal; the service's state through the notify socket.
    program.service.journal = StandardErrorIsJournal();
    program.service.write = [](const std::string& text) { std::cerr << text << std::flush; };
    program.service.notify = NotifySocketSender();
    // Nobody sees an unattended box: it is one line of the log, and of standard error.
    unattendedDialogs.report = [&program](const std::string& line) {
        program.textfil.LogBox(line);
        program.service.Line(ServiceLog::PriorityOf(line), line);
    };
    printer.SetPdfFolderProvider([&program] { return program.reg.solvantapath("export\\pdf"); });

    MeldingWindow messages(program.melding);
    program.melding.view = &messages;

    // A stop request (service manager, Ctrl+C) is taken from the start on, so
    // that it also ends a start that met a problem. It closes the spooler
    // window as its close box would, through the event loop, so a running
    // cycle ends first; a box open at that moment is closed, and from then on
    // boxes are lines of the log: nobody is waited for once a stop was asked.
    SpoolerWindow* spoolerWindow = nullptr;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
    }
    desktopDialogs.quietReport = unattendedDialogs.report;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte;
        ssize_t ignored = ::read(signalPipe[0], &byte, 1);
        (void)ignored;
        desktopDialogs.quiet = true;
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        if (spoolerWindow)
            spoolerWindow->close();
    });

    int code = program.Start(args);
    if (code != 0 && !program.StartFailure.empty())
        program.service.Error(program.StartFailure);
    if (code == 0 && stopRequested) {
        program.End();
        return 0;
    }
    if (code == 0) {
        if (exportMode)
            program.args.clear();  // the export converts the file itself
        // Nobody is waited for without a limit: the bender chooser closes by
        // itself, and its job is a failed load ("no bender chosen").
        const int chooserTimeout = program.reg.Ini().ReadInteger("PRINTSERVER", "Chooser_Timeout",
                                                                 QtDialogs::kDefaultChooserTimeout);
        desktopDialogs.chooserTimeoutSeconds =
            chooserTimeout >= 1 ? chooserTimeout : QtDialogs::kDefaultChooserTimeout;
        code = program.CreateWindows();
    }
    if (code != 0) {
        if (program.preview && !program.preview->CommandLineError.empty())
            std::cerr << "vimoprn: " << program.preview->CommandLineError << std::endl;
        program.End();
        return code;
    }

    // The conversion's warnings are heard whatever the log settings say.
    auto printWarnings = [&program] {
        for (const std::string& line : program.preview->CommandLineWarnings)
            std::cerr << line << std::endl;
    };
    if (exportMode) {
        std::string error;
        code = ExportSheet(program, line.file, line.exportTo, error);
        printWarnings();
        if (code != 0 && !error.empty())
            std::cerr << "vimoprn: " << error << std::endl;
        program.End();
        return code;
    }
    printWarnings();
    if (program.preview->CommandLinePrint) {
        std::string why;
        if (!program.SelectCommandLinePrinter(why)) {
            std::cerr << "vimoprn: not printed: " << why << std::endl;
            program.End();
            return kExitNotPrinted;
        }
        if (!why.empty())
            std::cerr << "vimoprn: " << why << std::endl;
        const bool printed = program.preview->RunCommandLinePrint(why);
        if (!printed)
            std::cerr << "vimoprn: not printed: " << why << std::endl;
        else
            std::cerr << "vimoprn: " << program.CommandLinePrintedLine() << std::endl;
        program.End();
        return printed ? 0 : kExitNotPrinted;
    }

    // A spooler whose own log cannot be written cannot work unattended.
    code = program.CheckSpoolerLogFolder();
    if (code != 0) {
        program.service.Error(program.StartFailure);
        program.End();
        return code;
    }

    SpoolerWindow window(program);
    desktopDialogs.parent = &window;
    program.melding.ApplicationHandle = static_cast<long long>(window.winId());
    spoolerWindow = &window;
    // A print job that is still being printed when a stop is asked is left to
    // the print system; the stop does not wait for it.
    program.form2->StopRequested = [] { return stopRequested != 0; };
    if (stopRequested) {
        program.End();
        return 0;
    }
    // Closing the spooler window ends the program, whatever other window is open.
    app.setQuitOnLastWindowClosed(false);
    QuitOnClose quitOnClose;
    window.installEventFilter(&quitOnClose);

    window.show();
    int rc = app.exec();
    spoolerWindow = nullptr;
    program.End();
    return rc;
}
