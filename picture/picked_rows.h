#ifndef PIROLDA_PICTURE_PICKED_ROWS_H
#define PIROLDA_PICTURE_PICKED_ROWS_H

#include "picture/pixel_pick.h"

#include <wx/image.h>

#include <vector>

// Builds a picked picture from full-size rows handed over one at a time, in any order, so
// that a decoder never holds more than one full row: each row goes straight into every
// result row that reads it, through the pick's columns.
class PickedRows {
public:
    // Ready for a picture of fullSize with or without alpha; false when the pick does not
    // fit that size or the result cannot be allocated.
    bool Begin(const wxSize& fullSize, const PixelPick& pick, bool withAlpha);

    // Whether any result row reads full row y: a decoder may skip converting the others.
    bool Wants(int y) const;

    // Full row y: fullSize's width RGB triples, and as many alpha bytes when the picture
    // has alpha (otherwise alpha is ignored and may be null).
    void Put(int y, const unsigned char* rgb, const unsigned char* alpha);

    // Some pixels of full row y, interleaved RGB (channels 3) or RGBA (channels 4): those of
    // columns firstColumn, firstColumn + columnStep, … to the row's end, as an interlaced
    // file's pass holds them (firstColumn 0 and columnStep 1 for a whole row).
    void PutPixels(int y, int firstColumn, int columnStep, const unsigned char* pixels, int channels);

    // The picked picture; invalid unless every pixel of every wanted row was put.
    wxImage Finish();

private:
    PixelPick pick;
    wxImage result;
    std::vector<unsigned char> pixelPut;  // one flag a result pixel

    // The result rows that read full row y: [first, last).
    bool ResultRows(int y, size_t& first, size_t& last) const;
    // Result rows first + 1 … last − 1 become copies of result row first.
    void CopyRow(size_t first, size_t last);
};

#endif
