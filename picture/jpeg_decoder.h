#ifndef PIROLDA_PICTURE_JPEG_DECODER_H
#define PIROLDA_PICTURE_JPEG_DECODER_H

#include "picture/pixel_pick.h"

#include <wx/image.h>

#include <cstddef>

// Decodes JPEG data turned upright by its Exif orientation, at the smallest of the
// decoder's reduced scales that still gives the pick's size, into the picked picture: the
// plan sees the upright size. At a reduced scale each pixel is the decoder's value for the
// block of full pixels around the one picked, not that pixel itself. False for data the
// decoder refuses or a picture the plan refuses; the picture is then left as it was.
bool DecodeJpeg(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture);

#endif
