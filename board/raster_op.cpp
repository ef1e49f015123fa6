/*
 * Combines a rectangle of an RGB image with a solid colour by a bitwise function, byte by byte, in
 * place. The area is clipped to the image first, so no byte outside the data is written.
 */
#include "board/raster_op.h"

namespace {

// Any mode other than AND, OR and XOR, wxCOPY included, keeps the image's own byte.
unsigned char Combine(unsigned char source, unsigned char destination, wxRasterOperationMode function)
{
    switch (function) {
    case wxAND: return source & destination;
    case wxOR: return source | destination;
    case wxXOR: return source ^ destination;
    default: return source;
    }
}

}

void CombineWithColour(wxImage& image, const wxRect& area, const wxColour& colour,
                       wxRasterOperationMode function)
{
    wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (inside.IsEmpty())
        return;
    unsigned char* data = image.GetData();
    const unsigned char channel[3] = {colour.Red(), colour.Green(), colour.Blue()};
    // GetBottom is the last row inside the rectangle, hence the + 1.
    for (int y = inside.y; y < inside.GetBottom() + 1; y++) {
        unsigned char* pixel = data + 3 * (static_cast<size_t>(y) * image.GetWidth() + inside.x);
        for (int x = 0; x < inside.width; x++, pixel += 3) {
            for (int c = 0; c < 3; c++)
                pixel[c] = Combine(pixel[c], channel[c], function);
        }
    }
}
