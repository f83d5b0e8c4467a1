/*
 * Reads a PCF file in 64 KiB blocks into one growing buffer and hands out its lines as views into
 * that buffer, with the indentation measured and blanks around the text trimmed. The same reader
 * also parses number words and point lines. Keywords() holds the static component table, and
 * KeywordIndex finds a word in it through a by-length index built on its first call. OpenPcf
 * resets all read state and must come before NextLine or AtEnd. A line's view lasts only until the
 * next read, because ReadBlock moves unread bytes to the front of the buffer or reallocates it.
 */
#include "pcf/pcfdebug_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "pcf/quick_decimal.h"
#include "pcf/text_helpers.h"

namespace {

// `upper` must already be upper case: only ASCII lower-case letters of `text` are folded, so "Nan"
// matches "NAN" but "nan" never matches a pattern written "nan".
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
    // One sign is stripped, so "+inf" and "-NaN" match but "--inf" does not.
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        word.remove_prefix(1);
    return EqualsIgnoringCase(word, "NAN") || EqualsIgnoringCase(word, "INF") ||
           EqualsIgnoringCase(word, "INFINITY");
}

// The tab stop width NextLine uses for indentation.
constexpr int kTabColumns = 8;

}  // namespace

// A keyword's position in this table is the index KeywordIndex returns, so reordering entries
// changes those indices. Entries that give fewer fields take flanged = false, onHeader = false and
// kind = nullptr.
const std::vector<PcfKeyword>& PcfReader::Keywords() {
    using P = PcfPart;
    static const std::vector<PcfKeyword> keywords = {
        // parts that get a row
        {"PIPE", P::kPipeRow, false, false, "rør"},
        {"PIPE-FIXED", P::kPipeRow, false, false, "rør"},
        {"ELBOW", P::kBendRow, false, false, "bend"},
        {"BEND", P::kBendRow, false, false, "bend"},
        {"FLANGE", P::kFlangeRow, true, false, "flens"},
        {"FLANGE-BLIND", P::kFlangeRow, true, false, "flens"},
        {"VALVE", P::kValveRow, true, false, "ventil"},
        {"TEE", P::kTeeRow, false, false, "t-rør"},
        {"REDUCER-CONCENTRIC", P::kReducerRow, false, false, "reduksjon"},
        {"REDUCER-ECCENTRIC", P::kReducerRow, false, false, "reduksjon"},
        {"OLET", P::kSaddleRow, false, true, "sadel"},
        {"TEE-STUB", P::kSaddleRow, false, true, "stuss"},
        {"TEE-SET-ON", P::kSaddleRow, false, true, "påsats"},
        {"CAP", P::kCapRow, false, false, "lokk"},
        {"Y-PIECE-FITTING", P::kYPieceRow, false, false, "y-rør"},
        {"BEND-TEED", P::kTeedBendRow, false, false, "t-bend"},
        // parts made in the shop when the file says so
        {"INSTRUMENT", P::kFabricationItem, true, false, "instrument"},
        {"MISC-COMPONENT", P::kFabricationItem, true, false, "spesialdel"},
        // joints and marks
        {"WELD", P::kWeld},
        {"END-POSITION-OPEN", P::kOpenEnd},
        {"GASKET", P::kNotOfTheSpool},
        {"BOLT", P::kNotOfTheSpool},
        {"SUPPORT", P::kNotOfTheSpool},
        {"END-POSITION-CLOSED", P::kNotOfTheSpool},
        {"END-POSITION-NULL", P::kNotOfTheSpool},
        {"END-CONNECTION-PIPELINE", P::kNotOfTheSpool},
        {"END-CONNECTION-EQUIPMENT", P::kNotOfTheSpool},
        {"END-CONNECTION-NULL", P::kNotOfTheSpool},
        {"MESSAGE-CIRCLE", P::kNotOfTheSpool},
        {"MESSAGE-ROUND", P::kNotOfTheSpool},
        {"MESSAGE-SQUARE", P::kNotOfTheSpool},
        {"FLOW-ARROW", P::kNotOfTheSpool},
        // parts the sheet has no symbol for
        {"COUPLING", P::kNoSymbol},
        {"UNION", P::kNoSymbol},
        {"CROSS", P::kNoSymbol},
        {"LAPJOINT-STUBEND", P::kNoSymbol},
        {"LAPJOINT-RING", P::kNoSymbol},
        {"PIPE-BLOCK-FIXED", P::kNoSymbol},
        {"PIPE-BLOCK-VARIABLE", P::kNoSymbol},
        {"FLANGE-REDUCING-CONCENTRIC", P::kNoSymbol, true},
        {"FLANGE-REDUCING-ECCENTRIC", P::kNoSymbol, true},
        {"VALVE-ANGLE", P::kNoSymbol, true},
        {"VALVE-3WAY", P::kNoSymbol, true},
        {"VALVE-4WAY", P::kNoSymbol, true},
        {"VALVE-MULTIWAY", P::kNoSymbol, true},
        {"FILTER", P::kNoSymbol, true},
        {"FILTER-ANGLE", P::kNoSymbol, true},
        {"FILTER-OFFLINE", P::kNoSymbol, true},
        {"INSTRUMENT-ANGLE", P::kNoSymbol, true},
        {"INSTRUMENT-3WAY", P::kNoSymbol, true},
        {"INSTRUMENT-4WAY", P::kNoSymbol, true},
        {"INSTRUMENT-DIAL", P::kNoSymbol, true},
        {"INSTRUMENT-OFFLINE", P::kNoSymbol, true},
    };
    return keywords;
}

