#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "env/textfil.h"
#include "pcf/Matte.h"

// The component keywords of the first table, by their type number. The
// keywords of the dialect table follow them from kPcfFirstDialect on.
enum PcfComponentType {
    kPcfFlange = 0,
    kPcfWeld = 1,
    kPcfReducer = 2,
    kPcfPipe = 3,
    kPcfElbow = 4,
    kPcfBolt = 5,
    kPcfValve = 6,
    kPcfGasket = 7,
    kPcfOpenEnd = 8,
    kPcfTee = 9,
    kPcfCoupling = 10,
    kPcfFirstDialect = 11,
    // A line that stands in column 0 and looks like a component keyword, but
    // is in neither table.
    kPcfUnlisted = -2,
};

// What a component becomes in the sheet.
enum class PcfPart {
    kFlangeRow,
    kWeld,
    kReducerRow,
    kPipeRow,
    kBendRow,
    kValveRow,
    kTeeRow,
    kSaddleRow,
    kOpenEnd,
    kNotOfTheSpool,  // passed over without a word
    kNoSymbol,       // a part the sheet cannot show: passed over with a hint
};

struct PcfKeyword {
    const char* keyword;
    PcfPart part;
};

// The reading side of a conversion: the open PCF, its current line, the last
// component keyword and the points of the last component read. The header
// values, the points and the component type outlive a conversion.
class PcfReader {
  public:
    static constexpr int kKeywords = 11;
    static constexpr int kDialectKeywords = 20;
    static const std::array<PcfKeyword, kKeywords>& Keywords();
    // Keywords that other design systems write, each with the part it is.
    static const std::array<PcfKeyword, kDialectKeywords>& DialectKeywords();

    explicit PcfReader(TextFileLayer& textfil);

    std::string path;
    std::string line;  // the current line, trimmed
    int componentType = kPcfFlange;
    // The keyword of the last component line, as it stands.
    std::string componentKeyword;
    std::string pipelineReference;
    std::string pipingSpec = "VMV-001";
    // The header said "UNITS-BORE INCH": bores are read in inches.
    bool boreInInches = false;
    PcfPoint p1;
    PcfPoint p2;
    PcfPoint centre;
    // The component last read had a CENTRE-POINT line of its own.
    bool centreFound = false;
    // Numbers of this file that read as infinite or as no number at all
    // ("1E999", "nan", "inf"); each was taken as 0.
    int nonFiniteNumbers = 0;

    // Opens the PCF for reading; false (FeilNr set, box shown) when it cannot.
    // `shownPath` names the PCF (in `path`, and so in messages); the file
    // read is `readFrom` when given, opened without following a link.
    bool OpenPcf(const std::string& shownPath, const std::string& readFrom = {});
    // Closes the PCF and leaves the outcome in FeilNr, a read failure left
    // pending included.
    int ClosePcf();
    // Closes the PCF without a word (a second look at a file already open).
    void CloseQuietly();
    void NextLine();
    bool AtEnd();

    // The n-th blank-separated word of the text, counted from 1; empty when missing.
    static std::string PickWord(const std::string& text, int n);
    // The type of the keyword of either table that the whole text equals, or -1.
    static int KeywordType(const std::string& text);
    static PcfPart PartOf(int type);
    // True when the current line is a component line: a keyword of either
    // table, or an unlisted keyword in column 0. Then sets the type.
    bool IsComponentLine();
    bool IsTagLine() const;
    // Reads the header up to a line containing " END" or up to the first line
    // that holds a keyword of either table, which then stays current.
    void ReadHeader();
    // The point of the current line. A co-ordinate that is no finite number
    // counts as 0 (and in nonFiniteNumbers).
    PcfPoint ParsePoint();
    // The end points (and centre point) of the component whose keyword line is
    // current. The search stops at the next component line (found false).
    bool ReadEndPoints();
    // The component's BRANCH1-POINT; false when it has none before the next
    // component line.
    bool ReadBranchPoint(PcfPoint& branch);
    // The value of the component's ANGLE line as written, searched from the
    // current line; false when it has none before the next component line.
    bool ReadAngle(double& value);
    void SkipToComponent();

  private:
    // A number word of the file; one that is not finite gives 0.
    double Number(std::string_view word);
    // The conversion reads its PCF in blocks: taken line by line through the
    // text-file layer, the reading alone cost more than all the rest.
    static constexpr std::size_t kBlockBytes = 1 << 16;
    bool ReadBlock();
    // The next line's bytes without its line end; valid until the next read.
    std::string_view TakeRawLine();

    TextFileLayer& textfil_;
    TextFile file_;
    std::vector<char> buffer_;
    std::size_t next_ = 0;  // the first byte of buffer_ not yet taken
    std::size_t end_ = 0;   // the end of the bytes read into buffer_
    bool fileEnded_ = false;
    // The component type of the current line, or -1 when it is none.
    int lineType_ = -1;
};
