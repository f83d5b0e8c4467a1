#pragma once
#include <string_view>

// The number of a plain decimal word ("-1234.5", "76", ".25"), as the full
// conversion would give it, bit for bit, on the quick path that nearly every
// number of a PCF takes: at most 16 characters, no exponent, nothing else in
// the word. False for any other word; the caller then reads it the long way.
bool QuickDecimal(std::string_view word, double& value);

// The same for the word that starts at `first` and ends at the next blank
// (or `last`), read in the one pass that finds its end: returns the end, and
// tells in `quick` whether `value` holds the word's number.
const char* QuickDecimalWord(const char* first, const char* last, double& value, bool& quick);
