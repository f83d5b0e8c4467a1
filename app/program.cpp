#include "app/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/hostinfo.h"
#include "platform/printer.h"
#include "preview/bender.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "spooler/printer_choice.h"
#include "spooler/vimoprnu.h"

Program::Program(PlatformServices services)
    : clock(services.clock),
      dialogs(services.dialogs),
      host(services.host),
      shell(services.shell),
      printer(services.printer),
      textfil(services.clock, services.dialogs),
      reg(*this),
      pcf(*this),
      xml(*this),
      melding(*this) {}

Program::~Program() = default;

namespace {

const char* const kIniVersion = "5.35";

}  // namespace

int Program::Start(const std::vector<std::string>& commandLine) {
    args = commandLine;
    StartFailure.clear();
    StartLog();
    ReadCommandLine();
    FindIniFile();
    if (!IniFileUsable())
        return kExitCannotWork;
    StampIniFile();
    RegisterIniFolder();
    CreateFolderTreeOnFirstRun();
    SetLogFromSettings();
    LoadLog();
    CleanTemporaryFiles();
    LookUpLogFolder();
    if (!LogFolderUsable())
        return kExitCannotWork;
    SetVerboseFromSettings();
    LogStartLines();
    return 0;
}

namespace {

// Why a folder cannot take new files, in plain words; empty when it can.
std::string FolderProblem(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    if (!HasWriteBit(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0)
        return "no permission to write in it";
    return {};
}

}  // namespace

bool Program::IniFileUsable() {
    const std::string folder = reg.IniFolder;
    const std::string why = FolderProblem(folder);
    if (KindOfPath(reg.IniPath) == PathKind::Missing) {
        if (why.empty())
            return true;
        StartFailure = "cannot create the settings file " + reg.IniPath + ": " + why;
        return false;
    }
    // A file that is there must be readable; a read-only one is used as it is.
    const int fd = ::open(reg.IniPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::string problem = fd < 0 ? std::strerror(errno) : std::string();
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
        problem = S_ISDIR(st.st_mode) ? "it is a folder" : "it is no plain file";
    if (fd >= 0)
        ::close(fd);
    if (problem.empty())
        return true;
    StartFailure = "cannot read the settings file " + reg.IniPath + ": " + problem;
    return false;
}

bool Program::LogFolderUsable() {
    if (!textfil.LogActive)
        return true;
    const std::string why = FolderProblem(textfil.LogFolder());
    if (why.empty())
        return true;
    StartFailure = "cannot write the log folder " + textfil.LogFolder() + ": " + why;
    return false;
}

int Program::CheckSpoolerLogFolder() {
    StartFailure.clear();
    if (!form2)
        return 0;
    const std::string folder = form2->FolderOnDisk(
        reg.Ini().ReadString("PRINTSERVER", "LogFiles", TForm2::kDefaultLogFolder));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string why = FolderProblem(folder);
    if (why.empty())
        return 0;
    StartFailure = "cannot write the spooler's log folder " + folder + ": " + why;
    return kExitCannotWork;
}

// The log list starts empty and the log file is fixed before anything is logged.
void Program::StartLog() {
    const std::string program = host.ProgramPath();
    textfil.Start(reg.AppData() + "/Solvanta/log/", program.empty() ? "vimoprn" : program);
}

void Program::ReadCommandLine() {
    install_ = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A value argument is compared with the options in its own turn.
        std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
        if (args[i] == "--debug") {
            textfil.LogActive = true;
            textfil.LogVerbose = true;
        } else if (args[i] == "-install") {
            textfil.LogActive = true;
            textfil.LogVerbose = true;
            install_ = true;
        } else if (args[i] == "-ip") {
            reg.IpOverride = value;
        } else if (args[i] == "--user") {
            reg.UserOverride = value;
        } else if (args[i] == "--config") {
            ConfigOverride = value;
        } else if (args[i] == "--printer") {
            PrinterOverride = value;
        }
    }
}

// The configuration file of the working folder, else the one of the tree. The
// path is kept as found: a link stays the name the program knows the file by,
// and its folder is the one that relative folder texts are read from.
// "--config FILE" names it; its folder is created when missing.
void Program::FindIniFile() {
    std::error_code ec;
    if (!ConfigOverride.empty()) {
        std::filesystem::path file(ConfigOverride);
        if (!file.is_absolute())
            file = std::filesystem::path(host.WorkingFolder()) / file;
        reg.IniPath = file.lexically_normal().string();
        reg.IniFolder = ParentFolder(reg.IniPath) + "/";
        std::filesystem::create_directories(reg.IniFolder, ec);
        iniExisted_ = KindOfPath(reg.IniPath) != PathKind::Missing;
        return;
    }
    const std::string etc = reg.AppData() + "/Solvanta/etc/";
    std::string folder = host.WorkingFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!IsFile(folder + "solvanta.ini"))
        folder = etc;
    if (!IsFolder(folder)) {
        folder = etc;
        std::filesystem::create_directories(folder, ec);
    }
    reg.IniPath =
        std::filesystem::absolute(folder + "solvanta.ini", ec).lexically_normal().string();
    reg.IniFolder = ParentFolder(reg.IniPath) + "/";
    iniExisted_ = KindOfPath(reg.IniPath) != PathKind::Missing;
}

