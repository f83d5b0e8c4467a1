/*
 * Checks the text and number helpers against tables of inputs and expected results, and with loops
 * that put one changed byte at every place of texts of many lengths. The byte tests use lengths on
 * both sides of eight so that a helper working in multi-byte steps is checked in both its steps
 * and its tail. The number tests fix the rendering and rounding rules: width padding, decimals,
 * halves away from zero and the binary value of a decimal. Parsing is checked for dropped
 * characters, out-of-range exponents and independence from the process locale.
 */
#include "pcf/text_helpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

// One row of the trim table: the input and the text expected after blanks are cut from both ends.
struct TrimCase {
    const char* text;
    const char* trimmed;
};

TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds) {
    const TrimCase cases[] = {
        {"", ""},        {"     ", ""}, {"  a b  ", "a b"}, {"\tword\t", "\tword\t"},
        {" \tx", "\tx"}, {"x", "x"},
    };
    // Only ' ' counts as a blank: a tab at either end stays, so " \tx" loses just its first byte.
    for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
}

// One row of the NumToText table: the width and decimals passed in, the value, and the exact text
// expected.
struct NumCase {
    int width;
    int decimals;
    double value;
    const char* text;
};

// Lengths 1 to 20 reach past the eight-byte step, and the byte values sit on both sides of the
// 0x80 boundary, so only 0x00, 0x41 and 0x7F may give true.
TEST(IsAscii, FindsAByteAbove127AtEveryPlaceOfEveryLength) {
    EXPECT_TRUE(IsAscii(""));
    for (std::size_t length = 1; length <= 20; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (int byte : {0x00, 0x41, 0x7F, 0x80, 0xC3, 0xFF}) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(byte);
                // The byte is passed as an int to the failure message so that it prints as a
                // number.
                EXPECT_EQ(IsAscii(text), byte < 0x80) << length << " at " << at << ": " << byte;
            }
}

TEST(IsPrintableAscii, FindsAnyByteOutsideBlankToTildeAtEveryPlace) {
    EXPECT_TRUE(IsPrintableAscii(""));
    // A whole sheet-like line with a blank and a tilde, the two ends of the allowed range, must
    // pass.
    EXPECT_TRUE(IsPrintableAscii("S12;3;4;60.3;VERKSTED;0.0;1.0;2.0; ~"));
    // Every byte value at every place of a text longer than eight bytes, so
    // that both the eight-byte steps and the rest see it.
    for (int byte = 0; byte < 256; ++byte)
        for (std::size_t at = 0; at < 11; ++at) {
            std::string text(11, 'a');
            text[at] = static_cast<char>(byte);
            // The range is inclusive at both ends: 0x20 and 0x7E pass, 0x1F and 0x7F do not.
            EXPECT_EQ(IsPrintableAscii(text), byte >= 0x20 && byte <= 0x7E)
                << "byte " << byte << " at " << at;
        }
}

TEST(SameShortText, TellsADifferenceAtEveryPlaceOfEveryLength) {
    // Lengths on both sides of the four- and eight-byte steps, a keyword's
    // length and more; one differing byte at each place, and texts of
    // different lengths that share their bytes.
    for (std::size_t length = 0; length <= 30; ++length) {
        const std::string text(length, 'K');
        EXPECT_TRUE(SameShortText(text, std::string(length, 'K'))) << length;
        // A text against itself plus one more byte must differ, which includes the empty text
        // against "K".
        EXPECT_FALSE(SameShortText(text, text + "K")) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = text;
            other[at] = 'L';
            EXPECT_FALSE(SameShortText(text, other)) << length << " at " << at;
        }
    }
    EXPECT_TRUE(SameShortText("END-POINT", "END-POINT"));
    EXPECT_FALSE(SameShortText("END-POINT", "ITEM-CODE"));
}

