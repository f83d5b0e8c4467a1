#include "pcf/quick_decimal.h"

#include <cstdint>

#include "pcf/text_helpers.h"

namespace {

// A word of at most 16 characters holds at most 16 digits and at most 15
// decimals. Whole numbers up to 2^53 and powers of ten up to 10^15 are exact
// doubles, so one division of the two rounds as correctly as the full
// conversion does.
constexpr std::ptrdiff_t kLongestWord = 16;
constexpr std::uint64_t kMostExact = std::uint64_t{1} << 53;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

const char* QuickDecimalWord(const char* first, const char* last, double& value, bool& quick) {
    const char* at = first;
    const bool negative = at != last && *at == '-';
    at += negative;
    const char* const unsignedFirst = at;
    std::uint64_t digits = 0;  // wraps only in words too long for the quick path
    const char* point = nullptr;
    bool plain = true;
    for (; at != last; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
        if (digit < 10) {
            digits = digits * 10 + digit;
        } else if (IsSpaceOrTab(*at)) {
            break;
        } else if (*at == '.' && !point) {
            point = at;
        } else {
            plain = false;
            while (at != last && !IsSpaceOrTab(*at)) ++at;
            break;
        }
    }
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

bool QuickDecimal(std::string_view word, double& value) {
    const char* const last = word.data() + word.size();
    bool quick = false;
    return QuickDecimalWord(word.data(), last, value, quick) == last && quick;
}
