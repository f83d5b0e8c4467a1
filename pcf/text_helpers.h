#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text and number routines through which every sheet cell passes.
// They never depend on the process locale.

// Eight (or four) bytes of a text as one number, for the routines below that
// look at a text eight bytes at a time.
inline std::uint64_t EightBytesAt(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}
inline std::uint32_t FourBytesAt(const char* at) {
    std::uint32_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}
constexpr std::uint64_t kEachByteOne = 0x0101010101010101ULL;
constexpr std::uint64_t kEachByteHighBit = 0x8080808080808080ULL;

// True when every byte of the text is below 0x80: such a text reads the same
// in UTF-8 and in Windows-1252. Eight bytes at a time (the last eight may
// overlap the ones before), as every cell of a sheet file asks it.
inline bool IsAscii(std::string_view text) {
    const char* const at = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        std::uint64_t bits = EightBytesAt(at + n - 8);
        for (std::size_t i = 0; i + 8 < n; i += 8) bits |= EightBytesAt(at + i);
        return (bits & kEachByteHighBit) == 0;
    }
    if (n >= 4)
        return ((FourBytesAt(at) | FourBytesAt(at + n - 4)) & 0x80808080U) == 0;
    // One to three bytes: the first, the middle and the last are all of them.
    return n == 0 || ((at[0] | at[n / 2] | at[n - 1]) & 0x80) == 0;
}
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
    if (n >= 8) {
        // Whole words of eight bytes, then the last eight (which may overlap).
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (EightBytesAt(a.data() + i) != EightBytesAt(b.data() + i))
                return false;
        return EightBytesAt(a.data() + n - 8) == EightBytesAt(b.data() + n - 8);
    }
    if (n >= 4)
        return FourBytesAt(a.data()) == FourBytesAt(b.data()) &&
               FourBytesAt(a.data() + n - 4) == FourBytesAt(b.data() + n - 4);
    // One to three bytes: the first, the middle and the last cover them all.
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}
// Where the first blank of the text stands (its size when there is none),
// looked for eight bytes at a time: every line of a PCF is split at its first
// blank.
inline std::size_t FirstBlank(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t chunk = EightBytesAt(text.data() + i);
        // A zero byte where the chunk holds a blank or a tab; the lowest one
        // found is exact.
        const std::uint64_t space = chunk ^ (' ' * kEachByteOne);
        const std::uint64_t tab = chunk ^ ('\t' * kEachByteOne);
        const std::uint64_t found =
            (((space - kEachByteOne) & ~space) | ((tab - kEachByteOne) & ~tab)) & kEachByteHighBit;
        if (found)
            return i + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
    }
    while (i < text.size() && !IsSpaceOrTab(text[i])) ++i;
    return i;
}
// How many blanks (U+0020) the text starts with, counted eight at a time:
// most lines of a PCF start with a few.
inline std::size_t LeadingSpaces(std::string_view text) {
    constexpr std::uint64_t kLowBits = ~kEachByteHighBit;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t other = EightBytesAt(text.data() + i) ^ (' ' * kEachByteOne);
        // The high bit of every byte that is no blank.
        const std::uint64_t notBlank = (((other & kLowBits) + kLowBits) | other) & kEachByteHighBit;
        if (notBlank)
            return i + static_cast<std::size_t>(__builtin_ctzll(notBlank)) / 8;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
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