// The index of the first ' ' or '\t' is returned, or the text's length when there is none, as 9
// for "END-POINT".
TEST(FirstBlank, FindsTheFirstBlankOrTabAtEveryPlace) {
    EXPECT_EQ(FirstBlank(""), 0u);
    EXPECT_EQ(FirstBlank("END-POINT"), 9u);
    EXPECT_EQ(FirstBlank("CENTRE-POINT 1 2 3"), 12u);
    // A blank or a tab at each place of texts on both sides of eight bytes,
    // with a second one after it, and bytes that differ from a blank by one bit.
    for (std::size_t length = 1; length <= 20; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (char blank : {' ', '\t'}) {
                // 0x21 is one bit above a blank, and the 0x08 put before the blank is one bit
                // below a tab, so a check that ignores a bit would stop too early.
                std::string text(length, '\x21');
                text[at] = blank;
                // A second blank two bytes later makes sure the first one is returned, not the
                // last.
                if (at + 2 < length)
                    text[at + 2] = ' ';
                if (at > 0)
                    text[at - 1] = '\x08';
                EXPECT_EQ(FirstBlank(text), at) << length << " at " << at;
            }
}

TEST(LeadingSpaces, CountsTheBlanksBeforeTheFirstOtherByte) {
    EXPECT_EQ(LeadingSpaces(""), 0u);
    EXPECT_EQ(LeadingSpaces("    END-POINT 1 2 3"), 4u);
    // Only ' ' is counted, so the count stops at the tab.
    EXPECT_EQ(LeadingSpaces(" \tX"), 1u);  // a tab is counted by the caller
    // Every count of blanks on both sides of eight, then a byte that is no
    // blank (a tab, a letter, a byte above 127, a NUL), or nothing.
    for (std::size_t blanks = 0; blanks <= 20; ++blanks) {
        const std::string run(blanks, ' ');
        EXPECT_EQ(LeadingSpaces(run), blanks);
        // Appending a char to a std::string keeps a NUL byte, so the '\0' case checks that
        // counting stops at it rather than at the end of the text.
        for (char after : {'\t', 'A', '\xA0', '\0'})
            EXPECT_EQ(LeadingSpaces(run + after + "   x"), blanks) << blanks << " " << int(after);
    }
}

// Width pads on the left with blanks and never cuts; decimals fixes the places after the point; a
// width of 0 with 0 decimals is the general form.
TEST(NumToText, RendersFixedPointWithHalvesAwayFromZero) {
    // Each general-form case matches two decimals with trailing zeros and a lone point dropped:
    // 0.005 gives "0.01", and -0.004 rounds to zero and shows no sign.
    const NumCase cases[] = {
        // the general form
        {0, 0, 2.5, "2.5"},
        {0, 0, 12.00, "12"},
        {0, 0, 0.004, "0"},
        {0, 0, -1.25, "-1.25"},
        {0, 0, 100, "100"},
        {0, 0, 0.5, "0.5"},
        {0, 0, 0.005, "0.01"},
        {0, 0, -0.004, "0"},
        // width 100: no padding
        {100, 2, 3.14159, "3.14"},
        {100, 0, 7.5, "8"},
        {100, 1, 1234.56, "1234.6"},
        // padding kept, longer renderings not cut
        {5, 1, 60.3, " 60.3"},
        {8, 0, 1234.4, "    1234"},
        {10, 1, 2.25, "       2.3"},
        {10, 1, -2.25, "      -2.3"},
        {10, 1, 90, "      90.0"},
        {3, 2, 12345.678, "12345.68"},
        {10, 1, 0.05, "       0.1"},
        {10, 1, -0.04, "       0.0"},
        {8, 0, 0.5, "       1"},
        {8, 0, -0.5, "      -1"},
        {10, 3, 1.0005, "     1.000"},  // 1.00049999999999994
        {100, 2, 2.675, "2.67"},        // 2.67499999999999982
        {0, 3, 9.9996, "10.000"},
        {10, 1, 1e20, "100000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumToText(c.width, c.decimals, c.value), c.text)
            << c.width << "," << c.decimals << "," << c.value;
}

// A RoundedDigits holds the kept digits and the power of ten of the first one: 9.96 to one decimal
// is 10.0, so digits "100" with exponent 1.
TEST(RoundDigits, OneRoundingForDecimalsAndForSignificantDigits) {
    struct Case {
        double magnitude;
        int places;
        RoundTo mode;
        const char* digits;
        int exponent;
    };
    // Cases where rounding to zero leaves no digits (0.04 to one decimal gives "" at exponent -2)
    // and where rounding adds a digit (99.96 to three significant digits gives 100, kept as "10"
    // at exponent 2).
    const Case cases[] = {
        {2.25, 1, RoundTo::kDecimals, "23", 0},
        {9.96, 1, RoundTo::kDecimals, "100", 1},
        {0.6, 0, RoundTo::kDecimals, "1", 0},
        {0.04, 1, RoundTo::kDecimals, "", -2},
        {1.0005, 3, RoundTo::kDecimals, "1000", 0},  // 1.00049999999999994
        {0, 2, RoundTo::kDecimals, "000", 0},
        {99.96, 2, RoundTo::kSignificantDigits, "10", 2},
        {0.001234, 3, RoundTo::kSignificantDigits, "123", -3},
        {15, 15, RoundTo::kSignificantDigits, "150000000000000", 1},
    };
    for (const auto& c : cases) {
        RoundedDigits r = RoundDigits(c.magnitude, c.places, c.mode);
        EXPECT_EQ(r.digits, c.digits) << c.magnitude << " " << c.places;
        EXPECT_EQ(r.exponent, c.exponent) << c.magnitude << " " << c.places;
    }
}

TEST(NumToText, IgnoresTheProcessLocale) {
    // Comma-decimal locales must not leak into sheet cells.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer that a later call may overwrite, so the name is copied before
    // the locale is changed.
    std::string saved = previous ? previous : "C";
    // Either comma-decimal locale is enough, and when neither exists the test skips with the
    // locale unchanged.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "nb_NO.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(NumToText(100, 1, 2.5), "2.5");
    EXPECT_DOUBLE_EQ(TextToNum("2.5"), 2.5);
    // The EXPECT checks do not end the test on failure, so the locale is put back in every case
    // that got this far.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct ParseCase {
    const char* text;
    double value;
};

// Blanks, letters and other bytes are dropped before parsing, and a comma is read as a decimal
// point, so " 1 234,5 mm" reads 1234.5.
TEST(TextToNum, KeepsOnlyNumberCharactersAndParsesTheRest) {
    // Only an upper-case E is kept as an exponent, so "1e3" keeps 1 and 3 and reads 13; what is
    // left must then parse whole, so "12-3" and "1.2.3" give 0.
    const ParseCase cases[] = {
        {" 1 234,5 mm", 1234.5},
        {"DN 50", 50},
        {"\xC3\x98"
         "60.3",
         60.3},
        {"1e3", 13},
        {"12-3", 0},
        {"1.2.3", 0},
        {"", 0},
        {"12,5", 12.5},
        {"+7", 7},
        {"abc", 0},
        {"1.5E2", 150},
        {"-0.0000", 0},
        {"2.5E-1", 0.25},
        {"E5", 0},
        {"1E", 0},
        {"-", 0},
        {"4500,5", 4500.5},
        {".5", 0.5},
        {"-12.75", -12.75},
        {"1E+3", 1000},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToNum(c.text), c.value) << c.text;
}

// A value that overflows or underflows a double gives 0; the optional flag tells overflow apart
// from underflow and from no number at all.
TEST(TextToNum, NumbersOutOfRangeGiveZeroAndTooLargeOnesSaySo) {
    struct Case {
        const char* text;
        bool infinite;
    };
    // a cell of an older sheet may hold "INF" or "NAN": no number either
    const Case cases[] = {{"1E999", true}, {"-1E999", true}, {"1.5E-999", false},
                          {"INF", false},  {"-INF", false},  {"NAN", false}};
    for (const auto& c : cases) {
        // The flag starts opposite to the expected answer, so each case proves that TextToNum
        // writes it.
        bool infinite = !c.infinite;
        EXPECT_EQ(TextToNum(c.text, &infinite), 0.0) << c.text;
        EXPECT_EQ(infinite, c.infinite) << c.text;
        // Without the flag pointer the result is the same 0.
        EXPECT_EQ(TextToNum(c.text), 0.0) << c.text;
    }
    bool infinite = true;
    // 1E308 is still below the largest double, so it comes back as itself and the flag is cleared.
    EXPECT_EQ(TextToNum("1E308", &infinite), 1e308);
    EXPECT_FALSE(infinite);
}

struct ShortCase {
    const char* text;
    const char* shortened;
};

// A fraction that is all zeros is cut together with its point; any other fraction, and a lone
// trailing point, stay as written.
TEST(ShortNumberText, CutsAFractionOfZerosAndKeepsTheDegreeSign) {
    const ShortCase cases[] = {
        {"150.0", "150"},
        {"150.000", "150"},
        {"150.05", "150.05"},
        {"150.5", "150.5"},
        {"150.50", "150.50"},
        {"90.0\u00B0", "90\u00B0"},
        {"12.5\u00B0", "12.5\u00B0"},
        {"3.", "3."},
        {"ABC.07", "ABC.07"},
        {"V-12.0", "V-12"},
        {"9\u00B0"
         "0",
         "90\u00B0"},
        {"", ""},
        {"  1000.0", "  1000"},
    };
    // Leading blanks and a prefix such as "V-" stay, so only the number's fraction is cut.
    for (const auto& c : cases) EXPECT_EQ(ShortNumberText(c.text), c.shortened) << c.text;
}

}  // namespace
