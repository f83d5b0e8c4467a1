#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/textfil.h"
#include "pcf/byte_buffer.h"

// The 23-character scientific form of sheet-file header reals, such as
// ' 1.50000000000000E+0001'.
std::string ScientificText(double value);
// A number cell: fixed, width 10, `decimals` decimals; a negative count (no
// rounding) gives the decimals the value has, up to three ('    1234.5').
std::string NumberCellText(double value, int decimals);
// The value as NumToText(width, decimals, value) writes it (decimals from 0).
std::string FixedCellText(double value, int decimals, int width);
// The same text appended to the bytes of a file being put together.
void AppendFixedText(ByteBuffer& to, double value, int decimals, int width);

// The header values that a conversion puts into a sheet file; every other
// header line is fixed, but for the last row index that the table gives.
struct PpvHeader {
    std::string source;
    std::string spec;
    std::string pipeName;
    double weldGap = 0;
    int pipeSizeIndex = 0;
};

// Writes one sheet file: header, rows of cells, end of table. The lines are
// gathered and written when the table ends, the header in front of them, so
// that the header can say what follows. The row and cell counters outlive a
// file.
class PpvWriter {
  public:
    explicit PpvWriter(TextFileLayer& textfil);

    int rowCounter = 0;
    int cellCounter = 0;
    // Numbers of the file in hand that were infinite or no number and were
    // written as 0: a sheet file never holds "INF" or "NAN".
    int nonFiniteNumbers = 0;

    // Creates the file anew, never writing through a link that stands at its
    // name; FeilNr and the error box tell of a failure.
    void CreatePpv(const std::string& path);
    // Room for a table of about this many bytes, so that a large one is not
    // copied as it grows.
    void Expect(std::size_t bytes) { table_.Reserve(bytes); }
    // Takes the header values and starts the table.
    void WritePpvHeader(const PpvHeader& header);
    // The weld gap of the header, known once the welds have been read.
    void SetWeldGap(double gap);
    void BeginRow();
    void WriteCell(std::string_view text);
    void WriteEmptyCells(int count);
    void WriteNumberCell(double value, int decimals);
    // A number as FixedCellText(value, decimals, width) writes it.
    void WriteFixedCell(double value, int decimals, int width);
    void EndRow();
    // A line after "END TABLE" (a line of the sheet's sections), written
    // when the table ends, before the lines EndTable is given.
    void WriteLineAfterTable(std::string_view line);
    // Writes the header, the rows, "END TABLE" and the lines that follow it
    // (the sheet's sections), and closes the file.
    void EndTable(const std::vector<std::string>& after = {});
    // The first failure of the file in hand: its creation, a write or its
    // closing; 0 when all went well.
    int OutputError() const { return outputError_; }

  private:
    // Cells up to this long are taken in one piece with their line end.
    static constexpr std::size_t kShortLine = 30;
    static constexpr std::size_t kLongWay = std::size_t(-1);
    static void AppendLine(ByteBuffer& to, std::string_view text);
    // A line as it is shown: one line whatever it holds.
    static void AppendShownLine(ByteBuffer& to, std::string_view text);
    ByteBuffer HeaderLines();
    std::string LastRowText() const;
    void WriteBytes(std::string_view bytes);
    void Remember(int error);
    double Finite(double value);

    TextFileLayer& textfil_;
    TextFile file_;
    std::optional<PpvHeader> header_;
    ByteBuffer table_;       // the lines after the header, in Windows-1252
    ByteBuffer afterTable_;  // the lines after "END TABLE", the same
    int outputError_ = 0;
    // The most cells of a part row (the heading row aside) in the file in hand.
    int mostPartCells_ = 0;
};
