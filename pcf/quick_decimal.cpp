/*
 * True only when the quick path reads the whole word as its number.
 */
#include "pcf/quick_decimal.h"

bool QuickDecimal(std::string_view word, double& value) {
    const char* const last = word.data() + word.size();
    bool quick = false;
    return QuickDecimalWord(word.data(), last, value, quick) == last && quick;
}
