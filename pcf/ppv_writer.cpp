#include "pcf/ppv_writer.h"

#include <stdio_ext.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "env/cp1252.h"
#include "pcf/text_helpers.h"
#include "platform/shown_text.h"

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

namespace {

// The longest text the quick rendering writes, padding included.
constexpr int kQuickTextRoom = 64;

// "00", "01", ... "99": whole parts are written two digits at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The common case of a fixed-point cell, a value of a few whole digits whose
// last place is clearly not a half, written straight into `out` (its length
// returned); -1 where only the full rounding can tell. Width 0 with no
// decimals is NumToText's general form, and width 100 asks for no padding.
int QuickFixedText(double value, int decimals, int width, char* out) {
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
    if (decimals < 0 || decimals > 6 || !std::isfinite(value) || (width == 0 && decimals == 0))
        return -1;
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (!(scaled < 1e9))
        return -1;
    const auto whole = static_cast<long long>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < 1e-6)
        return -1;
    // Below 1e9 the digits fit 32 bits, which divide faster.
    const auto rounded = static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1u : 0u);
    const bool negative = std::signbit(value) && rounded != 0;
    // The whole part has at least one digit ("0").
    int wholeDigits = decimals + 1;
    for (std::uint32_t power = kPowers[decimals + 1]; wholeDigits < 10 && rounded >= power;
         power *= 10)
        ++wholeDigits;
    wholeDigits -= decimals;
    const int n = negative + wholeDigits + (decimals > 0 ? decimals + 1 : 0);
    const int pad = width != 100 && width > n ? width - n : 0;
    if (pad + n > kQuickTextRoom)
        return -1;
    for (int i = 0; i < pad; ++i) out[i] = ' ';
    // Written backwards from the end: the decimals, the point, the whole
    // part, the sign.
    char* at = out + pad + n;
    std::uint32_t rest = rounded;
    for (int i = 0; i < decimals; ++i, rest /= 10) *--at = static_cast<char>('0' + rest % 10);
    if (decimals > 0)
        *--at = '.';
    for (; wholeDigits >= 2; wholeDigits -= 2, rest /= 100) {
        at -= 2;
        std::memcpy(at, &kDigitPairs[2 * (rest % 100)], 2);
    }
    if (wholeDigits == 1)
        *--at = static_cast<char>('0' + rest);
    if (negative)
        *--at = '-';
    return pad + n;
}

}  // namespace

void AppendFixedText(ByteBuffer& to, double value, int decimals, int width) {
    const int n = QuickFixedText(value, decimals, width, to.Room(kQuickTextRoom));
    if (n >= 0)
        to.Advance(n);
    else
        to.Append(NumToText(width, decimals, value));
}

std::string FixedCellText(double value, int decimals, int width) {
    char text[kQuickTextRoom];
    const int n = QuickFixedText(value, decimals, width, text);
    if (n >= 0)
        return std::string(text, n);
    return NumToText(width, decimals, value);
}

std::string NumberCellText(double value, int decimals) {
    if (decimals < 0) {
        // No rounding: the decimals the value has, up to three.
        std::string text = LengthWithItsDecimals(value);
        if (text.size() < 10)
            text.insert(0, 10 - text.size(), ' ');
        return text;
    }
    return FixedCellText(value, decimals, 10);
}

namespace {

constexpr int kAnnouncedRows = 100;

}  // namespace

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
    header_.reset();
    table_.Clear();
    afterTable_.Clear();
    Remember(textfil_.OpenForNewFile(file_, path));
}

void PpvWriter::AppendLine(ByteBuffer& to, std::string_view text) {
    // Most lines are short cells of ASCII, which reads the same in both code
    // pages: they go in with their line end in one piece, copied straight to
    // the end of the buffer.
    if (text.size() <= kShortLine) {
        char* const line = to.Room(kShortLine + 2);
        if (IsAscii(text)) {
            CopyShort(line, text.data(), text.size());
            line[text.size()] = '\r';
            line[text.size() + 1] = '\n';
            to.Advance(text.size() + 2);
            return;
        }
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto ch = static_cast<unsigned char>(text[i]);
            if (ch < 0x80) {
                line[n++] = static_cast<char>(ch);
                continue;
            }
            // A Latin-1 letter or sign (U+00A0 to U+00FF, such as "ø") is two
            // bytes in UTF-8 and the same one byte in both code pages.
            const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            const unsigned latin1 = ((ch & 0x1Fu) << 6) | (next & 0x3Fu);
            if ((ch == 0xC2 || ch == 0xC3) && (next & 0xC0) == 0x80 && latin1 >= 0xA0) {
                line[n++] = static_cast<char>(latin1);
                ++i;
                continue;
            }
            n = kLongWay;
            break;
        }
        if (n != kLongWay) {
            line[n] = '\r';
            line[n + 1] = '\n';
            to.Advance(n + 2);
            return;
        }
    }
    if (IsAscii(text))
        to.Append(text);
    else
        to.Append(Utf8ToCp1252(text));
    to.Append("\r\n");
}

