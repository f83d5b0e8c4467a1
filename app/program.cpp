#include "app/program.h"

#include <filesystem>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/hostinfo.h"
#include "preview/bender.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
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
    StartLog();
    ReadCommandLine();
    FindIniFile();
    StampIniFile();
    RegisterIniFolder();
    CreateFolderTreeOnFirstRun();
    SetLogFromSettings();
    LoadLog();
    CleanTemporaryFiles();
    LookUpLogFolder();
    SetVerboseFromSettings();
    LogStartLines();
    return 0;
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
        }
    }
}

// The configuration file of the working folder, else the one of the tree. The
// path is kept as found: a link stays the name the program knows the file by,
// and its folder is the one that relative folder texts are read from.
void Program::FindIniFile() {
    const std::string etc = reg.AppData() + "/Solvanta/etc/";
    std::string folder = host.WorkingFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!IsFile(folder + "solvanta.ini"))
        folder = etc;
    if (!IsFolder(folder)) {
        folder = etc;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    std::error_code ec;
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

// The log file's lines, emptied first when the settings ask for it.
void Program::LoadLog() {
    if (reg.IniReadBool("ClearLogFileOnStartup"))
        textfil.ClearLog();
    textfil.LoadLogFile();
}

void Program::CleanTemporaryFiles() {
    if (reg.IniReadBool("DeleteTemporaryFiles"))
        reg.DeleteTemporaryFiles(reg.IniReadBool("DeleteSystemTemporaryFiles"));
}

// Makes sure the log folder exists; writes the configuration file.
void Program::LookUpLogFolder() {
    reg.LogFolderPath();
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
    textfil.WriteLogFile();
}

SpoolerServices Program::ServicesForSpooler() {
    return SpoolerServices{clock, dialogs, shell, printer, textfil,
                           reg,   melding, pcf,   preview, oppsett};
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
