#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text and number routines through which every sheet cell passes.
// They never depend on the process locale.

// True when every byte of the text is below 0x80: such a text reads the same
// in UTF-8 and in Windows-1252.
bool IsAscii(std::string_view text);
// True when every byte is a printable ASCII character (0x20 to 0x7E): such a
// line goes into a sheet file as it is.
bool IsPrintableAscii(std::string_view text);
// A blank between a PCF line's words.
inline bool IsSpaceOrTab(char ch) {
    return ch == ' ' || ch == '\t';
}
// Whether two short texts (a keyword and a word of a line) are the same,
// compared in place, eight bytes at a time: for a keyword a call into the C
// library, or a test of every byte, costs more than the comparison itself.
inline bool SameShortText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    auto load8 = [](const char* at) {
        std::uint64_t bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        return bytes;
    };
    auto load4 = [](const char* at) {
        std::uint32_t bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        return bytes;
    };
    if (n >= 8) {
        // Whole words of eight bytes, then the last eight (which may overlap).
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load8(a.data() + i) != load8(b.data() + i))
                return false;
        return load8(a.data() + n - 8) == load8(b.data() + n - 8);
    }
    if (n >= 4)
        return load4(a.data()) == load4(b.data()) &&
               load4(a.data() + n - 4) == load4(b.data() + n - 4);
    // One to three bytes: the first, the middle and the last cover them all.
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}
// The text without leading and trailing blanks (U+0020 only).
std::string TrimBlanks(const std::string& text);
// The value as fixed-point text: `decimals` digits after ".", right-aligned in
// at least `width` characters, halves rounded away from zero on the value's
// 18-significant-digit expansion. Width 0 with decimals 0 is the general form;
// width 100 asks for no padding.
std::string NumToText(int width, int decimals, double value);
// The decimal digits of a magnitude rounded for a cell: taken from its
// expansion to 18 significant digits and rounded half away from zero, either
// to `places` decimals or to `places` significant digits. The first digit has
// the weight 10^exponent; no digits means the magnitude rounds to 0.
struct RoundedDigits {
    std::string digits;
    int exponent = 0;
};
enum class RoundTo { kDecimals, kSignificantDigits };
RoundedDigits RoundDigits(double magnitude, int places, RoundTo mode);

// The number of a text that is nothing but a decimal number (sign, digits with
// at most one point, an exponent after "E", or also "e" when asked for): true,
// and the value, 0 when it is out of range (`infinite` tells when it is too
// large); false for any other text.
bool ParseDecimalNumber(std::string_view text, double& value, bool* infinite = nullptr,
                        bool lowerCaseExponent = false);
// A length with the decimals it has, up to three, and no trailing zeros:
// 1234 is "1234", 1234.5 "1234.5", 1234.56789 "1234.568". This is how lengths
// are written and shown when no rounding is chosen (Avrunding_Lengde -1).
std::string LengthWithItsDecimals(double value);
// The number in a text such as ' 1 234,5 mm'; 0 when it holds none, and 0 too
// when it is too large for a double ("1E999"), which `infinite` then tells.
double TextToNum(std::string_view text, bool* infinite = nullptr);
// The text without a fraction of zeros ("150.0" is "150"), a degree sign kept at the end.
std::string ShortNumberText(const std::string& text);
