/*
 * Maps PCF bores to pipe sizes and holds the size tables. Three constant arrays, indexed alike,
 * give each of the 25 entries its nominal bore, outside diameter and standard bend radius. A wider
 * list of known sizes covers 1/8" to 48". SizeOfBore sends a bore, by its unit, to the inch or
 * millimetre search; both fall back on SizeOfDiameter, which first tries the table entries and
 * then the nearest known size. An instance of PipeSizeTables also holds the chosen bender's
 * columns and the pipe size index.
 */
#include "pcf/tessapi.h"

#include <algorithm>
#include <cmath>

namespace {

// Several entries share a bore, and the lookups by bore take the last one. Bore 50 matches entries
// 6, 7 and 8, so it gives 60.3 mm and radius 76.0.
constexpr std::array<int, PipeSizeTables::kSizes> kBore = {
    15,  20,  25,  32,  40,  40,  50,  50,  50,  65,  80,  80, 100,
    100, 125, 150, 200, 200, 250, 300, 350, 400, 450, 500, 600};
constexpr std::array<double, PipeSizeTables::kSizes> kDiameter = {
    21.3,  26.9,  33.7,  42.4,  44.5,  48.3,  51.0,  57.0,  60.3,  76.1,  82.5,  88.9, 101.6,
    114.3, 139.7, 168.3, 193.7, 219.1, 273.0, 323.9, 355.6, 406.4, 457.0, 508.0, 610.0};
constexpr std::array<double, PipeSizeTables::kSizes> kRadius = {
    27.5,  28.5,  38.0,  47.5,  51.0,  57.0,  63.5,  72.0,  76.0,  95.0,  107.5, 114.5, 135.5,
    152.5, 190.5, 228.5, 270.0, 305.0, 381.0, 457.0, 533.5, 609.5, 686.0, 762.0, 914.0};

// How close a bore written in millimetres must come to an inch size times
// 25.4, or to an outside diameter of the tables, to stand for it.
constexpr double kBoreTolerance = 0.05;
// How close a bore must come to an outside diameter of any standard size.
constexpr double kDiameterShare = 0.01;
// How close an inch bore must come to an inch size.
constexpr double kInchTolerance = 0.001;
constexpr double kMillimetresPerInch = 25.4;

// The sizes up to 48": EN 10220's outside diameters (the series of the size
// tables and of the bender catalogue), ASME B36.10's where EN has none; the
// second diameter is the other standard's where it differs.
const std::vector<PipeSize> kKnownSizes = {
    {6, 0.125, 10.2, 10.3},     {8, 0.25, 13.5, 13.7},      {10, 0.375, 17.2, 17.1},
    {15, 0.5, 21.3, 21.3},      {20, 0.75, 26.9, 26.7},     {25, 1, 33.7, 33.4},
    {32, 1.25, 42.4, 42.2},     {40, 1.5, 48.3, 48.3},      {50, 2, 60.3, 60.3},
    {65, 2.5, 76.1, 73.0},      {80, 3, 88.9, 88.9},        {90, 3.5, 101.6, 101.6},
    {100, 4, 114.3, 114.3},     {125, 5, 139.7, 141.3},     {150, 6, 168.3, 168.3},
    {200, 8, 219.1, 219.1},     {250, 10, 273.0, 273.0},    {300, 12, 323.9, 323.8},
    {350, 14, 355.6, 355.6},    {400, 16, 406.4, 406.4},    {450, 18, 457.0, 457.0},
    {500, 20, 508.0, 508.0},    {550, 22, 558.8, 558.8},    {600, 24, 610.0, 609.6},
    {650, 26, 660.4, 660.4},    {700, 28, 711.0, 711.2},    {750, 30, 762.0, 762.0},
    {800, 32, 813.0, 812.8},    {850, 34, 863.6, 863.6},    {900, 36, 914.0, 914.4},
    {950, 38, 965.2, 965.2},    {1000, 40, 1016.0, 1016.0}, {1050, 42, 1067.0, 1066.8},
    {1100, 44, 1118.0, 1117.6}, {1150, 46, 1168.4, 1168.4}, {1200, 48, 1219.0, 1219.2},
};

// The entry is found by exact equality with a table diameter. DN65's 76.1 gives entry 9, and DN6's
// 10.2 gives -1.
BoreSize Named(const PipeSize& size) {
    BoreSize bore;
    bore.named = true;
    bore.nominal = size.nominal;
    bore.diameter = size.diameter;
    bore.entry = PipeSizeTables::SizeIndex(size.diameter);
    return bore;
}

BoreSize OfNoSize(double millimetres) {
    BoreSize bore;
    bore.diameter = millimetres;
    return bore;
}

// An outside diameter: one of the size tables' own entries (57.0 is an entry
// of its own, not the 60.3 of its nominal bore), else the nearest diameter of
// any size within 1 %.
bool SizeOfDiameter(double millimetres, BoreSize& bore) {
    const auto& diameters = PipeSizeTables::Diameter();
    for (int i = 0; i < PipeSizeTables::kSizes; ++i) {
        // 57.02 lies within 0.05 of entry 7's 57.0, so it names that entry with nominal bore 50.
        if (std::fabs(diameters[i] - millimetres) <= kBoreTolerance) {
            bore.named = true;
            bore.nominal = PipeSizeTables::NominalBore()[i];
            bore.diameter = diameters[i];
            bore.entry = i;
            return true;
        }
    }
    const PipeSize* nearest = nullptr;
    double nearestShare = kDiameterShare;
    for (const PipeSize& size : kKnownSizes) {
        // Both diameters of each size are tried. Because the test is <=, a later size with an
        // equal share replaces an earlier one. For 168.0 the share against 168.3 is about 0.0018,
        // which names DN150.
        for (double diameter : {size.diameter, size.otherDiameter}) {
            double share = std::fabs(millimetres - diameter) / diameter;
            if (share <= nearestShare) {
                nearestShare = share;
                nearest = &size;
            }
        }
    }
    if (!nearest)
        return false;
    bore = Named(*nearest);
    return true;
}

// An inch value that matches no known size is taken as an outside diameter. 2.375" is 60.325 mm,
// within 0.05 of entry 8, so it names DN50.
BoreSize SizeOfInches(double inches) {
    for (const PipeSize& size : kKnownSizes)
        if (std::fabs(size.inches - inches) <= kInchTolerance)
            return Named(size);
    BoreSize bore;
    if (SizeOfDiameter(inches * kMillimetresPerInch, bore))
        return bore;
    return OfNoSize(inches * kMillimetresPerInch);
}

BoreSize SizeOfMillimetres(double millimetres) {
    // The tolerance is far below 1, so only a whole number that equals a nominal bore matches
    // here, as 50 does DN50.
    for (const PipeSize& size : kKnownSizes)
        if (std::fabs(size.nominal - millimetres) < 1e-6)
            return Named(size);
    // 88.9 is 3.5" times 25.4, but far more often the outside diameter of 3".
    for (const PipeSize& size : kKnownSizes)
        if (size.inches != 3.5 &&
            std::fabs(size.inches * kMillimetresPerInch - millimetres) <= kBoreTolerance)
            return Named(size);
    BoreSize bore;
    if (SizeOfDiameter(millimetres, bore))
        return bore;
    return OfNoSize(millimetres);
}

// Returns the last entry with this bore, or -1.
int LastBoreIndex(int bore) {
    int found = -1;
    for (int i = 0; i < PipeSizeTables::kSizes; ++i)
        if (kBore[i] == bore)
            found = i;
    return found;
}

}  // namespace

