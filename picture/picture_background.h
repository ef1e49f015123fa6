#ifndef PIROLDA_PICTURE_PICTURE_BACKGROUND_H
#define PIROLDA_PICTURE_PICTURE_BACKGROUND_H

#include <wx/colour.h>
#include <wx/image.h>

// Composites the picture's transparent and half-transparent pixels (its alpha channel or
// its mask colour) over the background colour, leaving an opaque picture without alpha or
// mask: thumbnails and tiles made from it then show the same pixels. An image that shares
// its pixels with another is copied first; false, with the image unchanged, when there is
// no memory for that copy.
bool FlattenOntoBackground(wxImage& image, const wxColour& background);

#endif
