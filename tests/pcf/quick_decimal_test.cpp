/*
 * QuickDecimal is a fast parser for plain decimal words. It may refuse any word, but whatever it
 * accepts must give bit-for-bit the same double as std::from_chars reading the whole word. The
 * tests list words it must accept and words it must refuse: a plus sign, exponents, hex, stray
 * characters and too many digits. A seeded random run over coordinate-like numbers then compares
 * any words it accepts.
 */
#include "pcf/quick_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace {

// What the full conversion gives: the quick path must agree bit for bit.
bool FullDecimal(const std::string& word, double& value) {
    // A word counts as parsed only when from_chars uses every character; "12a" would otherwise
    // pass as 12.
    const char* end = word.data() + word.size();
    auto res = std::from_chars(word.data(), end, value);
    return res.ec == std::errc() && res.ptr == end;
}

// Refused words are not compared. Comparing with memcmp tells -0 from 0, which EXPECT_EQ on
// doubles would treat as equal.
void ExpectSameAsFull(const std::string& word) {
    double quick = 0;
    if (!QuickDecimal(word, quick))
        return;
    double full = 0;
    ASSERT_TRUE(FullDecimal(word, full)) << word;
    EXPECT_EQ(std::memcmp(&quick, &full, sizeof quick), 0)
        << word << ": " << quick << " against " << full;
}

TEST(QuickDecimal, TakesPlainDecimalsExactlyAsTheFullConversion) {
    const char* words[] = {"0",
                           "-0",
                           "-0.0",
                           "76",
                           "1234.5",
                           "-1234.5",
                           ".25",
                           "-.5",
                           "5.",
                           "007.50",
                           "0.1",
                           "0.3",
                           "2.675",
                           "0.0005",
                           "123456789012345",
                           "1234567890123456",
                           "99999.99999",
                           "-4182.7999999999",
                           ".000000000000001",
                           "1000000.1",
                           "39.3700787"};
    for (const char* word : words) {
        double value = 0;
        EXPECT_TRUE(QuickDecimal(word, value)) << word;
        ExpectSameAsFull(word);
    }
}

// The last two numeric words hold 16 and 17 significant digits.
TEST(QuickDecimal, LeavesEveryOtherWordToTheLongWay) {
    const char* words[] = {"",
                           "-",
                           ".",
                           "-.",
                           "+5",
                           "1e3",
                           "1E3",
                           "1.2.3",
                           "12a",
                           "nan",
                           "inf",
                           "1 2",
                           "--1",
                           "0x10",
                           "9999999999999999",   // more than a double holds exactly
                           "12345678901234567",  // longer than the quick path reads
                           "0.0000000000000001",
                           "1,5"};
    for (const char* word : words) {
        double value = 0;
        EXPECT_FALSE(QuickDecimal(word, value)) << '"' << word << '"';
    }
}

// The fixed seed makes every run draw the same words. Shifting right by 0 to 49 bits gives shorter
// numbers, the point is placed only when digits remain before it, and about half the words get a
// minus sign.
TEST(QuickDecimal, AgreesWithTheFullConversionOnManyCoordinates) {
    std::mt19937_64 random(2026);
    std::uniform_int_distribution<int> decimals(0, 8);
    std::uniform_int_distribution<long long> digits(0, 999999999999999LL);
    for (int i = 0; i < 100000; ++i) {
        std::string word = std::to_string(digits(random) >> (random() % 50));
        const int places = decimals(random);
        if (places > 0 && static_cast<int>(word.size()) > places)
            word.insert(word.size() - places, ".");
        if (random() % 2)
            word.insert(0, "-");
        ExpectSameAsFull(word);
    }
}

}  // namespace
