/*
 * Reads unsigned decimal numbers at the cursor at, first skipping white space and comments that
 * run from '#' to the end of the line.
 */
#include "picture/pnm_text.h"

bool PnmText::Number(unsigned long long& value)
{
    SkipSpaceAndComments();
    std::size_t start = at;
    value = 0;
    // Digits left once the value reaches 2^40 stay unread, so the next call starts on them.
    while (at < size && data[at] >= '0' && data[at] <= '9' && value < (1ULL << 40))
        value = value * 10 + (data[at++] - '0');
    return at > start;
}

void PnmText::SkipSpaceAndComments()
{
    while (at < size) {
        unsigned char c = data[at];
        if (c == '#') {
            while (at < size && data[at] != '\n')
                at++;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            at++;
        } else {
            return;
        }
    }
}
