#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/textfil.h"
#include "pcf/Matte.h"

// What a component becomes in the sheet.
enum class PcfPart {
    kFlangeRow,
    kWeld,
    kReducerRow,
    kPipeRow,
    kBendRow,
    kValveRow,
    kTeeRow,
    kSaddleRow,  // a part on a header: olet, stub-in, set-on branch
    kCapRow,
    kYPieceRow,
    kTeedBendRow,      // a bend with a branch
    kFabricationItem,  // a row only when the file marks it as made in the shop
    kOpenEnd,
    kNotOfTheSpool,  // passed over without a word
    kNoSymbol,       // a part the sheet cannot show: passed over with a hint
};

// A component keyword of the PCF format.
struct PcfKeyword {
    const char* keyword;
    PcfPart part;
    // Its ends are flanged when the file gives no end type (a flange, valve,
    // filter, instrument or miscellaneous part).
    bool flanged = false;
    // It stands on a header pipe, with its centre point on the header's axis.
    bool onHeader = false;
    // The sheet's word for its kind (cell 1) when it gets a row.
    const char* kind = nullptr;
};

// One line of a PCF as the reader takes it.
struct PcfLine {
    std::string_view text;  // without its line end and without blanks around it
    // Columns before the first word: a blank counts one, a tab up to the
    // next multiple of eight.
    int indent = 0;
};

// The reading side of a conversion: the open PCF, taken in blocks, line by
// line, and the numbers of its lines.
class PcfReader {
  public:
    explicit PcfReader(TextFileLayer& textfil);

    // The component keywords of the format. Every other word of a line is an
    // attribute, whatever its indentation.
    static const std::vector<PcfKeyword>& Keywords();
    // The index of the keyword that the whole text equals, or -1.
    static int KeywordIndex(std::string_view text);
    // The n-th blank-separated word of the text, counted from 1; empty when missing.
    static std::string_view PickWord(std::string_view text, int n);

    std::string path;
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
    // Closes the PCF without a word.
    void CloseQuietly();
    // The next line; valid until the next call. Empty at the end of the file.
    const PcfLine& NextLine();
    bool AtEnd();
    // The number of the line last taken, counted from 1.
    int LineNumber() const { return lineNumber_; }

    // A number word of the file; one that is not finite gives 0 (and counts).
    double Number(std::string_view word);
    // The point of a line "KEYWORD x y z [bore [end type]]", co-ordinates
    // scaled by `scale` (25.4 for a file in inches).
    PcfPoint ParsePoint(std::string_view text, double scale);
    // The same for the words after the keyword.
    PcfPoint PointAfterKeyword(std::string_view words, double scale);

  private:
    // The conversion reads its PCF in blocks: taken line by line through the
    // text-file layer, the reading alone cost more than all the rest.
    static constexpr std::size_t kBlockBytes = 1 << 16;
    // A line longer than this is cut: no line of a real PCF comes near it,
    // and a file of one endless line must not be held whole.
    static constexpr std::size_t kLongestLine = 4 << 20;
    bool ReadBlock();
    // The next line's bytes without its line end; valid until the next read.
    std::string_view TakeRawLine();
    void SkipRestOfLine();

    TextFileLayer& textfil_;
    TextFile file_;
    std::vector<char> buffer_;
    std::size_t next_ = 0;  // the first byte of buffer_ not yet taken
    std::size_t end_ = 0;   // the end of the bytes read into buffer_
    bool fileEnded_ = false;
    int lineNumber_ = 0;
    PcfLine line_;
    std::string cutLine_;  // the kept part of a line that was too long
};
