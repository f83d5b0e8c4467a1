#include "preview/norwegian_order.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kLetters = 1000;  // a = kLetters, ..., z = kLetters + 25
constexpr std::uint32_t kAe = kLetters + 26;
constexpr std::uint32_t kOSlash = kLetters + 27;
constexpr std::uint32_t kARing = kLetters + 28;
constexpr std::uint32_t kBeyond = 2000;  // characters the alphabet does not place

std::uint32_t Letter(char base) {
    return kLetters + static_cast<std::uint32_t>(base - 'a');
}

// The next code point of a UTF-8 text; a byte that starts no whole sequence
// gives a value beyond every character.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const int extra = lead >= 0xF8   ? -1
                      : lead >= 0xF0 ? 3
                      : lead >= 0xE0 ? 2
                      : lead >= 0xC0 ? 1
                                     : 0;
    if (extra == 0 && lead < 0x80) {
        ++pos;
        return lead;
    }
    std::uint32_t cp = extra > 0 ? lead & (0x3F >> extra) : 0;
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80)
            break;
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
        if (i == extra) {
            pos += 1 + extra;
            return cp;
        }
    }
    ++pos;
    return 0x110000 + lead;
}

// What each small Latin-1 letter from à (0xE0) to ÿ (0xFF) sorts as: its
// base letter, or 1 for Æ, 2 for Ø, 3 for Å, "-" for none.
constexpr std::string_view kLatin1Small = "aaaa131ceeeeiiiidnoooo2-2uuuyy-y";

// The weights of one character in the alphabet (two for ß).
void AddWeights(std::uint32_t cp, std::vector<std::uint32_t>& out) {
    if (cp >= 'A' && cp <= 'Z')
        cp += 'a' - 'A';
    if (cp < 0x80) {
        // Letters after blanks, digits and signs, which keep their code order.
        out.push_back(cp >= 'a' && cp <= 'z' ? Letter(static_cast<char>(cp)) : cp);
        return;
    }
    if (cp == 0xDF) {  // ß
        out.push_back(Letter('s'));
        out.push_back(Letter('s'));
        return;
    }
    // Latin-1 capitals lie 0x20 below their small letters (× is none).
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
        cp += 0x20;
    const char as = cp >= 0xE0 && cp <= 0xFF ? kLatin1Small[cp - 0xE0] : '-';
    if (as >= 'a' && as <= 'z')
        out.push_back(Letter(as));
    else if (as == '1')
        out.push_back(kAe);
    else if (as == '2')
        out.push_back(kOSlash);
    else if (as == '3')
        out.push_back(kARing);
    else
        out.push_back(kBeyond + cp);
}

std::vector<std::uint32_t> Weights(std::string_view text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) AddWeights(NextCodePoint(text, pos), out);
    return out;
}

}  // namespace

bool NorwegianLess(std::string_view a, std::string_view b) {
    return Weights(a) < Weights(b);
}
