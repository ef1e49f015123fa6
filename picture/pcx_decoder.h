#ifndef PIROLDA_PICTURE_PCX_DECODER_H
#define PIROLDA_PICTURE_PCX_DECODER_H

#include <wx/image.h>

#include <cstddef>

// Decodes run-length PCX data of 8 bits per pixel, one plane with the 256-colour palette at
// the end or three planes of red, green and blue. Strict: false for any other layout, a
// line narrower than the picture, runs that end before the last line or a size above
// MaxPicturePixels; the image is then left as it was.
bool DecodePcx(const unsigned char* data, std::size_t size, wxImage& image);

#endif
