/*
 * Tests the pipe-size tables: bore and diameter lookups, sizing a bore given in millimetres,
 * inches or sixteenths, and an instance's size index and bender columns. The static tables hold
 * kSizes entries in parallel arrays of nominal bore, outside diameter and standard radius. A bore
 * may appear more than once, so some entries can be found only through their diameter.
 */
#include "pcf/tessapi.h"

#include <gtest/gtest.h>

#include <tuple>

#include "pcf/text_helpers.h"

namespace {

struct BoreCase {
    int bore;
    double diameter;
    double radius;
};

// Where a bore has several entries, the last one answers; for bore 50 that is 60.3 mm with radius
// 76.0.
TEST(PipeSizeTables, LookUpByBoreTakesTheLastEntry) {
    const BoreCase cases[] = {
        {15, 21.3, 27.5},    {40, 48.3, 57.0},    {50, 60.3, 76.0},    {80, 88.9, 114.5},
        {100, 114.3, 152.5}, {200, 219.1, 305.0}, {600, 610.0, 914.0},
    };
    for (const auto& c : cases) {
        bool found = false;
        EXPECT_EQ(PipeSizeTables::OutsideDiameter(c.bore, &found), c.diameter) << c.bore;
        EXPECT_TRUE(found);
        EXPECT_EQ(PipeSizeTables::BendRadius(c.bore, &found), c.radius) << c.bore;
        EXPECT_TRUE(found);
    }
}

TEST(PipeSizeTables, UnknownBoreGivesZeroAndSaysSo) {
    for (int bore : {0, 10, -50, 2, 152}) {
        // found is set to true first, so the test sees the lookup clear it.
        bool found = true;
        EXPECT_EQ(PipeSizeTables::OutsideDiameter(bore, &found), 0.0) << bore;
        EXPECT_FALSE(found);
        found = true;
        EXPECT_EQ(PipeSizeTables::BendRadius(bore, &found), 0.0) << bore;
        EXPECT_FALSE(found);
    }
}

TEST(PipeSizeTables, EveryDiameterFindsItsOwnEntryFromItsCellText) {
    const auto& diameters = PipeSizeTables::Diameter();
    for (int i = 0; i < PipeSizeTables::kSizes; ++i) {
        // Each diameter is formatted with one decimal and read back, as a sheet cell is, and it
        // must name its own entry. Matching is exact, so 60.30001 names no entry.
        std::string cell = NumToText(5, 1, diameters[i]);
        EXPECT_EQ(PipeSizeTables::SizeIndex(TextToNum(cell)), i) << cell;
    }
    EXPECT_EQ(PipeSizeTables::SizeIndex(57.0), 7);
    EXPECT_EQ(PipeSizeTables::SizeIndex(60.3), 8);
    EXPECT_EQ(PipeSizeTables::SizeIndex(60.30001), -1);
}

TEST(PipeSizeTables, TablesHoldTheTwentyFiveSizesInOrder) {
    const auto& bores = PipeSizeTables::NominalBore();
    const auto& diameters = PipeSizeTables::Diameter();
    const auto& radii = PipeSizeTables::StandardRadius();
    EXPECT_EQ(bores[0], 15);
    EXPECT_EQ(bores[24], 600);
    // Bores may repeat, but diameters and radii must rise strictly.
    for (int i = 1; i < PipeSizeTables::kSizes; ++i) {
        EXPECT_LE(bores[i - 1], bores[i]) << i;
        EXPECT_LT(diameters[i - 1], diameters[i]) << i;
        EXPECT_LT(radii[i - 1], radii[i]) << i;
    }
    // entries reachable only through their diameter
    for (int i : {4, 6, 7, 10, 12, 16})
        EXPECT_NE(PipeSizeTables::OutsideDiameter(bores[i]), diameters[i]) << i;
}

TEST(PipeSizeTables, UnknownDiameterKeepsTheIndex) {
    PipeSizeTables tables;
    // 168.3 sets entry 15. 60.30001 matches nothing and leaves 15 in place, while 21.3 moves the
    // index to 0.
    tables.SetIndexFromDiameter(168.3);
    EXPECT_EQ(tables.PipeSizeIndex, 15);
    tables.SetIndexFromDiameter(60.30001);
    EXPECT_EQ(tables.PipeSizeIndex, 15);
    tables.SetIndexFromDiameter(21.3);
    EXPECT_EQ(tables.PipeSizeIndex, 0);
}

TEST(PipeSizeTables, EveryBoreAShopMeetsNamesItsSize) {
    struct Case {
        double bore;
        BoreUnit unit;
        double diameter;
        int entry;
    };
    using U = BoreUnit;
    // Entry -1 means a named size beyond the tables, such as 762.0 for 750 mm or 30 inches. An
    // outside diameter within 1 % names its size; 357.1 lies within 1 % of 355.6, which is entry
    // 20.
    const Case cases[] = {
        // nominal bores, the table's last entry where it has one
        {50, U::kMillimetres, 60.3, 8},
        {40, U::kMillimetres, 48.3, 5},
        {750, U::kMillimetres, 762.0, -1},
        {900, U::kMillimetres, 914.0, -1},
        {1200, U::kMillimetres, 1219.0, -1},
        {6, U::kMillimetres, 10.2, -1},
        // inch sizes times 25.4
        {76.2, U::kMillimetres, 88.9, 11},
        {152.4, U::kMillimetres, 168.3, 15},
        {101.6, U::kMillimetres, 114.3, 13},
        {762.0, U::kMillimetres, 762.0, -1},
        // outside diameters: the tables' own entries, any other within 1 %
        {57.0, U::kMillimetres, 57.0, 7},
        {88.9, U::kMillimetres, 88.9, 11},
        {168.0, U::kMillimetres, 168.3, 15},
        {357.1, U::kMillimetres, 355.6, 20},
        {73.0, U::kMillimetres, 76.1, 9},
        {141.3, U::kMillimetres, 139.7, 14},
        {26.7, U::kMillimetres, 26.9, 1},
        // inches and sixteenths
        {2, U::kInches, 60.3, 8},
        {0.75, U::kInches, 26.9, 1},
        {30, U::kInches, 762.0, -1},
        {36, U::kInches, 914.0, -1},
        {48, U::kInches, 1219.0, -1},
        {3.5, U::kInches, 101.6, 12},
        {32, U::kSixteenths, 60.3, 8},
    };
    for (const auto& c : cases) {
        BoreSize size = PipeSizeTables::SizeOfBore(c.bore, c.unit);
        EXPECT_TRUE(size.named) << c.bore;
        EXPECT_EQ(size.diameter, c.diameter) << c.bore;
        EXPECT_EQ(size.entry, c.entry) << c.bore;
    }
    // a bore of no size keeps its value, in millimetres
    for (const auto& [bore, unit, mm] :
         {std::tuple{11.0, U::kMillimetres, 11.0}, std::tuple{152.0, U::kMillimetres, 152.0},
          std::tuple{7.0, U::kInches, 177.8}}) {
        BoreSize size = PipeSizeTables::SizeOfBore(bore, unit);
        EXPECT_FALSE(size.named) << bore;
        EXPECT_NEAR(size.diameter, mm, 1e-9) << bore;
    }
    // every size's own diameter names it
    for (const PipeSize& size : PipeSizeTables::KnownSizes()) {
        EXPECT_EQ(PipeSizeTables::SizeOfBore(size.nominal, U::kMillimetres).diameter,
                  size.diameter);
        EXPECT_EQ(PipeSizeTables::SizeOfBore(size.inches, U::kInches).diameter, size.diameter);
        // 101.6, the 3.5" pipe's, is 4" times 25.4 first
        if (size.nominal != 90) {
            EXPECT_EQ(PipeSizeTables::SizeOfBore(size.otherDiameter, U::kMillimetres).nominal,
                      size.nominal)
                << size.otherDiameter;
        }
    }
}

// The four bender columns start at zero and ClearBenderColumns zeroes them again. Their sum must
// be 0.0, which checks all four at once.
TEST(PipeSizeTables, BenderColumnsStartEmptyAndClear) {
    PipeSizeTables tables;
    for (double v : tables.BenderGrip) EXPECT_EQ(v, 0.0);
    tables.BenderGrip[3] = 120;
    tables.BenderRadius[3] = 90;
    tables.BenderStretch[3] = 2;
    tables.BenderGripCC[3] = 1;
    tables.ClearBenderColumns();
    EXPECT_EQ(tables.BenderGrip[3] + tables.BenderRadius[3] + tables.BenderStretch[3] +
                  tables.BenderGripCC[3],
              0.0);
}

}  // namespace
