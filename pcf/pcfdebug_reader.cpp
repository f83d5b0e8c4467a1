#include "pcf/pcfdebug_reader.h"

#include <climits>
#include <cmath>

#include "env/cp1252.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The whole number formed by the digits at the start of a word (after an
// optional sign); a fraction or anything after the digits is ignored.
int LeadingInteger(const std::string& word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    long long value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > INT_MAX)
            value = INT_MAX;  // a bore this large matches nothing anyway
    }
    return static_cast<int>(negative ? -value : value);
}

// The nominal bore in millimetres of a bore given in inches (a file whose
// header says "UNITS-BORE INCH"): the usual pipe sizes by their name, any
// other size converted.
int InchBoreToNominal(double inches) {
    int nominal = PipeSizeTables::NominalOfInches(inches);
    if (nominal >= 0)
        return nominal;
    double mm = inches * 25.4;
    if (!(mm > -1e6 && mm < 1e6))
        return 0;
    return static_cast<int>(std::lround(mm));
}

// The size of a bore written in millimetres. Some design systems write the
// inch size times 25.4 (152.4 for 6"), others the outside diameter (168.3);
// such a bore stands for the nominal size it names. A bore that names none
// keeps its whole millimetres.
void ReadMillimetreBore(const std::string& word, double value, PcfPoint& point) {
    point.size = LeadingInteger(word);
    if (PipeSizeTables::IsNominalBore(point.size))
        return;
    // 88.9 is 3.5" times 25.4, a size that the tables lack, but also the
    // outside diameter of 3": only a size of the tables counts.
    int nominal = PipeSizeTables::NominalOfInchMillimetres(value);
    if (nominal >= 0 && PipeSizeTables::IsNominalBore(nominal)) {
        point.size = nominal;
        return;
    }
    int entry = PipeSizeTables::EntryOfOutsideDiameter(value);
    if (entry >= 0) {
        point.size = PipeSizeTables::NominalBore()[entry];
        point.tableEntry = entry;
    }
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        if (ch != upper[i])
            return false;
    }
    return true;
}

// "nan", "inf" or "infinity" in any case, with or without a sign.
bool IsNonFiniteWord(std::string_view word) {
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        word.remove_prefix(1);
    return EqualsIgnoringCase(word, "NAN") || EqualsIgnoringCase(word, "INF") ||
           EqualsIgnoringCase(word, "INFINITY");
}

// A line in column 0 that holds one word of capitals, digits and hyphens,
// starting with a capital: how every design system writes a component keyword.
bool LooksLikeKeyword(const std::string& raw, const std::string& trimmed) {
    if (raw.empty() || raw[0] == ' ' || raw[0] == '\t' || trimmed.empty())
        return false;
    if (trimmed[0] < 'A' || trimmed[0] > 'Z')
        return false;
    for (char ch : trimmed)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-'))
            return false;
    return true;
}

}  // namespace

const std::array<PcfKeyword, PcfReader::kKeywords>& PcfReader::Keywords() {
    static const std::array<PcfKeyword, kKeywords> keywords = {{
        {"FLANGE", PcfPart::kFlangeRow},
        {"WELD", PcfPart::kWeld},
        {"REDUCER-CONCENTRIC", PcfPart::kReducerRow},
        {"PIPE", PcfPart::kPipeRow},
        {"ELBOW", PcfPart::kBendRow},
        {"BOLT", PcfPart::kNotOfTheSpool},
        {"VALVE", PcfPart::kValveRow},
        {"GASKET", PcfPart::kNotOfTheSpool},
        {"END-POSITION-OPEN", PcfPart::kOpenEnd},
        {"TEE", PcfPart::kTeeRow},
        {"COUPLING", PcfPart::kNoSymbol},
    }};
    return keywords;
}

const std::array<PcfKeyword, PcfReader::kDialectKeywords>& PcfReader::DialectKeywords() {
    static const std::array<PcfKeyword, kDialectKeywords> keywords = {{
        {"BEND", PcfPart::kBendRow},
        {"REDUCER-ECCENTRIC", PcfPart::kReducerRow},
        {"FLANGE-BLIND", PcfPart::kFlangeRow},
        {"PIPE-FIXED", PcfPart::kPipeRow},
        {"OLET", PcfPart::kSaddleRow},
        {"CAP", PcfPart::kNoSymbol},
        {"INSTRUMENT", PcfPart::kNoSymbol},
        {"MISC-COMPONENT", PcfPart::kNoSymbol},
        {"SUPPORT", PcfPart::kNotOfTheSpool},
        {"END-POSITION-CLOSED", PcfPart::kNotOfTheSpool},
        {"END-CONNECTION-PIPELINE", PcfPart::kNotOfTheSpool},
        {"END-CONNECTION-EQUIPMENT", PcfPart::kNotOfTheSpool},
        {"MESSAGE", PcfPart::kNotOfTheSpool},
        {"MESSAGE-CIRCLE", PcfPart::kNotOfTheSpool},
        {"MESSAGE-SQUARE", PcfPart::kNotOfTheSpool},
        {"FLOW-ARROW", PcfPart::kNotOfTheSpool},
        {"WELD-REMARK-NUMBER", PcfPart::kNotOfTheSpool},
        {"TAP-CONNECTION", PcfPart::kNotOfTheSpool},
        {"CONTINUATION", PcfPart::kNotOfTheSpool},
        {"MATERIALS", PcfPart::kNotOfTheSpool},
    }};
    return keywords;
}

