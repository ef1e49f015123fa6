#ifndef PIROLDA_PICTURE_GIF_DECODER_H
#define PIROLDA_PICTURE_GIF_DECODER_H

#include <wx/image.h>

#include <cstddef>

// Decodes the first frame of GIF data with giflib: the frame's own size, its colour table
// (or the global one), interlacing undone. Pixels of the transparent colour get alpha 0
// (the others 255), as the transparency of a PNG does. False for data giflib refuses, a frame
// without colours or one larger than MaxPicturePixels; the image is then left as it was.
bool DecodeGif(const unsigned char* data, std::size_t size, wxImage& image);

#endif
