#pragma once
#include <string>

// The direction code of a row's rotation word (cell 6): "IN" 1, "IN-H" 2,
// "H" 3, "OUT-H" 4, "OUT" 5, "OUT-V" 6, "V" 7, "IN-V" 8, compared exactly;
// any other word, also an empty one, 0.
int DirectionCodeOf(const std::string& word);

// The sets of codes that the branch marks of bends and tees tell apart.
// The branch turns to the right: "IN-H", "H", "OUT-V".
constexpr bool BendsRight(int code) {
    return code == 2 || code == 3 || code == 6;
}
// The branch turns to the left: "OUT-H", "V", "IN-V".
constexpr bool BendsLeft(int code) {
    return code == 4 || code == 7 || code == 8;
}
// The branch is marked "IN" rather than "OUT".
constexpr bool EntersHere(int code) {
    return code == 1 || code == 2 || code == 3 || code == 7 || code == 8;
}
