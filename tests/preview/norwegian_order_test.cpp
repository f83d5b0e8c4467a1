/*
 * Checks that NorwegianLess sorts names in Norwegian alphabetical order and treats case and
 * accents as equal, and that the bend form's bender list keeps that order as names are added one
 * at a time.
 */
#include "preview/norwegian_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/preview/load_support.h"

namespace {

TEST(NorwegianOrder, TheAlphabetEndsWithAeOSlashAndARing) {
    // Blanks, digits and signs first; letters without regard to case, Ä with
    // Æ and Ö with Ø; a letter outside the alphabet and a broken byte last.
    const std::vector<std::string> expected = {
        "",  " B",    "0x", "9", "a0", "Ab", "b", "Béla",  "Bz",    "ss", "Straße", "Z",   "zz",
        "Æ", "Äpple", "ær", "Ø", "Öl", "øy", "Å", "ånden", "Århus", "åå", "Ω",      "\xFF"};
    // The expected order is reversed and then rotated by seven, so the sort starts from a
    // scrambled order rather than a plain reversal. Only a comparator that gives the full order
    // can restore the list.
    std::vector<std::string> sorted(expected.rbegin(), expected.rend());
    std::rotate(sorted.begin(), sorted.begin() + 7, sorted.end());
    // The sort is stable, so any names NorwegianLess holds equal stay in their input order instead
    // of being reordered at random.
    std::stable_sort(sorted.begin(), sorted.end(), NorwegianLess);
    EXPECT_EQ(sorted, expected);
}

// A pair counts as equal when neither side is less than the other. This checks that case, the
// acute accent and ß against "ss" all compare as the same.
TEST(NorwegianOrder, CaseAndAccentsMakeNoDifference) {
    const std::pair<const char*, const char*> equal[] = {
        {"bender", "BENDER"}, {"æøå", "ÆØÅ"}, {"Béla", "bela"}, {"Straße", "strasse"}};
    for (const auto& [a, b] : equal) {
        EXPECT_FALSE(NorwegianLess(a, b)) << a << " " << b;
        EXPECT_FALSE(NorwegianLess(b, a)) << a << " " << b;
    }
}

TEST(NorwegianOrder, TheBenderListKeepsIt) {
    TestProgram t;
    MakeLoadWindows(t);
    TBendForm& form = *t.p().bendForm;
    for (const char* name : {"Å-hall", "Ø-hall", "Z-hall", "Æ-hall", "a-hall"})
        form.AddToList(name);
    // The names are added out of order, yet the list ends sorted. Lower-case "a" comes before
    // upper-case "Z", and Æ, Ø and Å follow Z in that order.
    EXPECT_EQ(form.BenderList,
              (std::vector<std::string>{"a-hall", "Z-hall", "Æ-hall", "Ø-hall", "Å-hall"}));
}

}  // namespace
