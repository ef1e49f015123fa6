#ifndef PIROLDA_PICTURE_GIF_DECODER_H
#define PIROLDA_PICTURE_GIF_DECODER_H

#include "picture/pixel_pick.h"

#include <wx/image.h>

#include <cstddef>

// Decodes the first frame of GIF data with giflib row by row into the picked picture: the
// frame's own size, its colour table (or the global one), interlacing undone. Pixels of the
// transparent colour get alpha 0 (the others 255), as the transparency of a PNG does. False
// for data giflib refuses, a frame without colours, one larger than MaxPicturePixels or one
// the plan refuses; the picture is then left as it was.
bool DecodeGif(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture);

#endif