namespace {

// The keywords by their length, for a quick look-up: nearly every line of a
// PCF is no keyword.
struct KeywordLookUp {
    // byLength[n] lists the keywords of n characters with their index in Keywords(); its size is
    // the longest keyword's length plus one.
    std::vector<std::vector<std::pair<std::string_view, int>>> byLength;

    KeywordLookUp() {
        const auto& keywords = PcfReader::Keywords();
        for (std::size_t i = 0; i < keywords.size(); ++i) {
            std::string_view keyword = keywords[i].keyword;
            // Grows the table so that the keyword's length is a valid index.
            if (byLength.size() <= keyword.size())
                byLength.resize(keyword.size() + 1);
            byLength[keyword.size()].emplace_back(keyword, static_cast<int>(i));
        }
    }
};

}  // namespace

// Text at least as long as byLength.size() is longer than any keyword and is rejected at once.
// Within a bucket the cheap last-letter test comes first: for "CAP", the bucket of length 3 also
// holds "TEE", which fails on 'P' versus 'E' before SameShortText runs.
int PcfReader::KeywordIndex(std::string_view text) {
    static const KeywordLookUp lookUp;
    // Every keyword is one short word that starts with a capital.
    if (text.empty() || text.size() >= lookUp.byLength.size() || text[0] < 'A' || text[0] > 'Z')
        return -1;
    // Keywords of one length mostly differ in their last letter already.
    for (const auto& [keyword, index] : lookUp.byLength[text.size()])
        if (keyword.back() == text.back() && SameShortText(text, keyword))
            return index;
    return -1;
}

// Words are counted from 1, and an n of 0 or less never matches, so it returns empty once the text
// runs out. For example, PickWord("  PIPE  1 2", 2) gives "1".
std::string_view PcfReader::PickWord(std::string_view text, int n) {
    std::size_t pos = 0;
    for (int word = 1;; ++word) {
        while (pos < text.size() && IsSpaceOrTab(text[pos])) ++pos;
        if (pos == text.size())
            return {};
        std::size_t end = pos;
        while (end < text.size() && !IsSpaceOrTab(text[end])) ++end;
        if (word == n)
            return text.substr(pos, end - pos);
        pos = end;
    }
}

PcfReader::PcfReader(TextFileLayer& textfil) : textfil_(textfil) {}

