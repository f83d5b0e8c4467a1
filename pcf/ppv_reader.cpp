#include "pcf/ppv_reader.h"

#include <charconv>
#include <limits>

#include "app/program.h"
#include "platform/dialogs.h"

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsSeparator(char ch) {
    // Every control code and the space (codes 0 to 32) separate; the cast keeps bytes above 127
    // from turning negative and counting as separators.
    return static_cast<unsigned char>(ch) <= 32;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Digits from pos; returns how many.
std::size_t SkipDigits(const std::string& s, std::size_t& pos) {
    std::size_t start = pos;
    while (pos < s.size() && IsDigit(s[pos])) ++pos;
    return pos - start;
}

}  // namespace

// The whole token must be an optional sign and digits: "+12" gives 12 and "-7" gives -7, while "",
// "+", "12a" and "1.0" give false, as does a magnitude above the int64 maximum.
bool ParsePpvInteger(const std::string& token, std::int64_t& value) {
    std::size_t pos = 0;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
        ++pos;
    std::size_t digitsAt = pos;
    if (SkipDigits(token, pos) == 0 || pos != token.size())
        return false;
    // from_chars takes no '+' and, for an unsigned type, no '-', so parsing starts at the first
    // digit.
    const char* first = token.data() + digitsAt;
    std::uint64_t magnitude = 0;
    auto res = std::from_chars(first, token.data() + token.size(), magnitude);
    if (res.ec != std::errc() ||
        magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    value = static_cast<std::int64_t>(magnitude);
    // The magnitude is at most the int64 maximum, so negating it stays in range.
    if (token[0] == '-')
        value = -value;
    return true;
}

// The grammar is checked before converting: "1.", ".5" and "-2e+3" pass, while ".", "e5", "1e" and
// "1.5x" fail. This keeps from_chars from taking forms such as "inf" or "nan", or only a prefix of
// the token.
bool ParsePpvReal(const std::string& token, double& value) {
    // sign, digits, optional "." and digits, optional exponent with sign and digits
    std::size_t pos = 0;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
        ++pos;
    std::size_t mantissaDigits = SkipDigits(token, pos);
    if (pos < token.size() && token[pos] == '.') {
        ++pos;
        mantissaDigits += SkipDigits(token, pos);
    }
    if (mantissaDigits == 0)
        return false;
    if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
        ++pos;
        if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
            ++pos;
        if (SkipDigits(token, pos) == 0)
            return false;
    }
    if (pos != token.size())
        return false;
    // from_chars takes no leading '+', so it is stepped over; a '-' is left for from_chars.
    const char* first = token.data();
    if (*first == '+')
        ++first;
    auto res = std::from_chars(first, token.data() + token.size(), value);
    // An exponent beyond the range of a double, such as in 1e999, gives false instead of a clamped
    // value.
    if (res.ec == std::errc::result_out_of_range)
        return false;
    return res.ec == std::errc();
}

PpvReader::PpvReader(Program& program) : program_(program) {}

PpvReader::~PpvReader() {
    program_.textfil.CloseQuietly(file_);
}

// Clears the line and both errors, so a reader used for another file starts with none; the text
// layer returns 0 on success.
bool PpvReader::Open(const std::string& path, bool followLinks, const std::string& shownPath) {
    lastLine_.clear();
    pendingError_ = 0;
    firstError_ = 0;
    return program_.textfil.OpenForReading(file_, path, followLinks, shownPath) == 0;
}

bool PpvReader::IsAcceptedVersion(const std::string& firstLine) {
    // The current identifier must be the whole line, while the older one may appear anywhere in
    // it.
    return firstLine == kFileIdentifier || Contains(firstLine, kOlderIdentifier);
}

bool PpvReader::ReadVersion() {
    return IsAcceptedVersion(ReadWholeLine());
}

std::string PpvReader::ReadWholeLine() {
    program_.textfil.ReadRawLine(file_, lastLine_);
    return lastLine_;
}

