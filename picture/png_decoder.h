#ifndef PIROLDA_PICTURE_PNG_DECODER_H
#define PIROLDA_PICTURE_PNG_DECODER_H

#include "picture/pixel_pick.h"

#include <wx/image.h>

#include <cstddef>

// Decodes PNG data row by row with libpng straight into the picked picture: palettes,
// grey and transparency expanded to RGB and alpha, 16-bit samples cut to their high byte,
// interlaced passes put where they belong; only the rows the pick reads are kept and none
// after the last of them is decoded. False for data libpng refuses, a picture larger than
// MaxPicturePixels or one the plan refuses; the picture is then left as it was.
bool DecodePng(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture);

#endif
