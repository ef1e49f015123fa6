#ifndef PIROLDA_PICTURE_TOOLKIT_DECODE_H
#define PIROLDA_PICTURE_TOOLKIT_DECODE_H

#include <wx/image.h>

#include <cstddef>

// Picture data of the given type decoded whole by the toolkit's own handler; false, with
// the image unchanged, when the handler refuses it.
bool DecodeWithToolkit(const unsigned char* data, std::size_t size, wxBitmapType type, wxImage& image);

#endif