// All read state is reset, so one reader can open file after file. Success means the text-file
// layer returned 0.
bool PcfReader::OpenPcf(const std::string& shownPath, const std::string& readFrom) {
    path = shownPath;
    nonFiniteNumbers = 0;
    next_ = 0;
    end_ = 0;
    fileEnded_ = false;
    lineNumber_ = 0;
    line_ = PcfLine();
    if (!readFrom.empty())
        return textfil_.OpenForReading(file_, readFrom, false, shownPath) == 0;
    return textfil_.OpenForReading(file_, shownPath) == 0;
}

// The buffer's memory is released, since one long line may have grown it to several megabytes.
int PcfReader::ClosePcf() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    return textfil_.CloseTextFile(file_);
}

void PcfReader::CloseQuietly() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    textfil_.CloseQuietly(file_);
}

// Returns true only when new bytes arrived. After a short read fileEnded_ is set, so later calls
// return false without touching the file again.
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
    // The unread bytes now start at 0; when next_ was already 0, nothing moved.
    end_ -= next_;
    next_ = 0;
    // Keeps at least kBlockBytes free. An empty buffer becomes max(0, 65536) = 65536 bytes; a full
    // 65536-byte buffer with nothing taken becomes 131072.
    if (buffer_.size() - end_ < kBlockBytes)
        buffer_.resize(std::max(2 * buffer_.size(), end_ + kBlockBytes));
    std::size_t room = buffer_.size() - end_;
    std::size_t got = std::fread(buffer_.data() + end_, 1, room, file_.handle);
    end_ += got;
    // A short read means either end of file or an error. A zero errno on error falls back to EIO.
    if (got < room) {
        // A read error is left pending; the closing reports it.
        if (std::ferror(file_.handle) && file_.pendingError == 0)
            file_.pendingError = errno ? errno : EIO;
        fileEnded_ = true;
    }
    return got > 0;
}

// Leaves next_ just past the line end, or at end_ when the file ends first.
void PcfReader::SkipRestOfLine() {
    // Everything up to the next line end is dropped block by block.
    for (;;) {
        const void* at =
            next_ < end_ ? std::memchr(buffer_.data() + next_, '\n', end_ - next_) : nullptr;
        if (at) {
            next_ = static_cast<const char*>(at) - buffer_.data() + 1;
            return;
        }
        next_ = end_;
        if (!ReadBlock())
            return;
    }
}

// `searched` marks how far the pending bytes were already scanned, so no byte is searched twice.
// After ReadBlock moves the pending bytes to the front, next_ is 0 and the search resumes at
// `pending`.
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
        // The kept part is copied into cutLine_, because SkipRestOfLine reads further blocks over
        // the buffer.
        if (pending > kLongestLine) {
            // Its first part stands for the line; the rest is dropped unread.
            cutLine_.assign(buffer_.data() + next_, kLongestLine);
            next_ = end_;
            SkipRestOfLine();
            return cutLine_;
        }
        // At end of file the bytes left without a line end form the last line; this is empty when
        // nothing is left.
        if (!ReadBlock()) {
            std::string_view raw(buffer_.data() + next_, end_ - next_);
            next_ = end_;
            return raw;
        }
        searched = next_ + pending;
    }
}

// lineNumber_ counts every call, including one that returns the empty line at end of file.
const PcfLine& PcfReader::NextLine() {
    std::string_view raw = TakeRawLine();
    ++lineNumber_;
    // Drops the carriage return of a CRLF line end.
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    // Most lines start with a few blanks and no tab: those are counted at
    // once, the rest one by one.
    std::size_t first = LeadingSpaces(raw);
    int indent = static_cast<int>(first);
    for (; first < raw.size() && IsSpaceOrTab(raw[first]); ++first)
        indent = raw[first] == '\t' ? (indent / kTabColumns + 1) * kTabColumns : indent + 1;
    // Trailing blanks are trimmed the same way; the stored text never includes leading blanks.
    std::size_t last = raw.size();
    while (last > first && IsSpaceOrTab(raw[last - 1])) --last;
    line_.text = raw.substr(first, last - first);
    line_.indent = indent;
    return line_;
}