// The header section: the CREATED_ keys for a new file, the MODIFIED_ keys always.
void Program::StampIniFile() {
    const std::string program = host.ProgramPath();
    reg.OpenIni(reg.IniPath);
    reg.SetIniSection("INI_SELF");
    const std::string now = clock.DateTimeText();
    if (!iniExisted_) {
        reg.IniWriteString("CREATED_TIME", now);
        reg.IniWriteString("CREATED_NAME", reg.IniPath);
        reg.IniWriteString("CREATED_PROGRAM", program);
        reg.IniWriteString("CREATED_USER", reg.UserName());
        reg.IniWriteString("CREATED_INIVERSION", kIniVersion);
    }
    reg.IniWriteString("MODIFIED_TIME", now);
    reg.IniWriteString("MODIFIED_NAME", reg.IniPath);
    reg.IniWriteString("MODIFIED_PROGRAM", program);
    reg.IniWriteString("MODIFIED_USER", reg.UserName());
    reg.IniWriteString("MODIFIED_INIVERSION", kIniVersion);
    reg.ResetIniSection();
}

void Program::RegisterIniFolder() {
    reg.SetFolder("etc", reg.IniFolder);
}

// Writes the configuration file (each folder it registers is looked up).
// Until the log settings are read, only "--debug" or "-install" log its lines.
void Program::CreateFolderTreeOnFirstRun() {
    if (install_ || !IsFolder(reg.AppData() + "/Solvanta/data"))
        reg.CreateFolderTree();
}

// From here on the setting alone decides whether the log is written.
void Program::SetLogFromSettings() {
    textfil.LogActive = reg.IniReadBool("LogToFile");
}

// The log file is emptied when the settings ask for it; it is never read.
void Program::LoadLog() {
    if (reg.IniReadBool("ClearLogFileOnStartup"))
        textfil.ClearLog();
}

void Program::CleanTemporaryFiles() {
    if (reg.IniReadBool("DeleteTemporaryFiles"))
        reg.DeleteTemporaryFiles(reg.IniReadBool("DeleteSystemTemporaryFiles"));
}

// Makes sure the log folder exists; writes the configuration file. From here
// on every log line is appended to the log file as it comes.
void Program::LookUpLogFolder() {
    reg.LogFolderPath();
    textfil.OpenLogFile();
}

void Program::SetVerboseFromSettings() {
    if (!textfil.LogVerbose)
        textfil.LogVerbose = reg.IniReadBool("VerboseLogging") && textfil.LogActive;
}

void Program::LogStartLines() {
    if (!textfil.LogActive)
        return;
    textfil.WriteLog("START: " + host.ProgramPath());
    textfil.WriteLog("INIFIL: " + reg.IniPath);
    textfil.WriteLog("BRUKER: " + reg.UserName());
    if (textfil.LogVerbose)
        reg.LogLogin();
}

void Program::End() {
    bool writable = HasWriteBit(reg.IniPath);
    bool crashed = false;
    if (writable)
        crashed = !reg.UpdateIniFile();
    if (crashed)
        textfil.WriteLog("INI-CRASH i QV_REG: " + reg.IniPath);
    if (textfil.LogVerbose) {
        if (!writable)
            textfil.WriteLog("ADVARSEL: " + reg.IniPath +
                             " er skrivebeskyttet og vil ikke bli lagret.");
        else
            textfil.WriteLog("Oppdaterer " + reg.IniPath);
        textfil.WriteLog("AVSLUTTER PROGRAM. " + std::to_string(textfil.ErrorCount) +
                         " feilmeldinger og " + std::to_string(textfil.WarningCount) +
                         " advarsler");
        if (textfil.HintCount > 0)
            textfil.WriteLog("Det ble gitt " + std::to_string(textfil.HintCount) +
                             " hint i programmet");
    }
    textfil.CloseLogFile();
}

bool Program::SelectCommandLinePrinter(std::string& message) {
    message.clear();
    if (!PrinterOverride.empty()) {
        if (SelectPrinterByName(printer, PrinterOverride))
            return true;
        message = "printer \"" + PrinterOverride + "\" is not installed";
        return false;
    }
    const std::string setting = reg.Ini().ReadString("PRINTSERVER", "Spool_Printer", "");
    if (!SelectPrinterByName(printer, setting))
        message = PrinterNotInstalledWarning(setting, printer.CurrentPrinterName());
    return true;
}

std::string Program::CommandLinePrintedLine() {
    std::string line =
        "printed " + preview->JobTitle() + " on \"" + printer.CurrentPrinterName() + "\"";
    if (printer.LastJobNumber() > 0)
        line += ", CUPS job " + std::to_string(printer.LastJobNumber());
    else if (!printer.LastFileWritten().empty())
        line += ": " + printer.LastFileWritten();
    return line;
}

SpoolerServices Program::ServicesForSpooler() {
    return SpoolerServices{clock,   dialogs, shell, printer, textfil, reg,
                           melding, service, pcf,   preview, oppsett};
}

int Program::CreateWindows() {
    form2 = std::make_unique<TForm2>(ServicesForSpooler());
    preview = std::make_unique<TPreviewForm>(*this);
    int code = preview->HandleCommandLine(args);
    if (code != 0)
        return code;
    oppsett = std::make_unique<TOppsettForm>(*this);
    bendForm = std::make_unique<TBendForm>(*this);
    return 0;
}
