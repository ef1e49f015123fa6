#ifndef PIROLDA_PICTURE_BMP_DECODER_H
#define PIROLDA_PICTURE_BMP_DECODER_H

#include "picture/pixel_pick.h"

#include <wx/image.h>

#include <cstddef>

// Decodes BMP data in memory to the pick the plan asks for: every header version, depth,
// palette, bit-field and run-length coding that ReadBmpLayout takes, rows stored either way
// up, straight into the picked picture (plain rows are converted only when the pick reads
// them). The pixels are the toolkit decoder's, picked: 32-bit pixels without bit fields keep
// their top byte as alpha unless it is 0 everywhere; a palette index beyond the palette is
// black. Strict: false for headers ReadBmpLayout refuses, runs ReadBmpRuns refuses or a plan
// that refuses the size; the picture is then left as it was.
bool DecodeBmp(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture);

#endif
