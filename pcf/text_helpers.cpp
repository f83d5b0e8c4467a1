#include "pcf/text_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const std::string kDegree = "\u00B0";

// Fixed-point rendering of a finite value.
std::string FixedText(double value, int decimals) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    RoundedDigits r = RoundDigits(std::fabs(value), decimals, RoundTo::kDecimals);
    // The digits run from the weight 10^exponent down to 10^-decimals.
    std::string intPart = "0";
    std::string fracPart;
    if (r.digits.empty()) {
        fracPart.assign(decimals, '0');
    } else if (r.exponent >= 0) {
        intPart = r.digits.substr(0, r.exponent + 1);
        fracPart = r.digits.substr(r.exponent + 1);
    } else {
        fracPart = std::string(-r.exponent - 1, '0') + r.digits;
    }
    bool isZero = r.digits.find_first_not_of('0') == std::string::npos;
    std::string text = (std::signbit(value) && !isZero) ? "-" : "";
    text += intPart;
    if (decimals > 0)
        text += "." + fracPart;
    return text;
}

std::string PadLeft(const std::string& s, int width) {
    return static_cast<int>(s.size()) < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string StripLeadingBlanks(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a);
}

// optional sign, digits with at most one point, optional E with optional sign and digits
bool IsDecimalNumber(const std::string& s) {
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
    if (i < n && s[i] == 'E') {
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

RoundedDigits RoundDigits(double magnitude, int places, RoundTo mode) {
    RoundedDigits r;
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
        std::string s = StripLeadingBlanks(PadLeft(FixedText(value, 2), 12));
        while (!s.empty() && s.back() == '0' && s.find('.') != std::string::npos) s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    std::string s = PadLeft(FixedText(value, decimals), width);
    if (width == 100)
        s = StripLeadingBlanks(s);
    return s;
}

double TextToNum(const std::string& text, bool* infinite) {
    if (infinite)
        *infinite = false;
    std::string kept;
    kept.reserve(text.size());
    for (char ch : text) {
        if (ch == ' ')
            continue;
        if (ch == ',')
            ch = '.';
        if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'E')
            kept += ch;
    }
    if (!IsDecimalNumber(kept))
        return 0.0;
    const char* first = kept.data();
    if (*first == '+')
        ++first;
    double value = 0.0;
    auto res = std::from_chars(first, kept.data() + kept.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // A number too small for a double is 0; one too large is no number
        // that a sheet can show or compute with, so it counts as missing.
        std::size_t e = kept.find('E');
        bool tiny = e != std::string::npos && e + 1 < kept.size() && kept[e + 1] == '-';
        if (!tiny && infinite)
            *infinite = true;
        return 0.0;
    }
    if (res.ec != std::errc())
        return 0.0;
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
    std::size_t p = s.find('.');
    if (p != std::string::npos && p + 1 < s.size() && s[p + 1] == '0')
        s.erase(p);
    if (degree)
        s += kDegree;
    return s;
}
