#ifndef PIROLDA_PICTURE_JPEG_REDUCED_DECODE_H
#define PIROLDA_PICTURE_JPEG_REDUCED_DECODE_H

#include "picture/reduced_picture.h"

#include <cstddef>

// Data whose scans are kept whole before the first row comes out (progressive files and
// those with one scan a component) makes the decoder hold 128 bytes for every 8 x 8 block of
// every component: at most this many for each byte of the data. Photos need under 100, a
// picture of one flat colour about 500 (1000 arithmetic-coded).
const unsigned long long MaxJpegBufferPerByte = 4096;

// The largest of the reductions 8, 4 and 2 whose decoded size (each side rounded up) is
// still at least `needed`; 1 when none is.
int JpegReductionFor(const wxSize& full, const wxSize& needed);

// Decodes JPEG data of any colour space the decoder reads (grey, RGB, YCbCr, CMYK and YCCK)
// with the decoder's own scaling to the reduction that JpegReductionFor gives for the size
// `need` asks, row by row into RGB; at full size when need is empty. False when need
// refuses, for data the decoder gives up on and for a buffer of its scans above
// MaxJpegBufferPerByte. A reduced pixel is the decoder's value for its block of full pixels,
// close to their average: not a sample of the full picture that a nearest-neighbour pick
// would take.
bool DecodeJpegReduced(const unsigned char* data, size_t size, const PictureSizeNeed& need,
                       ReducedPicture& picture);

#endif