// True only when every byte has been taken and no more can be read; otherwise the loop reads
// further blocks.
bool PcfReader::AtEnd() {
    while (next_ == end_)
        if (!ReadBlock())
            return true;
    return false;
}

// Tries the cheapest parse first: QuickDecimal, then from_chars for words starting with a digit,
// '-' or '.', accepted only when it consumes the whole word and gives a finite value. After that
// come ParseDecimalNumber, the non-finite words, and last TextToNum.
double PcfReader::Number(std::string_view word) {
    double value = 0;
    // Nearly every number word of a PCF is a short plain decimal number.
    if (QuickDecimal(word, value))
        return value;
    if (!word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '-' || word[0] == '.')) {
        const char* end = word.data() + word.size();
        auto res = std::from_chars(word.data(), end, value);
        if (res.ec == std::errc() && res.ptr == end && std::isfinite(value))
            return value;
        // A failed attempt may have stored a value, so the next parser starts from 0.
        value = 0;
    }
    bool infinite = false;
    // Most words are a plain number. Design systems write exponents in
    // either case ("1.5e3").
    if (ParseDecimalNumber(word, value, &infinite, true)) {
        // The flag adds 0 or 1 to the count.
        nonFiniteNumbers += infinite;
        return value;
    }
    bool letters = false;
    bool lowerE = false;
    for (char ch : word) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            letters = true;
            // A copy of the word is made later only when a lower-case 'e' is present.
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
        // Only an 'e' after a digit or a point is raised, so "2.5e4" becomes "2.5E4" while the 'e'
        // of "none" stays.
        for (std::size_t i = 1; i < upper.size(); ++i)
            if (upper[i] == 'e' &&
                ((upper[i - 1] >= '0' && upper[i - 1] <= '9') || upper[i - 1] == '.'))
                upper[i] = 'E';
        // `word` now views `upper`, which lives until the function returns.
        word = upper;
    }
    value = TextToNum(word, &infinite);
    nonFiniteNumbers += infinite;
    return value;
}

// Skips the first word, the keyword, and parses the rest.
PcfPoint PcfReader::ParsePoint(std::string_view text, double scale) {
    std::size_t at = 0;
    while (at < text.size() && IsSpaceOrTab(text[at])) ++at;
    while (at < text.size() && !IsSpaceOrTab(text[at])) ++at;
    return PointAfterKeyword(text.substr(at), scale);
}

PcfPoint PcfReader::PointAfterKeyword(std::string_view words, double scale) {
    // x, y, z, the bore and the end type. Nearly every number is read in the
    // pass that finds the end of its word.
    const char* at = words.data();
    const char* const end = at + words.size();
    auto skipBlanks = [&] {
        while (at != end && IsSpaceOrTab(*at)) ++at;
    };
    double numbers[4] = {};
    bool given[4] = {};
    for (int i = 0; i < 4; ++i) {
        skipBlanks();
        const char* const first = at;
        bool quick = false;
        // Returns the end of the word. `quick` tells whether the word was already parsed into
        // numbers[i]; given[i] is true when the word is not empty.
        at = QuickDecimalWord(first, end, numbers[i], quick);
        given[i] = at != first;
        // A missing bore is none; a missing co-ordinate reads as any other word.
        if (!quick && (i < 3 || given[i]))
            numbers[i] = Number(std::string_view(first, at - first));
    }
    PcfPoint point;
    point.x = numbers[0] * scale;
    point.y = numbers[1] * scale;
    point.z = numbers[2] * scale;
    // A zero or negative bore is stored as 0.
    if (given[3])
        point.bore = numbers[3] > 0 ? numbers[3] : 0;
    skipBlanks();
    // The end type's characters are copied up to the array's size, so a longer word is cut.
    for (std::size_t i = 0; i < point.endType.size() && at != end && !IsSpaceOrTab(*at); ++i, ++at)
        point.endType[i] = *at;
    return point;
}
