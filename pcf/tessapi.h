#pragma once
#include <array>
#include <optional>
#include <vector>

// The unit in which a PCF writes its bores.
enum class BoreUnit { kMillimetres, kInches, kSixteenths };

// A pipe size that a bore can name: its nominal bore in millimetres (DN), in
// inches, and its outside diameter, with the other standard's diameter where
// the two differ.
struct PipeSize {
    int nominal;
    double inches;
    double diameter;
    double otherDiameter;
};

// What a bore of a PCF names.
struct BoreSize {
    bool named = false;   // it names a pipe size
    int nominal = 0;      // that size's nominal bore in millimetres
    double diameter = 0;  // its outside diameter; for a bore of no size, the bore in millimetres
    int entry = -1;       // the entry of the size tables with that diameter, or -1
};

// The pipe sizes the system knows: nominal bore, outside diameter, standard
// bend radius, and the four columns of the bender in force. The pipe size
// index points into them for the sheet on show.
class PipeSizeTables {
  public:
    static constexpr int kSizes = 25;

    static const std::array<int, kSizes>& NominalBore();
    static const std::array<double, kSizes>& Diameter();
    static const std::array<double, kSizes>& StandardRadius();

    // Look-ups over all entries, the last match counting. found tells whether
    // any entry matched; without a match the result is 0 (or -1 for the index).
    static double OutsideDiameter(int bore, bool* found = nullptr);
    static double BendRadius(int bore, bool* found = nullptr);
    static int SizeIndex(double diameter);  // -1 when no entry has this diameter

    // Every size a bore may name, from 1/8" (DN6) to 48" (DN1200).
    static const std::vector<PipeSize>& KnownSizes();
    // The size a bore names: in millimetres a nominal bore (50), an inch size
    // times 25.4 (152.4) or an outside diameter within 1 % (168.0); in inches
    // (or sixteenths) an inch size. A bore of no size keeps its value.
    static BoreSize SizeOfBore(double value, BoreUnit unit);

    // Bender columns, filled from the chosen bender.
    std::array<double, kSizes> BenderGrip{};
    std::array<double, kSizes> BenderGripCC{};
    std::array<double, kSizes> BenderRadius{};
    std::array<double, kSizes> BenderStretch{};
    // The chosen bender's rows for sizes outside the 25 entries (a 30" pipe).
    struct BenderRow {
        double diameter = 0, grip = 0, gripCC = 0, radius = 0, stretch = 0;
    };
    std::vector<BenderRow> BenderOtherSizes;
    // The bender's row for a pipe of this outside diameter: an entry's
    // columns, or a row for another size; nothing when its radius is 0.
    std::optional<BenderRow> BenderRowFor(double diameter) const;
    void ClearBenderColumns();

    // The program-wide pipe size index, 0 to 24.
    int PipeSizeIndex = 0;
    // Sets the index from a diameter; a diameter in no entry keeps the index.
    void SetIndexFromDiameter(double diameter);
};
