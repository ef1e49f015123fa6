#ifndef PIROLDA_PICTURE_TIFF_DECODER_H
#define PIROLDA_PICTURE_TIFF_DECODER_H

#include "picture/pixel_pick.h"

#include <wx/image.h>

#include <cstddef>

// Decodes the first directory of TIFF data with libtiff straight into the picked picture,
// strip by strip or tile row by tile row, skipping those the pick does not read, turned
// upright by its orientation tag as a JPEG by its Exif orientation (the plan sees the
// upright size); the colours are libtiff's RGBA conversion, as the toolkit's. Plain 8- and 16-bit RGB and grey
// strips are read a row at a time, so that one strip of the whole picture never is held whole.
// False for data libtiff refuses, a picture larger than MaxPicturePixels or one the plan
// refuses; the picture is then left as it was.
bool DecodeTiff(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture);

#endif
