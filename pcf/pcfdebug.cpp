#include "pcf/pcfdebug.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>

#include "app/program.h"
#include "pcf/text_helpers.h"

namespace {

const char* const kHeadings[] = {
    "posnr.",         "rørdel",     "lengd",      "kappvinkel",  "VIMOvinkel",  "stigning",
    "roteringspunkt", "x",          "y",          "z",           "tag",         "ref text 1",
    "ref text 2",     "ref text 3", "ref text 4", "ref verdi 1", "ref verdi 2", "ref verdi 3",
    "ref verdi 4",    "diameter",   "diameter2",  "radius",      "materiale",   "beskrivelse"};

constexpr int kMostLengthDecimals = 255;
constexpr std::uintmax_t kLargestExpected = 64 << 20;

}  // namespace

PcfConverter::PcfConverter(Program& program)
    : reader(program.textfil), writer(program.textfil), program_(program) {}

int PcfConverter::LengthDecimalsFromSetting(const std::string& value, bool& isInteger) {
    std::string text = TrimBlanks(value);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    long long number = 0;
    auto res = std::from_chars(first, last, number);
    isInteger = res.ptr == last && first != last &&
                (res.ec == std::errc() || res.ec == std::errc::result_out_of_range);
    if (!isInteger)
        return 0;
    if (res.ec == std::errc::result_out_of_range)
        return text[0] == '-' ? -1 : kMostLengthDecimals;
    if (number > kMostLengthDecimals)
        return kMostLengthDecimals;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

void PcfConverter::SetLengthDecimals() {
    bool isInteger = true;
    program_.LengthDecimals = LengthDecimalsFromSetting(
        program_.reg.Ini().ReadString("TEKNISK", "Avrunding_Lengde", "0"), isInteger);
    if (!isInteger)
        program_.textfil.WriteLog("ADVARSEL: Avrunding_Lengde er ikke et heltall");
}

void PcfConverter::ConvertPcf(const std::string& pcfPath, const std::string& ppvPath) {
    ConvertPcf(pcfPath, ppvPath, std::string());
}

void PcfConverter::ConvertPcf(const std::string& pcfPath, const std::string& ppvPath,
                              const std::string& jobFile) {
    SetLengthDecimals();
    pcfPath_ = pcfPath;
    ppvPath_ = ppvPath;
    if (!reader.OpenPcf(pcfPath, jobFile))
        return;
    reader.ReadHeader();

    partNumber_ = 1;
    firstWeldRead_ = false;
    unknownBores_.clear();
    passedOver_.clear();
    writer.CreatePpv(ppvPath);
    // A sheet file is rarely larger than its PCF.
    std::error_code ec;
    std::uintmax_t pcfBytes = std::filesystem::file_size(jobFile.empty() ? pcfPath : jobFile, ec);
    if (!ec)
        writer.Expect(
            static_cast<std::size_t>(std::min<std::uintmax_t>(pcfBytes, kLargestExpected)));
    writer.WritePpvHeader(
        {pcfPath, reader.pipingSpec, reader.pipelineReference, 0, program_.sizes.PipeSizeIndex});
    WriteHeadingRow();
    while (!reader.AtEnd()) {
        if (reader.IsComponentLine())
            Dispatch();
        else
            reader.NextLine();
    }
    writer.EndTable();
    LogPassedOver();
    int nonFinite = reader.nonFiniteNumbers + writer.nonFiniteNumbers;
    if (nonFinite > 0)
        program_.textfil.WriteLog("ADVARSEL: " + pcfPath_ + ": " + std::to_string(nonFinite) +
                                  " tall uten endelig verdi lest som 0");

    reader.ClosePcf();
    // A sheet that could not be written is a failed conversion even when the
    // PCF closes cleanly.
    if (program_.textfil.FeilNr == 0 && writer.OutputError() != 0)
        program_.textfil.FeilNr = writer.OutputError();
}

void PcfConverter::WriteHeadingRow() {
    writer.BeginRow();
    for (const char* heading : kHeadings) writer.WriteCell(heading);
    writer.EndRow();
}

void PcfConverter::Dispatch() {
    switch (PcfReader::PartOf(reader.componentType)) {
        case PcfPart::kFlangeRow:
            StraightRow("flens");
            break;
        case PcfPart::kWeld:
            ReadWeld();
            break;
        case PcfPart::kReducerRow:
            ReducerRow();
            break;
        case PcfPart::kPipeRow:
            StraightRow("rør");
            break;
        case PcfPart::kBendRow:
            BendRow();
            break;
        case PcfPart::kValveRow:
            StraightRow("ventil");
            break;
        case PcfPart::kTeeRow:
            StraightRow("t-rør");
            break;
        case PcfPart::kSaddleRow:
            SaddleRow();
            break;
        case PcfPart::kNoSymbol:
            PassOver();
            break;
        case PcfPart::kOpenEnd:
        case PcfPart::kNotOfTheSpool:
            reader.NextLine();
            break;
    }
}

void PcfConverter::PassOver() {
    const std::string& keyword = reader.componentKeyword;
    auto it = passedOver_.begin();
    while (it != passedOver_.end() && it->first != keyword) ++it;
    if (it == passedOver_.end())
        passedOver_.emplace_back(keyword, 1);
    else
        ++it->second;
    reader.NextLine();
}

void PcfConverter::LogPassedOver() {
    for (const auto& [keyword, count] : passedOver_)
        program_.textfil.WriteLog("HINT: " + pcfPath_ + ": " + std::to_string(count) + " " +
                                  keyword + " passed over");
}
