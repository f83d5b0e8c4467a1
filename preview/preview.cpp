#include "preview/preview.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/program.h"
#include "platform/dialogs.h"
#include "platform/hostinfo.h"
#include "platform/printer.h"

namespace {

// The sheet is laid out for a page 200 mm high, which is the printable
// portrait width of the printer.
constexpr int kSheetHeightMm = 200;
constexpr int kWrongVersion = 99001;

std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first ".pcf" (any case) in the file's own name: a folder whose name
// holds ".pcf" (a.pcfdata/) makes no PCF of the files in it.
std::size_t FindPcfExtension(const std::string& path) {
    static const std::string kPcf = ".pcf";
    const auto slash = path.find_last_of("/\\");
    const auto name = path.begin() + (slash == std::string::npos ? 0 : slash + 1);
    auto it = std::search(name, path.end(), kPcf.begin(), kPcf.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return it == path.end() ? std::string::npos : static_cast<std::size_t>(it - path.begin());
}

}  // namespace

TPreviewForm::TPreviewForm(Program& program) : program_(program) {}

std::string TPreviewForm::FullPath(const std::string& path) const {
    if (path.empty())
        return path;
    std::filesystem::path full(path);
    if (!full.is_absolute())
        full = std::filesystem::path(program_.host.WorkingFolder()) / full;
    return full.lexically_normal().string();
}

std::string TPreviewForm::SheetPathFor(const std::string& path) {
    auto at = FindPcfExtension(path);
    if (at == std::string::npos)
        return {};
    return path.substr(0, at) + path.substr(at + 4) + ".ppv";
}

int TPreviewForm::HandleCommandLine(const std::vector<std::string>& args) {
    if (args.empty())
        SheetFileName = program_.reg.solvantapath("tmp") + SheetFileName;
    else
        SheetFileName = args[0];
    CommandLinePrint = args.size() >= 2 && args[1] == "-print";
    // Made absolute, but the case is kept: this file system tells case apart.
    SheetFileName = FullPath(SheetFileName);
    SourceFileName = SheetFileName;

    std::string sheetPath = SheetPathFor(SheetFileName);
    if (sheetPath.empty())
        return 0;
    program_.textfil.FeilNr = 0;
    program_.pcf.ConvertPcf(SheetFileName, sheetPath);
    if (program_.textfil.FeilNr != 0) {
        CommandLineError = ConversionError(SheetFileName);
        return program_.textfil.FeilNr;
    }
    // Drawn all the same: whoever named the file sees the sheet and the warnings.
    TakeConversionWarnings(SheetFileName);
    SheetFileName = sheetPath;
    return 0;
}

void TPreviewForm::TakeConversionWarnings(const std::string& pcfPath) {
    CommandLineWarnings = program_.pcf.Warnings();
    const std::string nothing = program_.pcf.NothingToShow();
    if (nothing.empty())
        return;
    const std::string warning =
        "ADVARSEL: " + pcfPath +
        (nothing == "no parts" ? " har ingen deler" : " har ingen deler med lengde") +
        "; arket blir tomt";
    program_.textfil.WriteLog(warning);
    CommandLineWarnings.push_back(warning);
}

std::string TPreviewForm::ConversionError(const std::string& pcfPath) const {
    std::string error = "konvertering av " + pcfPath + " feilet med feil " +
                        std::to_string(program_.textfil.FeilNr);
    if (!program_.pcf.Refusal().empty())
        error += ": " + program_.pcf.Refusal();
    return error;
}

bool TPreviewForm::RunCommandLinePrint(std::string& why) {
    why.clear();
    if (!CommandLinePrint)
        return false;
    program_.textfil.FeilNr = 0;
    HentVisning();
    const int error = program_.textfil.FeilNr;
    if (error != 0) {
        why =
            "kan ikke lese arket " + SheetFileName +
            (error == kWrongVersion ? " (feil versjon)" : " (feil " + std::to_string(error) + ")");
        return false;
    }
    if (!Skriv1Click()) {
        why = LastPrintError.empty() ? "utskriften ble avbrutt" : LastPrintError;
        return false;
    }
    return true;
}

std::string TPreviewForm::JobTitle() const {
    // A spool job, under its own name whatever file holds it now.
    if (!SpoolJobName.empty())
        return SpoolJobName;
    // The source named on the command line, while it is still this sheet's.
    if (!SourceFileName.empty() &&
        (SourceFileName == SheetFileName || SheetPathFor(SourceFileName) == SheetFileName))
        return FileNameOf(SourceFileName);
    return FileNameOf(SheetFileName);
}

std::string TPreviewForm::SheetName() const {
    std::string name = JobTitle();
    if (!ror.empty())
        name += " (" + ror + ")";
    return name;
}

bool TPreviewForm::FailPrint(const std::string& reason) {
    Printer& printer = program_.printer;
    LastPrintError = reason;
    std::string why = printer.LastError();
    if (!why.empty())
        LastPrintError += ": " + why;
    // An unattended print (the spool cycle) reports the failure itself and
    // never waits for a person; an unattended box is already its log line.
    if (!UnattendedPrint)
        program_.dialogs.MessageBox("FEIL", LastPrintError);
    if (UnattendedPrint || !program_.dialogs.Unattended())
        program_.textfil.WriteLog("FEIL: " + LastPrintError);
    return false;
}

bool TPreviewForm::Skriv1Click() {
    Printer& printer = program_.printer;
    LastPrintError.clear();
    if (!UnattendedPrint && !program_.dialogs.PrintDialog(printer))
        return false;

    printer.SetOrientation(Orientation::Portrait);
    // A printable width under 200 pixels would give 0 pixels per millimetre,
    // and the drawing divides by it.
    pixelprmm = std::max(1, printer.PageWidth() / kSheetHeightMm);
    printer.SetOrientation(Orientation::Landscape);
    PageWidth = printer.PageWidth();
    PageHeight = printer.PageHeight();

    const std::string title = JobTitle();
    const std::string where = " på " + printer.CurrentPrinterName();
    if (!printer.BeginDoc(title))
        return FailPrint("Kan ikke starte utskrift av " + title + where);
    // Every page of the sheet in one document: one print job, one PDF.
    const int pages = LayOutPages(printer.PageCanvas());
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.NewPage()) {
            printer.EndDoc();
            return FailPrint("Kan ikke skrive ark " + std::to_string(page + 1) + " av " + title +
                             where);
        }
        CanvasPrintPage(printer.PageCanvas(), page);
    }
    if (!printer.EndDoc())
        return FailPrint("Utskrift av " + title + " ble avvist" + where);
    return true;
}
