#include "pcf/pcfdebug_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "env/cp1252.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The whole number formed by the digits at the start of a word (after an
// optional sign); a fraction or anything after the digits is ignored.
int LeadingInteger(std::string_view word) {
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
template <typename ValueOf>
void ReadMillimetreBore(std::string_view word, PcfPoint& point, ValueOf valueOf) {
    point.size = LeadingInteger(word);
    if (PipeSizeTables::IsNominalBore(point.size))
        return;
    double value = valueOf();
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

// One word of capitals, digits and hyphens, starting with a capital: how every
// design system writes a component keyword (in column 0).
bool LooksLikeKeyword(const std::string& word) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z')
        return false;
    for (char ch : word)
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

bool PcfReader::OpenPcf(const std::string& shownPath, const std::string& readFrom) {
    path = shownPath;
    nonFiniteNumbers = 0;
    lineType_ = -1;
    next_ = 0;
    end_ = 0;
    fileEnded_ = false;
    if (!readFrom.empty())
        return textfil_.OpenForReading(file_, readFrom, false, shownPath) == 0;
    return textfil_.OpenForReading(file_, shownPath) == 0;
}

int PcfReader::ClosePcf() {
    return textfil_.CloseTextFile(file_);
}

void PcfReader::CloseQuietly() {
    textfil_.CloseQuietly(file_);
}

bool PcfReader::ReadBlock() {
    if (fileEnded_)
        return false;
    if (!file_.handle) {
        fileEnded_ = true;
        return false;
    }
    // Bytes already taken make room for the next block; a line longer than
    // the room left doubles it.
    if (next_ > 0)
        std::memmove(buffer_.data(), buffer_.data() + next_, end_ - next_);
    end_ -= next_;
    next_ = 0;
    if (buffer_.size() - end_ < kBlockBytes)
        buffer_.resize(std::max(2 * buffer_.size(), end_ + kBlockBytes));
    std::size_t room = buffer_.size() - end_;
    std::size_t got = std::fread(buffer_.data() + end_, 1, room, file_.handle);
    end_ += got;
    if (got < room) {
        // A read error is left pending; the closing reports it.
        if (std::ferror(file_.handle) && file_.pendingError == 0)
            file_.pendingError = errno ? errno : EIO;
        fileEnded_ = true;
    }
    return got > 0;
}

std::string_view PcfReader::TakeRawLine() {
    std::size_t searched = next_;
    for (;;) {
        const void* end = searched < end_
                              ? std::memchr(buffer_.data() + searched, '\n', end_ - searched)
                              : nullptr;
        if (end) {
            std::size_t length = static_cast<const char*>(end) - (buffer_.data() + next_);
            std::string_view raw(buffer_.data() + next_, length);
            next_ += length + 1;
            return raw;
        }
        std::size_t pending = end_ - next_;
        if (!ReadBlock()) {
            std::string_view raw(buffer_.data() + next_, end_ - next_);
            next_ = end_;
            return raw;
        }
        searched = next_ + pending;
    }
}

void PcfReader::NextLine() {
    std::string_view raw = TakeRawLine();
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    // Most lines are ASCII, which reads the same in both code pages.
    std::string decoded;
    std::string_view text = raw;
    if (!IsAscii(raw)) {
        decoded = Cp1252ToUtf8(raw);
        text = decoded;
    }
    bool inColumnZero = !text.empty() && text[0] != ' ' && text[0] != '\t';
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        line.clear();
    } else {
        std::size_t last = text.find_last_not_of(' ');
        line.assign(text.data() + first, last - first + 1);
    }
    lineType_ = KeywordType(line);
    if (lineType_ < 0 && inColumnZero && LooksLikeKeyword(line))
        lineType_ = kPcfUnlisted;
    if (lineType_ != -1) {
        componentType = lineType_;
        componentKeyword = line;
    }
}

bool PcfReader::AtEnd() {
    while (next_ == end_)
        if (!ReadBlock())
            return true;
    return false;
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

namespace {

// The types of the keywords of both tables by their length, for a quick
// look-up: nearly every line of a PCF is no keyword.
struct KeywordIndex {
    std::vector<std::vector<std::pair<std::string_view, int>>> byLength;

    KeywordIndex() {
        auto add = [this](std::string_view keyword, int type) {
            if (byLength.size() <= keyword.size())
                byLength.resize(keyword.size() + 1);
            byLength[keyword.size()].emplace_back(keyword, type);
        };
        for (int i = 0; i < PcfReader::kKeywords; ++i) add(PcfReader::Keywords()[i].keyword, i);
        for (int i = 0; i < PcfReader::kDialectKeywords; ++i)
            add(PcfReader::DialectKeywords()[i].keyword, kPcfFirstDialect + i);
    }
};

}  // namespace

int PcfReader::KeywordType(const std::string& text) {
    static const KeywordIndex index;
    // Every keyword is one short word that starts with a capital.
    if (text.empty() || text.size() >= index.byLength.size() || text[0] < 'A' || text[0] > 'Z')
        return -1;
    for (const auto& [keyword, type] : index.byLength[text.size()])
        if (text == keyword)
            return type;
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

double PcfReader::Number(std::string_view word) {
    double value = 0;
    bool infinite = false;
    // Most words are a plain number. Design systems write exponents in
    // either case ("1.5e3").
    if (ParseDecimalNumber(word, value, &infinite, true)) {
        nonFiniteNumbers += infinite;
        return value;
    }
    bool letters = false;
    bool lowerE = false;
    for (char ch : word) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            letters = true;
            lowerE = lowerE || ch == 'e';
        }
    }
    if (letters && IsNonFiniteWord(word)) {
        ++nonFiniteNumbers;
        return 0;
    }
    std::string upper;
    if (lowerE) {
        upper = word;
        for (std::size_t i = 1; i < upper.size(); ++i)
            if (upper[i] == 'e' &&
                ((upper[i - 1] >= '0' && upper[i - 1] <= '9') || upper[i - 1] == '.'))
                upper[i] = 'E';
        word = upper;
    }
    value = TextToNum(word, &infinite);
    nonFiniteNumbers += infinite;
    return value;
}

PcfPoint PcfReader::ParsePoint() {
    // Words 2 to 5 of the line: x, y, z and the bore.
    std::string_view words[5];
    std::size_t pos = 0;
    const std::size_t size = line.size();
    for (std::string_view& word : words) {
        while (pos < size && line[pos] == ' ') ++pos;
        std::size_t end = pos;
        while (end < size && line[end] != ' ') ++end;
        word = std::string_view(line.data() + pos, end - pos);
        pos = end;
    }
    PcfPoint point;
    point.x = Number(words[1]);
    point.y = Number(words[2]);
    point.z = Number(words[3]);
    if (boreInInches)
        point.size = InchBoreToNominal(Number(words[4]));
    else
        ReadMillimetreBore(words[4], point, [&] { return Number(words[4]); });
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
