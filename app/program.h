#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "env/meldinger.h"
#include "env/qv_reg.h"
#include "env/service_log.h"
#include "env/textfil.h"
#include "pcf/pcfdebug.h"
#include "pcf/tessapi.h"
#include "preview/xmldata.h"

class Clock;
class Dialogs;
class HostInfo;
class Shell;
class Printer;
class TForm2;
struct SpoolerServices;
class TPreviewForm;
class TOppsettForm;
class TBendForm;

// The services of the host that the program uses, provided by the caller
// (POSIX and Qt in the program, fakes in the tests).
struct PlatformServices {
    Clock& clock;
    Dialogs& dialogs;
    HostInfo& host;
    Shell& shell;
    Printer& printer;
};

// The one object that owns all program-wide state: the text-file layer, the
// configuration file, the converter, the pipe-size tables, the XML reader and
// the five windows. Every test builds a fresh one.
class Program {
  public:
    explicit Program(PlatformServices services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Clock& clock;
    Dialogs& dialogs;
    HostInfo& host;
    Shell& shell;
    Printer& printer;

    TextFileLayer textfil;
    QvReg reg;
    PipeSizeTables sizes;
    PcfConverter pcf;
    XmlReader xml;
    TMeldingForm melding;
    // Lines for the service manager (standard error) and its notify socket.
    ServiceLog service;

    // Decimals of lengths and the message-log switch, set from the user settings.
    int LengthDecimals = 1;
    bool LogMessages = false;

    // The command line without the program name.
    std::vector<std::string> args;
    // "--config FILE": the configuration file to use; "--printer NAME": the
    // printer of a "-print" run. Empty when not given.
    std::string ConfigOverride;
    std::string PrinterOverride;

    // The exit status of a start that cannot work (EX_CANTCREAT): a settings
    // or log folder that cannot be created or written.
    static constexpr int kExitCannotWork = 73;
    // Why the start could not go on, in plain words; empty after a good start.
    std::string StartFailure;

    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TPreviewForm> preview;
    std::unique_ptr<TOppsettForm> oppsett;
    std::unique_ptr<TBendForm> bendForm;

    // Start steps up to the creation of the windows. Returns 0, or an exit code
    // to stop with at once (the end steps still run; StartFailure says why).
    int Start(const std::vector<std::string>& commandLine);
    // The spooler's own log folder (PRINTSERVER "LogFiles"), created when
    // missing; 0 when it can be written, else kExitCannotWork with the reason
    // in StartFailure.
    int CheckSpoolerLogFolder();
    // Creates the five windows in their order. The preview window's creation
    // handles a sheet named on the command line; a failed conversion there
    // makes this return its error number.
    int CreateWindows();
    // The end steps: configuration file written back, closing summary, log file.
    void End();

    // The printer of a "-print" run: "--printer NAME", else "Spool_Printer"
    // of the settings, else the default queue. False, with the reason, when
    // the command line names a printer that is not installed; a setting that
    // names one gives a warning in `message` and the default queue.
    bool SelectCommandLinePrinter(std::string& message);
    // Where the "-print" run's sheet went: the printer and its CUPS job, or
    // the file written.
    std::string CommandLinePrintedLine();

    // What the spooler window works with, from this program.
    SpoolerServices ServicesForSpooler();

  private:
    // The start steps, in the order Start calls them.
    void StartLog();
    void ReadCommandLine();
    void FindIniFile();
    // Whether the configuration file can be used; false with StartFailure set.
    bool IniFileUsable();
    // Whether the program log's folder can be written when the log is on.
    bool LogFolderUsable();
    void StampIniFile();
    void RegisterIniFolder();
    void CreateFolderTreeOnFirstRun();
    void SetLogFromSettings();
    void LoadLog();
    void CleanTemporaryFiles();
    void LookUpLogFolder();
    void SetVerboseFromSettings();
    void LogStartLines();

    // What the start steps hand on to later ones.
    bool install_ = false;
    bool iniExisted_ = false;
};
