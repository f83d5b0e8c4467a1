#include "pcf/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string kDegree = "\u00B0";

// Fixed-point rendering.
std::string FixedText(double value, int decimals) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    RoundedDigits r = RoundDigits(std::fabs(value), decimals, RoundTo::kDecimals);
    const std::string& digits = r.digits;
    // The digits run from the weight 10^exponent down to 10^-decimals.
    std::string text;
    text.reserve(digits.size() + decimals + 4);
    if (std::signbit(value) && digits.find_first_not_of('0') != std::string::npos)
        text += '-';
    if (!digits.empty() && r.exponent >= 0) {
        text.append(digits, 0, r.exponent + 1);
        if (decimals > 0) {
            text += '.';
            text.append(digits, r.exponent + 1);
        }
        return text;
    }
    text += '0';
    if (decimals > 0) {
        text += '.';
        if (digits.empty()) {
            text.append(decimals, '0');
        } else {
            text.append(-r.exponent - 1, '0');
            text += digits;
        }
    }
    return text;
}

// optional sign, digits with at most one point, optional E with optional sign and digits
bool IsDecimalNumber(std::string_view s, bool lowerCaseExponent) {
    std::size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    int mantissaDigits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++mantissaDigits;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s[i] == 'E' || (lowerCaseExponent && s[i] == 'e'))) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        int expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

}  // namespace

namespace {

// The digits of a magnitude rounded to a few decimals, found with plain
// double arithmetic where that is sure to give what the expansion to 18
// significant digits gives: a scaled value below 1e9, whose fraction lies
// clearly away from one half. False where it is not sure.
bool RoundDecimalsQuickly(double magnitude, int places, RoundedDigits& r) {
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (places < 0 || places > 8 || !(magnitude > 0))
        return false;
    double scaled = magnitude * kPowers[places];
    if (!(scaled < 1e9))
        return false;
    auto whole = static_cast<long long>(scaled);
    double fraction = scaled - static_cast<double>(whole);
    // The product is off by less than 1e-7 and the 18 digits by less than
    // 1e-8 of a unit of the last place: only a fraction this close to a
    // half could round either way.
    if (std::fabs(fraction - 0.5) < 1e-6)
        return false;
    long long rounded = whole + (fraction > 0.5 ? 1 : 0);
    if (rounded == 0)
        return false;
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, rounded).ptr;
    r.digits.assign(buf, end);
    r.exponent = static_cast<int>(end - buf) - 1 - places;
    return true;
}

}  // namespace

RoundedDigits RoundDigits(double magnitude, int places, RoundTo mode) {
    RoundedDigits r;
    if (mode == RoundTo::kDecimals && RoundDecimalsQuickly(magnitude, places, r))
        return r;
    std::string expansion = "0";
    if (magnitude != 0.0) {
        char buf[64];
        auto res =
            std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
        std::string s(buf, res.ptr);
        std::size_t e = s.find('e');
        r.exponent = std::atoi(s.c_str() + e + 1);
        expansion.clear();
        for (std::size_t i = 0; i < e; ++i)
            if (s[i] != '.')
                expansion += s[i];
    }
    int keep = mode == RoundTo::kDecimals ? r.exponent + 1 + places : places;
    if (keep < 0)
        return {"", r.exponent};
    if (keep >= static_cast<int>(expansion.size())) {
        r.digits = expansion + std::string(keep - expansion.size(), '0');
        return r;
    }
    r.digits = expansion.substr(0, keep);
    if (expansion[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
        if (i >= 0) {
            ++r.digits[i];
        } else {
            // 9.99 became 10.0: one digit more in front, and as many
            // significant digits as asked for
            r.digits.insert(r.digits.begin(), '1');
            ++r.exponent;
            if (mode == RoundTo::kSignificantDigits)
                r.digits.pop_back();
        }
    }
    return r;
}

bool IsPrintableAscii(std::string_view text) {
    // Eight bytes at a time, as IsAscii: a byte at or above 0x80, a byte
    // below 0x20 (its high bit set by the subtraction), or 0x7F (a zero
    // byte after the exclusive or).
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t chunk = EightBytesAt(text.data() + i);
        const std::uint64_t del = chunk ^ (0x7F * kEachByteOne);
        if ((chunk | ((chunk - 0x20 * kEachByteOne) & ~chunk) | ((del - kEachByteOne) & ~del)) &
            kEachByteHighBit)
            return false;
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}

std::string TrimBlanks(const std::string& text) {
    std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    std::size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

std::string NumToText(int width, int decimals, double value) {
    if (decimals < 0)
        decimals = 0;
    if (width == 0 && decimals == 0) {
        std::string s = FixedText(value, 2);
        while (!s.empty() && s.back() == '0' && s.find('.') != std::string::npos) s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    std::string s = FixedText(value, decimals);
    // Width 100 asks for no padding.
    if (width != 100 && static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

std::string LengthWithItsDecimals(double value) {
    std::string s = NumToText(100, 3, value);
    const std::size_t point = s.find('.');
    if (point == std::string::npos)
        return s;
    const std::size_t last = s.find_last_not_of('0');
    s.erase(last == point ? point : last + 1);
    return s;
}

bool ParseDecimalNumber(std::string_view text, double& value, bool* infinite,
                        bool lowerCaseExponent) {
    if (infinite)
        *infinite = false;
    if (!IsDecimalNumber(text, lowerCaseExponent))
        return false;
    const char* first = text.data();
    if (*first == '+')
        ++first;
    value = 0.0;
    auto res = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // A number too small for a double is 0; one too large is no number
        // that a sheet can show or compute with, so it counts as missing.
        std::size_t e = text.find_first_of("Ee");
        bool tiny = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
        if (!tiny && infinite)
            *infinite = true;
        value = 0.0;
    } else if (res.ec != std::errc()) {
        value = 0.0;
    }
    return true;
}

double TextToNum(std::string_view text, bool* infinite) {
    // Most texts are a plain number already.
    double value = 0.0;
    if (ParseDecimalNumber(text, value, infinite))
        return value;
    // The others lose their blanks, letters and units, and a comma becomes a point.
    std::string kept;
    kept.reserve(text.size());
    for (char ch : text) {
        if (ch == ',')
            ch = '.';
        if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'E')
            kept += ch;
    }
    ParseDecimalNumber(kept, value, infinite);
    return value;
}

std::string ShortNumberText(const std::string& text) {
    std::string s = text;
    bool degree = false;
    std::size_t d = s.find(kDegree);
    if (d != std::string::npos) {
        degree = true;
        s.erase(d, kDegree.size());
    }
    // Only a fraction of nothing but zeros goes: 150.05 is not 150.
    std::size_t p = s.find('.');
    if (p != std::string::npos && p + 1 < s.size() &&
        s.find_first_not_of('0', p + 1) == std::string::npos)
        s.erase(p);
    if (degree)
        s += kDegree;
    return s;
}
