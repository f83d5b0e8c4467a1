#include "pcf/ppv_writer.h"

#include <cmath>
#include <cstdlib>

#include "pcf/text_helpers.h"

namespace {

// sign, d.ddd (mantissaDecimals digits after the point), "E", exponent sign and
// four exponent digits.
std::string ExponentText(double value, int mantissaDecimals) {
    std::string sign = value < 0 ? "-" : " ";
    if (std::isnan(value))
        return " NAN";
    if (std::isinf(value))
        return sign + "INF";
    RoundedDigits r =
        RoundDigits(std::fabs(value), mantissaDecimals + 1, RoundTo::kSignificantDigits);
    std::string exponentDigits = std::to_string(std::abs(r.exponent));
    if (exponentDigits.size() < 4)
        exponentDigits.insert(0, 4 - exponentDigits.size(), '0');
    std::string text = sign + r.digits.substr(0, 1);
    if (mantissaDecimals > 0)
        text += "." + r.digits.substr(1);
    return text + "E" + (r.exponent < 0 ? "-" : "+") + exponentDigits;
}

}  // namespace

std::string ScientificText(double value) {
    return ExponentText(value, 14);
}

std::string NumberCellText(double value, int decimals) {
    if (decimals < 0)
        return ExponentText(value, 1);
    return NumToText(10, decimals, value);
}

PpvWriter::PpvWriter(TextFileLayer& textfil) : textfil_(textfil) {}

void PpvWriter::Remember(int error) {
    if (outputError_ == 0)
        outputError_ = error;
}

double PpvWriter::Finite(double value) {
    if (std::isfinite(value))
        return value;
    ++nonFiniteNumbers;
    return 0;
}

void PpvWriter::CreatePpv(const std::string& path) {
    outputError_ = 0;
    nonFiniteNumbers = 0;
    Remember(textfil_.OpenForRewrite(file_, path));
}

void PpvWriter::WriteLine(const std::string& text) {
    // A file that could not be created takes nothing; its failure is kept once
    // instead of counting every line as another error.
    if (!file_.IsOpen())
        return;
    Remember(textfil_.WriteTextLine(file_, text));
}

void PpvWriter::WritePpvHeader(const PpvHeader& header) {
    WriteLine("Vimo Preview 1.5");
    WriteLine(header.source);
    WriteLine(header.spec);
    WriteLine("PARTS");
    WriteLine("Prosjekt");
    WriteLine("SFI");
    WriteLine(header.pipeName);
    WriteLine("1");
    WriteLine("1");
    WriteLine("NO BENDER SELECTED");
    WriteLine(ScientificText(Finite(header.weldGap)));
    WriteLine("10");
    WriteLine(std::to_string(header.pipeSizeIndex));
    WriteLine("0");
    WriteLine(ScientificText(0));
    WriteLine(ScientificText(0));
    WriteLine(ScientificText(0));
    WriteLine("21");
    WriteLine("100");
    WriteLine("BEGIN TABLE");
    rowCounter = 0;
    cellCounter = 0;
}

void PpvWriter::BeginRow() {
    WriteLine("BEGIN ROW " + std::to_string(rowCounter));
    ++rowCounter;
}

void PpvWriter::WriteCell(const std::string& text) {
    WriteLine(text);
    ++cellCounter;
}

void PpvWriter::WriteNumberCell(double value, int decimals) {
    WriteCell(NumberCellText(Finite(value), decimals));
}

void PpvWriter::EndRow() {
    WriteLine("END ROW");
    WriteLine("");
    cellCounter = 0;
}

void PpvWriter::EndTable() {
    WriteLine("END TABLE");
    Remember(textfil_.CloseTextFile(file_));
}
