#ifndef PIROLDA_PICTURE_PICTURE_ORIENTATION_H
#define PIROLDA_PICTURE_PICTURE_ORIENTATION_H

#include "picture/pixel_pick.h"

#include <wx/gdicmn.h>

#include <cstddef>

// How a stored picture is turned to be seen upright, numbered as a photo's Exif orientation
// tag numbers it: 1 upright, 2 mirrored, 3 upside down, 4 mirrored upside down, 5 mirrored
// along the main diagonal, 6 turned a quarter anticlockwise (shown turned clockwise),
// 7 mirrored along the other diagonal, 8 turned a quarter clockwise.
const int UprightOrientation = 1;

// The orientation a JPEG's Exif data gives; upright when there is none or it is not 1-8.
int JpegOrientation(const unsigned char* data, std::size_t size);

// The size the picture is seen at.
wxSize OrientedSize(const wxSize& stored, int orientation);

// The stored pixel that the upright picture shows at (x, y).
inline wxPoint StoredPixel(int x, int y, const wxSize& stored, int orientation)
{
    const int right = stored.GetWidth() - 1, bottom = stored.GetHeight() - 1;
    switch (orientation) {
    case 2: return wxPoint(right - x, y);
    case 3: return wxPoint(right - x, bottom - y);
    case 4: return wxPoint(x, bottom - y);
    case 5: return wxPoint(y, x);
    case 6: return wxPoint(y, bottom - x);
    case 7: return wxPoint(right - y, bottom - x);
    case 8: return wxPoint(right - y, x);
    default: return wxPoint(x, y);
    }
}

// The stored rows and columns that a pick of the upright picture reads, both tables
// non-decreasing: a stored picture picked by it and turned by the orientation
// (TurnUpright) is the upright pick.
PixelPick StoredPick(const PixelPick& upright, const wxSize& stored, int orientation);

#endif
