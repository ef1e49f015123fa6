#ifndef PIROLDA_PICTURE_PNM_DECODER_H
#define PIROLDA_PICTURE_PNM_DECODER_H

#include <wx/image.h>

#include <cstddef>

// Decodes portable grey and colour maps, text or binary (P2, P3, P5, P6), samples of up to
// 16 bits scaled to 8; bitmaps are not taken. Strict: false for a malformed header,
// a sample above the header's maximum, too few samples or a size above MaxPicturePixels
// (however large the header's numbers are, their product is not wrapped); the image is then
// left as it was.
bool DecodePnm(const unsigned char* data, std::size_t size, wxImage& image);

#endif