// Only the first error is kept; later ones are dropped.
void PpvReader::NoteError(int error) {
    if (firstError_ == 0)
        firstError_ = error;
}

// While one error is pending, later malformed numbers do not replace it; it is shown once through
// the box and the log and then cleared.
void PpvReader::ReportPending() {
    if (pendingError_ == 0)
        return;
    auto& textfil = program_.textfil;
    textfil.FailWithBox(pendingError_, "Lesefeil i tekstfil ");
    textfil.WriteLog("Lesefeil i tekstfil.");
    pendingError_ = 0;
}

std::string PpvReader::ReadCellLine() {
    auto& textfil = program_.textfil;
    lastLine_ = textfil.ReadTextLine(file_);
    // A read error of the text layer becomes the file's first error when none came before.
    if (textfil.FeilNr != 0)
        NoteError(textfil.FeilNr);
    // A malformed number in the header surfaces at the next cell read.
    ReportPending();
    return lastLine_;
}

// Lines that are empty or hold only separators are skipped; on a line such as "  12 mm" the token
// is "12" and " mm" is dropped.
bool PpvReader::ReadToken(std::string& token) {
    token.clear();
    std::string line;
    while (program_.textfil.ReadRawLine(file_, line)) {
        std::size_t start = 0;
        while (start < line.size() && IsSeparator(line[start])) ++start;
        if (start == line.size())
            continue;  // nothing but separators: the token is further on
        std::size_t end = start;
        while (end < line.size() && !IsSeparator(line[end])) ++end;
        token = line.substr(start, end - start);
        // lastLine_ takes the whole line the token came from, so the marker scans see it.
        lastLine_ = line;
        return true;
    }
    return false;
}

