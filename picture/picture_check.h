#ifndef PIROLDA_PICTURE_PICTURE_CHECK_H
#define PIROLDA_PICTURE_PICTURE_CHECK_H

#include <wx/gdicmn.h>

#include <cstddef>

// Larger pictures are refused before decoding: a 50-megapixel photo decodes to 150 MB.
const unsigned long long MaxPicturePixels = 50ULL * 1000 * 1000;

// More scans than real files have (a few dozen at most): JPEG data with more is refused,
// for each scan of a progressive file costs a pass over a component of the whole picture.
const int MaxJpegScans = 100;

// Whether a picture of width x height pixels is within MaxPicturePixels, for any header
// numbers: the product is never formed where it could overflow.
bool PictureSizeAllowed(unsigned long long width, unsigned long long height);

// Reads the declared size of encoded picture data of the given type from its headers and
// checks that the data is whole where the decoder would accept a cut-off file. False for
// a type it cannot vet, for a broken or cut-off file and for a size above MaxPicturePixels.
bool IsPictureDataSound(const unsigned char* data, size_t size, wxBitmapType type);

#endif