PcfReader::PcfReader(TextFileLayer& textfil) : textfil_(textfil) {}

bool PcfReader::OpenPcf(const std::string& pcfPath) {
    path = pcfPath;
    nonFiniteNumbers = 0;
    lineType_ = -1;
    return textfil_.OpenForReading(file_, pcfPath) == 0;
}

int PcfReader::ClosePcf() {
    return textfil_.CloseTextFile(file_);
}

void PcfReader::CloseQuietly() {
    textfil_.CloseQuietly(file_);
}

void PcfReader::NextLine() {
    std::string raw;
    textfil_.ReadRawLine(file_, raw);
    line = TrimBlanks(raw);
    lineType_ = KeywordType(line);
    if (lineType_ < 0 && LooksLikeKeyword(raw, line))
        lineType_ = kPcfUnlisted;
    if (lineType_ != -1) {
        componentType = lineType_;
        componentKeyword = line;
    }
}

bool PcfReader::AtEnd() {
    return textfil_.Eof(file_);
}

std::string PcfReader::PickWord(const std::string& text, int n) {
    std::size_t pos = 0;
    for (int word = 1;; ++word) {
        pos = text.find_first_not_of(' ', pos);
        if (pos == std::string::npos)
            return {};
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        if (word == n)
            return text.substr(pos, end - pos);
        pos = end;
    }
}

int PcfReader::KeywordType(const std::string& text) {
    const auto& keywords = Keywords();
    for (int i = 0; i < kKeywords; ++i)
        if (text == keywords[i].keyword)
            return i;
    const auto& dialect = DialectKeywords();
    for (int i = 0; i < kDialectKeywords; ++i)
        if (text == dialect[i].keyword)
            return kPcfFirstDialect + i;
    return -1;
}

PcfPart PcfReader::PartOf(int type) {
    if (type >= 0 && type < kKeywords)
        return Keywords()[type].part;
    if (type >= kPcfFirstDialect && type < kPcfFirstDialect + kDialectKeywords)
        return DialectKeywords()[type - kPcfFirstDialect].part;
    return PcfPart::kNoSymbol;
}

bool PcfReader::IsComponentLine() {
    if (lineType_ == -1)
        return false;
    componentType = lineType_;
    return true;
}

bool PcfReader::IsTagLine() const {
    return line.compare(0, 3, "TAG") == 0;
}

void PcfReader::ReadHeader() {
    line.clear();
    lineType_ = -1;
    boreInInches = false;  // every file names its own units
    while (!AtEnd()) {
        NextLine();
        if (Contains(Utf8Upper(line), "UNITS-BORE"))
            boreInInches = Utf8Upper(PickWord(line, 2)) == "INCH";
        if (Contains(line, "PIPELINE-REFERENCE"))
            pipelineReference = PickWord(line, 2);
        if (Contains(line, "PIPING-SPEC"))
            pipingSpec = PickWord(line, 2);
        if (Contains(line, " END"))
            break;
        // Files from other design systems have no closing line: their header
        // stops at the first component. An unlisted word in column 0 may
        // still be a header item.
        if (lineType_ >= 0) {
            IsComponentLine();
            break;
        }
    }
}

double PcfReader::Number(const std::string& word) {
    if (IsNonFiniteWord(word)) {
        ++nonFiniteNumbers;
        return 0;
    }
    // Design systems write exponents in either case ("1.5e3").
    std::string text = word;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == 'e' && ((text[i - 1] >= '0' && text[i - 1] <= '9') || text[i - 1] == '.'))
            text[i] = 'E';
    bool infinite = false;
    double value = TextToNum(text, &infinite);
    if (infinite)
        ++nonFiniteNumbers;
    return value;
}

PcfPoint PcfReader::ParsePoint() {
    PcfPoint point;
    point.x = Number(PickWord(line, 2));
    point.y = Number(PickWord(line, 3));
    point.z = Number(PickWord(line, 4));
    std::string bore = PickWord(line, 5);
    if (boreInInches)
        point.size = InchBoreToNominal(Number(bore));
    else
        ReadMillimetreBore(bore, Number(bore), point);
    return point;
}

bool PcfReader::ReadEndPoints() {
    while (!Contains(line, "END-POINT") && !AtEnd()) {
        NextLine();
        if (lineType_ != -1)
            return false;  // the next component: this one has none
    }
    if (AtEnd() || !Contains(line, "END-POINT"))
        return false;
    PcfPoint first = ParsePoint();
    NextLine();
    if (lineType_ != -1)
        return false;  // one end point only
    p1 = first;
    p2 = ParsePoint();
    NextLine();
    centreFound = Contains(line, "CENTRE-POINT");
    if (centreFound)
        centre = ParsePoint();
    return true;
}

bool PcfReader::ReadBranchPoint(PcfPoint& branch) {
    while (!Contains(line, "BRANCH1-POINT")) {
        if (AtEnd())
            return false;
        NextLine();
        if (lineType_ != -1)
            return false;
    }
    branch = ParsePoint();
    return true;
}

bool PcfReader::ReadAngle(double& value) {
    // The search runs from the line that the end points left current; a
    // component line there or below is the next component ("VALVE-ANGLE" too).
    for (;;) {
        if (lineType_ != -1)
            return false;
        if (Contains(line, "ANGLE"))
            break;
        if (AtEnd())
            return false;
        NextLine();
    }
    value = Number(PickWord(line, 2));
    return true;
}

void PcfReader::SkipToComponent() {
    while (!IsComponentLine() && !AtEnd()) NextLine();
}
