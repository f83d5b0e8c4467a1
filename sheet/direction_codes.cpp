/*
 * Gives a word's code as its 1-based place in a fixed list of eight words, or 0 when no word
 * matches exactly.
 */
#include "sheet/direction_codes.h"

#include <array>

int DirectionCodeOf(const std::string& word) {
    static const std::array<const char*, 8> kWords = {"IN",  "IN-H",  "H", "OUT-H",
                                                      "OUT", "OUT-V", "V", "IN-V"};
    for (std::size_t i = 0; i < kWords.size(); ++i)
        if (word == kWords[i])
            return static_cast<int>(i) + 1;
    return 0;
}
