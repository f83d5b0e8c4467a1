#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pcf/Matte.h"
#include "pcf/pcfdebug_reader.h"
#include "pcf/ppv_writer.h"

class Program;

// The PCF converter: reader state, conversion memory and PPV writer state live
// here for the whole run, since some of them carry over from one conversion
// to the next.
class PcfConverter {
  public:
    explicit PcfConverter(Program& program);

    // Converts one PCF into one PPV file; the outcome is left in FeilNr.
    void ConvertPcf(const std::string& pcfPath, const std::string& ppvPath);
    // The same for a job of the spool folder: the PCF is named by its own path
    // in the sheet and in messages, and read from `jobFile` (its claim),
    // without following a link.
    void ConvertPcf(const std::string& pcfPath, const std::string& ppvPath,
                    const std::string& jobFile);
    // The part rows that the last conversion wrote (read after one that succeeded).
    int PartRowsWritten() const { return partNumber_ - 1; }

    PcfReader reader;
    ConversionMemory memory;
    PpvWriter writer;

    // The decimals of lengths that a value of "Avrunding_Lengde" gives; false
    // in isInteger when the value is no whole number (it then gives 0).
    static int LengthDecimalsFromSetting(const std::string& value, bool& isInteger);

  private:
    void SetLengthDecimals();
    void WriteHeadingRow();
    void Dispatch();
    void ReadWeld();
    void StraightRow(const std::string& kind);
    void ReducerRow();
    void BendRow();
    double ReadBendAngle(bool endPointsFound);
    void SaddleRow();
    void PassOver();
    void BeginPartRow(const std::string& kind);
    // Cells 7 to 19; the diameter is that of `diameterOf`, or of the first end
    // point read last when it is null.
    void FinishRow(const PcfPoint* diameterOf = nullptr);
    void WriteTagCell();
    void WriteNextComponentCells();
    double OutsideDiameterOf(const PcfPoint& point);
    double BendRadiusOf(const PcfPoint& point);
    void WarnUnknownBore(int bore);
    void LogPassedOver();

    Program& program_;
    std::string pcfPath_;
    std::string ppvPath_;
    int partNumber_ = 1;
    // The first WELD with end points has been read; its gap, as a positive
    // length, is the weld gap of the sheet's header (0 when there is none).
    bool firstWeldRead_ = false;
    std::set<int> unknownBores_;
    // Components passed over that the sheet has no symbol for, by keyword in
    // the order met, with their number.
    std::vector<std::pair<std::string, int>> passedOver_;
};
