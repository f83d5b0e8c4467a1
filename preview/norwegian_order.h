#pragma once
#include <string_view>

// Whether UTF-8 text a comes before b in Norwegian alphabetical order: letters
// without regard to case, A to Z, then Æ, Ø, Å; accented letters with their
// base letter (Ä with Æ, Ö with Ø, Ü with Y); blanks, digits and signs before
// the letters; other characters after them. Texts that differ only in case or
// accents are equal.
bool NorwegianLess(std::string_view a, std::string_view b);
