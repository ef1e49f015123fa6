#ifndef PIROLDA_PICTURE_JPEG_REDUCED_DECODE_H
#define PIROLDA_PICTURE_JPEG_REDUCED_DECODE_H

#include "picture/reduced_picture.h"

#include <cstddef>

enum class JpegDecodeResult {
    Decoded,
    Refused,        // data the decoder gives up on
    LeftToToolkit,  // CMYK and YCCK data, which the toolkit's handler converts itself
};

// The largest of the reductions 8, 4 and 2 whose decoded size (each side rounded up) is
// still at least `needed`; 1 when none is.
int JpegReductionFor(const wxSize& full, const wxSize& needed);

// Decodes JPEG data with the decoder's own scaling to the reduction that JpegReductionFor
// gives for the size `need` asks; at full size when need is empty, refused when need
// refuses. The pixels are written straight into the image, with no cleared buffer first.
// A reduced pixel is the decoder's value for its block of full pixels, close to their
// average: not a sample of the full picture that a nearest-neighbour pick would take.
JpegDecodeResult DecodeJpegReduced(const unsigned char* data, size_t size,
                                   const PictureSizeNeed& need, ReducedPicture& picture);

#endif
