#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The number of a plain decimal word ("-1234.5", "76", ".25"), as the full
// conversion would give it, bit for bit, on the quick path that nearly every
// number of a PCF takes: at most 16 characters, no exponent, nothing else in
// the word. False for any other word; the caller then reads it the long way.
bool QuickDecimal(std::string_view word, double& value);

// The same for the word that starts at `first` and ends at the next blank
// (or `last`), read in the one pass that finds its end: returns the end, and
// tells in `quick` whether `value` holds the word's number.
// Inline: a PCF of many parts holds millions of such words.
inline const char* QuickDecimalWord(const char* first, const char* last, double& value,
                                    bool& quick) {
    // A word of at most 16 characters holds at most 16 digits and at most 15
    // decimals. Whole numbers up to 2^53 and powers of ten up to 10^15 are
    // exact doubles, so one division of the two rounds as correctly as the
    // full conversion does.
    constexpr std::ptrdiff_t kLongestWord = 16;
    constexpr std::uint64_t kMostExact = std::uint64_t{1} << 53;
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* at = first;
    const bool negative = at != last && *at == '-';
    at += negative;
    const char* const unsignedFirst = at;
    std::uint64_t digits = 0;  // wraps only in words too long for the quick path
    // The whole part, a point, the decimals: each digit costs one test.
    auto takeDigits = [&] {
        for (; at != last; ++at) {
            const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
            if (digit >= 10)
                break;
            digits = digits * 10 + digit;
        }
    };
    takeDigits();
    const char* point = nullptr;
    if (at != last && *at == '.') {
        point = at++;
        takeDigits();
    }
    // Anything else before the next blank makes the word no plain number.
    const bool plain = at == last || *at == ' ' || *at == '\t';
    if (!plain)
        while (at != last && *at != ' ' && *at != '\t') ++at;
    const std::ptrdiff_t length = at - unsignedFirst;
    const bool pointOnly = length == 1 && point;
    quick = plain && length > 0 && length <= kLongestWord && !pointOnly && digits <= kMostExact;
    if (quick) {
        const std::ptrdiff_t decimals = point ? at - point - 1 : 0;
        const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
        value = negative ? -magnitude : magnitude;
    }
    return at;
}