void PpvWriter::AppendShownLine(ByteBuffer& to, std::string_view text) {
    // Most lines hold printable ASCII only: they go in as they are.
    if (IsPrintableAscii(text)) {
        to.Append(text);
        to.Append("\r\n");
        return;
    }
    for (char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
            AppendLine(to, ShownText(text));
            return;
        }
    AppendLine(to, text);
}

void PpvWriter::WriteBytes(std::string_view bytes) {
    // Nothing follows a failed write, so that the file stays a prefix of the
    // sheet and holds no gap.
    if (bytes.empty() || file_.writeError != 0)
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.handle) == bytes.size())
        return;
    // As a failed line of the text-file layer: what did not reach the disk is
    // dropped, the failure counts once, and the closing passes it on.
    int error = errno ? errno : EIO;
    __fpurge(file_.handle);
    file_.writeError = error;
    textfil_.FeilNr = error;
    ++textfil_.ErrorCount;
    Remember(error);
}

void PpvWriter::WritePpvHeader(const PpvHeader& header) {
    header_ = header;
    rowCounter = 0;
    cellCounter = 0;
    mostPartCells_ = 0;
}

void PpvWriter::SetWeldGap(double gap) {
    if (header_)
        header_->weldGap = gap;
}

std::string PpvWriter::LastRowText() const {
    // A loader reads up to the row that the header names: a longer table
    // names its own last row, a shorter one the 100 that sheet files name.
    int lastRow = rowCounter - 1;
    return std::to_string(lastRow > kAnnouncedRows ? lastRow : kAnnouncedRows);
}

ByteBuffer PpvWriter::HeaderLines() {
    const PpvHeader& h = *header_;
    const std::string lines[] = {
        "Vimo Preview 1.5",                 // 1: file identifier
        ShownText(h.source),                // 2: one line whatever the name holds
        ShownText(h.spec),                  // 3
        "PARTS",                            // 4
        "Prosjekt",                         // 5
        "SFI",                              // 6
        ShownText(h.pipeName),              // 7
        "1",                                // 8: DIN 2605
        "1",                                // 9: part-building view
        "NO BENDER SELECTED",               // 10
        ScientificText(Finite(h.weldGap)),  // 11
        "10",                               // 12: flange pull-back
        std::to_string(h.pipeSizeIndex),    // 13
        "0",                                // 14: global rotation
        ScientificText(0),                  // 15 to 17: its axes
        ScientificText(0), ScientificText(0),
        // 18: last column index; 21 as always, unless a part row says what
        // it is (cells 22 and 23), so that a loader reads those too
        std::to_string(std::max(21, mostPartCells_ - 1)),
        LastRowText(),  // 19: last row index
        "BEGIN TABLE",  // 20
    };
    ByteBuffer bytes;
    for (const std::string& line : lines) AppendLine(bytes, line);
    return bytes;
}

void PpvWriter::BeginRow() {
    char line[32] = "BEGIN ROW ";
    const std::size_t prefix = std::strlen(line);
    char* const end = std::to_chars(line + prefix, line + sizeof line, rowCounter).ptr;
    AppendLine(table_, std::string_view(line, end - line));
    ++rowCounter;
}

void PpvWriter::WriteCell(std::string_view text) {
    AppendLine(table_, text);
    ++cellCounter;
}

void PpvWriter::WriteEmptyCells(int count) {
    if (count <= 0)
        return;
    char* const lines = table_.Room(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines[2 * i] = '\r';
        lines[2 * i + 1] = '\n';
    }
    table_.Advance(2 * static_cast<std::size_t>(count));
    cellCounter += count;
}

void PpvWriter::WriteNumberCell(double value, int decimals) {
    if (decimals < 0)
        WriteCell(NumberCellText(Finite(value), decimals));
    else
        WriteFixedCell(value, decimals, 10);
}

void PpvWriter::WriteFixedCell(double value, int decimals, int width) {
    value = Finite(value);
    char* const text = table_.Room(kQuickTextRoom + 2);
    const int n = QuickFixedText(value, decimals, width, text);
    if (n < 0) {
        WriteCell(FixedCellText(value, decimals, width));
        return;
    }
    text[n] = '\r';
    text[n + 1] = '\n';
    table_.Advance(n + 2);
    ++cellCounter;
}

void PpvWriter::EndRow() {
    if (rowCounter > 1)
        mostPartCells_ = std::max(mostPartCells_, cellCounter);
    table_.Append("END ROW\r\n\r\n");
    cellCounter = 0;
}

void PpvWriter::WriteLineAfterTable(std::string_view line) {
    AppendShownLine(afterTable_, line);
}

void PpvWriter::EndTable(const std::vector<std::string>& after) {
    AppendLine(table_, "END TABLE");
    for (const std::string& line : after) AppendShownLine(afterTable_, line);
    // A file that could not be created takes nothing; its failure is kept once
    // instead of counting every line as another error.
    if (file_.IsOpen()) {
        if (header_)
            WriteBytes(HeaderLines().View());
        WriteBytes(table_.View());
        WriteBytes(afterTable_.View());
    }
    table_.Release();
    afterTable_.Release();
    Remember(textfil_.CloseTextFile(file_));
}
