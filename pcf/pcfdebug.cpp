/*
 * Reads the length-rounding setting into the program and runs each conversion through a fresh
 * PcfConversion, which fills this converter's results. ConvertPcf clears the last run's results
 * and sets the decimals before the conversion starts, so NothingToShow and the other readers see
 * only the latest run.
 */
#include "pcf/pcfdebug.h"

#include <charconv>
#include <climits>

#include "app/program.h"
#include "pcf/pcfdebug_convert.h"
#include "pcf/text_helpers.h"

namespace {

constexpr int kMostLengthDecimals = 255;

}  // namespace

PcfConverter::PcfConverter(Program& program) : program_(program) {}

// Trims blanks, drops one leading plus, then parses all of the rest as a whole number; any
// trailing text makes isInteger false. Values above 255 are capped, so "  +300 " gives 255 and "
// 12" gives 12.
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
    // Cleared first, since a refused or failed conversion may never set them.
    rowsWritten_ = 0;
    anyLength_ = false;
    warnings_.clear();
    refusal_.clear();
    SetLengthDecimals();
    PcfConversion(program_, *this, pcfPath).Run(ppvPath, jobFile);
}

std::string PcfConverter::NothingToShow() const {
    if (rowsWritten_ == 0)
        return "no parts";
    if (!anyLength_)
        return "no part has a length";
    return {};
}
