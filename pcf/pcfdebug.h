#pragma once
#include <string>
#include <vector>

class Program;

// The PCF converter. Each conversion stands alone: it reads the whole PCF into
// a model, orders the parts along the pipe and writes the sheet file from
// that order. Nothing of one conversion is kept for the next but what its
// callers read afterwards: how many rows it wrote and what it warned of.
class PcfConverter {
  public:
    explicit PcfConverter(Program& program);

    // A PCF of more part rows than a sheet may hold; it is refused as soon as
    // it is read past that number.
    static constexpr int kTooManyParts = 99003;
    // A PCF whose UNITS-BORE or UNITS-CO-ORDS names a unit the program does
    // not know.
    static constexpr int kUnknownUnit = 99005;

    // Converts one PCF into one PPV file; the outcome is left in FeilNr.
    void ConvertPcf(const std::string& pcfPath, const std::string& ppvPath);
    // The same for a job of the spool folder: the PCF is named by its own path
    // in the sheet and in messages, and read from `jobFile` (its claim),
    // without following a link.
    void ConvertPcf(const std::string& pcfPath, const std::string& ppvPath,
                    const std::string& jobFile);

    // The part rows that the last conversion wrote (read after one that succeeded).
    int PartRowsWritten() const { return rowsWritten_; }
    // Why the sheet of the last conversion shows nothing to make: "no parts",
    // or "no part has a length" when every part of it is a point; empty when
    // it shows something.
    std::string NothingToShow() const;
    // The warnings of the last conversion, each a line beginning with its
    // severity word ("ADVARSEL: ...").
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Why the last conversion was refused for what its PCF holds (an unknown
    // unit, too many parts); empty otherwise.
    const std::string& Refusal() const { return refusal_; }

    // The decimals of lengths that a value of "Avrunding_Lengde" gives; false
    // in isInteger when the value is no whole number (it then gives 0).
    static int LengthDecimalsFromSetting(const std::string& value, bool& isInteger);

  private:
    friend class PcfConversion;
    void SetLengthDecimals();

    Program& program_;
    int rowsWritten_ = 0;
    bool anyLength_ = false;
    std::vector<std::string> warnings_;
    std::string refusal_;
};
