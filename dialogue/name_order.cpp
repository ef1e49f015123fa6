/*
 * Orders names in three levels, each consulted only when the one before ties. CompareReading
 * weighs letters without case, folds the table's accented letters into their base letter and reads
 * digit runs as numbers. CompareLowerCase then compares lower-cased characters by code, and a
 * plain string comparison settles the rest. Every level gives -1, 0 or 1.
 */
#include "dialogue/name_order.h"

namespace {

// An accented letter: both cases, the letter it sorts with, and whether it sorts just
// after that letter (a separate letter in Hungarian) rather than with it.
struct AccentedLetter {
    wchar_t lower;
    wchar_t upper;
    char base;
    bool after;
};

// Only these letters are folded; other non-ASCII characters keep their own codes in LowerCase and
// Weight.
const AccentedLetter AccentedLetters[] = {
    {L'á', L'Á', 'a', false}, {L'à', L'À', 'a', false}, {L'â', L'Â', 'a', false},
    {L'ä', L'Ä', 'a', false}, {L'ã', L'Ã', 'a', false}, {L'å', L'Å', 'a', false},
    {L'ç', L'Ç', 'c', false}, {L'é', L'É', 'e', false}, {L'è', L'È', 'e', false},
    {L'ê', L'Ê', 'e', false}, {L'ë', L'Ë', 'e', false}, {L'í', L'Í', 'i', false},
    {L'ì', L'Ì', 'i', false}, {L'î', L'Î', 'i', false}, {L'ï', L'Ï', 'i', false},
    {L'ñ', L'Ñ', 'n', false}, {L'ó', L'Ó', 'o', false}, {L'ò', L'Ò', 'o', false},
    {L'ô', L'Ô', 'o', false}, {L'ø', L'Ø', 'o', false}, {L'ö', L'Ö', 'o', true},
    {L'ő', L'Ő', 'o', true},  {L'õ', L'Õ', 'o', true},  {L'ú', L'Ú', 'u', false},
    {L'ù', L'Ù', 'u', false}, {L'ü', L'Ü', 'u', true},  {L'ű', L'Ű', 'u', true},
    {L'û', L'Û', 'u', true},  {L'ý', L'Ý', 'y', false},
};

const AccentedLetter* FindAccented(wxUniChar c)
{
    for (const AccentedLetter& letter : AccentedLetters) {
        if (c == letter.lower || c == letter.upper)
            return &letter;
    }
    return nullptr;
}

wxUniChar LowerCase(wxUniChar c)
{
    if (c >= 'A' && c <= 'Z')
        return c.GetValue() + ('a' - 'A');
    const AccentedLetter* accented = FindAccented(c);
    return accented != nullptr ? wxUniChar(accented->lower) : c;
}

// Where a character sorts when only the letter counts: twice its code, plus one for a
// letter that sorts just after its base letter.
long Weight(wxUniChar c)
{
    const AccentedLetter* accented = FindAccented(c);
    // Example: o weighs 2 * 111 = 222, ö weighs 223 and p weighs 224, so ö sorts between o and p.
    if (accented != nullptr)
        return 2L * accented->base + (accented->after ? 1 : 0);
    return 2L * static_cast<long>(LowerCase(c).GetValue());
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

int Sign(long value)
{
    return (value > 0) - (value < 0);
}

// The first level: weights, and digit runs by value.
int CompareReading(const wxString& a, const wxString& b)
{
    size_t i = 0, j = 0;
    while (i < a.length() && j < b.length()) {
        // Leading zeros are skipped, then the longer digit run is the larger number, and runs of
        // equal length compare digit by digit. For example, "kep2" against "kep10" meets runs of 1
        // and 2 digits and gives -1, while "07" and "7" tie at this level.
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            while (i < a.length() && a[i] == '0')
                i++;
            while (j < b.length() && b[j] == '0')
                j++;
            size_t endA = i, endB = j;
            while (endA < a.length() && IsDigit(a[endA]))
                endA++;
            while (endB < b.length() && IsDigit(b[endB]))
                endB++;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            for (; i < endA; i++, j++) {
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            }
            continue;
        }
        const int order = Sign(Weight(a[i]) - Weight(b[j]));
        if (order != 0)
            return order;
        i++;
        j++;
    }
    // One side ran out: the one with fewer characters left sorts first.
    return Sign(static_cast<long>(a.length() - i) - static_cast<long>(b.length() - j));
}

int CompareLowerCase(const wxString& a, const wxString& b)
{
    // At this level "07" sorts before "7", and an accented letter sorts after its plain one by its
    // higher code.
    for (size_t i = 0; i < a.length() && i < b.length(); i++) {
        const wxUniChar x = LowerCase(a[i]), y = LowerCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return Sign(static_cast<long>(a.length()) - static_cast<long>(b.length()));
}

}

int CompareNames(const wxString& a, const wxString& b)
{
    int order = CompareReading(a, b);
    if (order == 0)
        order = CompareLowerCase(a, b);
    if (order == 0)
        order = Sign(a.compare(b));
    return order;
}
