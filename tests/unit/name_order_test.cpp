// The order of picture files in the choice: as a person reads the names.
#include "dialogue/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

TEST(NameOrder, PairsInReadingOrder)
{
    const struct { const char* first; const char* second; } cases[] = {
        {"kep2.png", "kep10.png"},          // numbers by value
        {"9.png", "10.png"},
        {"kep2.png", "Kep3.png"},           // case does not count
        {"Alma.png", "balta.png"},
        {"Ábra.png", "alma.png"},           // á with a
        {"ecset.png", "Éjjel.png"},
        {"orr.png", "ökör.png"},            // ö and ő after o
        {"ökör.png", "ősz.png"},
        {"ősz.png", "pók.png"},
        {"utca.png", "ügy.png"},            // ü and ű after u
        {"ügy.png", "vár.png"},
        {"x 2.png", "x 10.png"},
        {"1.5.png", "1.10.png"},
        {"99999999999999999999.png", "100000000000000000000.png"},  // beyond any integer
        {"zebra.png", "č.png"},             // letters of no table after the alphabet
        // Names that read the same, by case and accents, then by their characters.
        {"A.png", "a.png"},
        {"07.png", "7.png"},
        {"alma.png", "álma.png"},
    };
    for (const auto& c : cases) {
        EXPECT_LT(CompareNames(U(c.first), U(c.second)), 0) << c.first << " " << c.second;
        EXPECT_GT(CompareNames(U(c.second), U(c.first)), 0) << c.first << " " << c.second;
    }
}

TEST(NameOrder, OnlyEqualNamesCompareEqual)
{
    EXPECT_EQ(CompareNames(U("kép.png"), U("kép.png")), 0);
    EXPECT_EQ(CompareNames(wxString(), wxString()), 0);
    EXPECT_LT(CompareNames(wxString(), U("a")), 0);
    EXPECT_LT(CompareNames(U("kep"), U("kep.png")), 0);
}

TEST(NameOrder, SortsAFolder)
{
    std::vector<wxString> names;
    for (const char* name : {"kep10.png", "Kep3.png", "ősz.png", "alma.png", "kep2.png",
                             "Ábra.png", "orr.png", "10.png", "2.png"})
        names.push_back(U(name));
    std::sort(names.begin(), names.end(),
              [](const wxString& a, const wxString& b) { return CompareNames(a, b) < 0; });
    std::vector<wxString> want;
    for (const char* name : {"2.png", "10.png", "Ábra.png", "alma.png", "kep2.png",
                             "Kep3.png", "kep10.png", "orr.png", "ősz.png"})
        want.push_back(U(name));
    EXPECT_EQ(names, want);
}

}