const std::array<int, PipeSizeTables::kSizes>& PipeSizeTables::NominalBore() {
    return kBore;
}
const std::array<double, PipeSizeTables::kSizes>& PipeSizeTables::Diameter() {
    return kDiameter;
}
const std::array<double, PipeSizeTables::kSizes>& PipeSizeTables::StandardRadius() {
    return kRadius;
}

double PipeSizeTables::OutsideDiameter(int bore, bool* found) {
    int i = LastBoreIndex(bore);
    if (found)
        *found = i >= 0;
    return i >= 0 ? kDiameter[i] : 0.0;
}

double PipeSizeTables::BendRadius(int bore, bool* found) {
    int i = LastBoreIndex(bore);
    if (found)
        *found = i >= 0;
    return i >= 0 ? kRadius[i] : 0.0;
}

// An exact match: 60.3 gives 8, but 60.30001 gives -1.
int PipeSizeTables::SizeIndex(double diameter) {
    int found = -1;
    for (int i = 0; i < kSizes; ++i)
        if (kDiameter[i] == diameter)
            found = i;
    return found;
}

const std::vector<PipeSize>& PipeSizeTables::KnownSizes() {
    return kKnownSizes;
}

BoreSize PipeSizeTables::SizeOfBore(double value, BoreUnit unit) {
    // Zero, negative, NaN and infinite bores all give a size of nothing with diameter 0.
    if (!(value > 0) || !std::isfinite(value))
        return OfNoSize(0);
    switch (unit) {
        case BoreUnit::kInches:
            return SizeOfInches(value);
        case BoreUnit::kSixteenths:
            // 32 sixteenths is 2", which names DN50.
            return SizeOfInches(value / 16);
        case BoreUnit::kMillimetres:
            break;
    }
    return SizeOfMillimetres(value);
}

void PipeSizeTables::ClearBenderColumns() {
    BenderGrip.fill(0);
    BenderGripCC.fill(0);
    // With every radius at 0, BenderRowFor finds no row until a bender fills the columns again.
    BenderRadius.fill(0);
    BenderStretch.fill(0);
    BenderOtherSizes.clear();
}

std::optional<PipeSizeTables::BenderRow> PipeSizeTables::BenderRowFor(double diameter) const {
    const int i = SizeIndex(diameter);
    // A diameter that is a table entry uses only that entry's columns. If its radius is 0, the
    // other sizes are not searched.
    if (i >= 0) {
        if (BenderRadius[i] == 0)
            return std::nullopt;
        return BenderRow{Diameter()[i], BenderGrip[i], BenderGripCC[i], BenderRadius[i],
                         BenderStretch[i]};
    }
    // The first other-size row within 0.05 that has a nonzero radius is used.
    for (const BenderRow& row : BenderOtherSizes)
        if (std::fabs(row.diameter - diameter) < 0.05 && row.radius != 0)
            return row;
    return std::nullopt;
}

void PipeSizeTables::SetIndexFromDiameter(double diameter) {
    int i = SizeIndex(diameter);
    if (i >= 0)
        PipeSizeIndex = i;
}