// At the end of the file this gives 0 with no error; a token that is no integer or lies outside
// int32 gives 0 and a pending invalid-format error.
std::int32_t PpvReader::ReadInteger32() {
    std::string token;
    if (!ReadToken(token))
        return 0;
    std::int64_t value = 0;
    if (!ParsePpvInteger(token, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        if (pendingError_ == 0)
            pendingError_ = kInvalidNumericFormat;
        NoteError(kInvalidNumericFormat);
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// Unlike ReadInteger32, any int64 value is taken and cut to 16 bits: 65537 gives 1, and 40000
// gives -25536.
std::int16_t PpvReader::ReadInteger16() {
    std::string token;
    if (!ReadToken(token))
        return 0;
    std::int64_t value = 0;
    if (!ParsePpvInteger(token, value)) {
        if (pendingError_ == 0)
            pendingError_ = kInvalidNumericFormat;
        NoteError(kInvalidNumericFormat);
        return 0;
    }
    // The low 16 bits count.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

double PpvReader::ReadReal() {
    std::string token;
    if (!ReadToken(token))
        return 0;
    double value = 0;
    if (!ParsePpvReal(token, value)) {
        if (pendingError_ == 0)
            pendingError_ = kInvalidNumericFormat;
        NoteError(kInvalidNumericFormat);
        return 0;
    }
    return value;
}

// The calls follow the file's line order and must not be reordered. Number reads skip blank lines,
// but text reads take whichever line comes next.
PpvSheetHeader PpvReader::ReadHeader() {
    PpvSheetHeader h;
    h.sourceText = ReadWholeLine();
    h.specText = ReadWholeLine();
    h.partsLine = ReadWholeLine();
    h.prosjekt = ReadWholeLine();
    h.sfi = ReadWholeLine();
    h.ror = ReadWholeLine();
    h.din2605 = ReadInteger16();
    h.boying = ReadInteger16();
    h.benderName = ReadWholeLine();
    h.sveisegap = ReadReal();
    h.flensFremtrekk = ReadReal();
    h.pipeSizeIndex = ReadInteger32();
    h.globalRoter = ReadInteger32();
    h.globalRoterX = ReadReal();
    h.globalRoterY = ReadReal();
    h.globalRoterZ = ReadReal();
    h.lastColumn = ReadInteger16();
    h.lastRow = ReadInteger32();
    // The BEGIN TABLE line stays in lastLine_, so ReadTable's first scan starts after it.
    ReadWholeLine();  // "BEGIN TABLE"
    return h;
}

// With lastColumn 2, the lines "BEGIN ROW 0", "a" and "END ROW" give cell(0, 0, "a"); "END ROW",
// read as column 1, is no cell, and column 2 then ends the row.
bool PpvReader::ReadTable(int lastColumn, int lastRow, const CellSink& cell,
                          const RowSink& rowDone) {
    auto& textfil = program_.textfil;
    for (int row = 0; row <= lastRow; ++row) {
        // The line last read is tested first.
        while (!Contains(lastLine_, "BEGIN ROW") && !Contains(lastLine_, "END TABLE") &&
               !textfil.Eof(file_))
            ReadWholeLine();
        if (Contains(lastLine_, "END TABLE")) {
            // The row after the last is emptied, as at the end of the file: the
            // lines after the table are sections of the sheet, never cells.
            for (int col = 0; col <= lastColumn; ++col) cell(col, row, std::string());
            break;
        }
        for (int col = 0; col <= lastColumn; ++col) {
            // The rest of a short row is left alone; stopping here keeps a huge
            // announced column count from costing anything per row.
            if (Contains(lastLine_, "END ROW"))
                break;
            // Past the end every cell reads as empty; the file is not asked again.
            if (textfil.Eof(file_)) {
                // The cleared line is the empty text the cell receives, and it leaves no stale
                // marker for the tests.
                lastLine_.clear();
                cell(col, row, lastLine_);
                continue;
            }
            std::string text = ReadCellLine();
            if (!Contains(text, "END ROW"))
                cell(col, row, text);
        }
        // After a full row the next line is normally END ROW; every END ROW line is stepped over
        // to the line that follows the row.
        ReadWholeLine();
        while (Contains(lastLine_, "END ROW")) ReadWholeLine();
        // A row whose END ROW lines run straight into END TABLE or the end of the file gets no
        // rowDone call, and the result is true.
        if (textfil.Eof(file_) || Contains(lastLine_, "END TABLE"))
            break;
        // Only rowDone can make the result false; lastLine_ is then the line after the row, where
        // AnotherRowFollows resumes its scan.
        if (!rowDone(row))
            return false;
    }
    return true;
}

// Continues ReadTable's forward scan from lastLine_; false when END TABLE or the end of the file
// comes first.
bool PpvReader::AnotherRowFollows() {
    auto& textfil = program_.textfil;
    while (!Contains(lastLine_, "BEGIN ROW") && !Contains(lastLine_, "END TABLE") &&
           !textfil.Eof(file_))
        ReadWholeLine();
    return Contains(lastLine_, "BEGIN ROW");
}

// Reads up to the END TABLE line, unless lastLine_ already holds it, then hands each following
// line to sections. It returns false only when maxLines lines were taken and the file has not
// ended.
bool PpvReader::ReadSections(SheetSectionReader& sections, int maxLines) {
    auto& textfil = program_.textfil;
    while (!Contains(lastLine_, "END TABLE")) {
        if (textfil.Eof(file_))
            return true;
        ReadWholeLine();
    }
    for (int taken = 0; taken < maxLines; ++taken) {
        if (textfil.Eof(file_))
            return true;
        sections.Take(ReadWholeLine());
    }
    return textfil.Eof(file_);
}

void PpvReader::Finish() {
    ReadWholeLine();
    // A malformed number with no cell read after it is not lost.
    ReportPending();
    program_.textfil.CloseQuietly(file_);
}

void PpvReader::Close() {
    program_.textfil.CloseTextFile(file_);
}
