#ifndef PIROLDA_PICTURE_PNM_TEXT_H
#define PIROLDA_PICTURE_PNM_TEXT_H

#include <cstddef>

// The largest sample value portable any-maps allow.
const unsigned long long PnmMaxSample = 65535;

// Reads the text parts of portable any-map data: decimal numbers between white space and
// comments, from a position on.
class PnmText {
public:
    PnmText(const unsigned char* data, std::size_t size, std::size_t at) : data(data), size(size), at(at) {}

    // False when no digit follows; numbers stop growing at 2^40.
    bool Number(unsigned long long& value);

    const unsigned char* data;
    std::size_t size;
    std::size_t at;

private:
    void SkipSpaceAndComments();
};

#endif
