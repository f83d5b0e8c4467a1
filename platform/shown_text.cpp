/*
 * Copies the text, turning each byte below 0x20 and 0x7F into "?"; bytes from 0x80 pass unchanged.
 */
#include "platform/shown_text.h"

std::string ShownText(std::string_view text) {
    std::string shown(text);
    for (char& ch : shown)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    return shown;
}
