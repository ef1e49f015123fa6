#ifndef PIROLDA_PICTURE_BMP_LAYOUT_H
#define PIROLDA_PICTURE_BMP_LAYOUT_H

#include <cstddef>
#include <cstdint>

// Little-endian fields of BMP data.
inline uint32_t BmpLe16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}

inline uint32_t BmpLe32(const unsigned char* p)
{
    return BmpLe16(p) | BmpLe16(p + 2) << 16;
}

// The widest BMP the toolkit's decoder read; it keeps a row's buffers small whatever the
// header claims.
const int MaxBmpWidth = 32767;

// The most palette entries a BMP may declare, as the toolkit's decoder allowed.
const unsigned MaxBmpPaletteEntries = 256;

enum class BmpCoding { Plain, Rle8, Rle4, BitFields };

// One channel of a pixel of 16 or 32 bits: (pixel & mask) >> shift, widened to 8 bits by
// shifting left by widen (16-bit pixels) or taken as it is (32-bit pixels).
struct BmpChannel {
    uint32_t mask = 0;
    int shift = 0;
    int widen = 0;
};

// What a BMP file's headers say: the picture's size and row order, how its pixels are
// coded, where its palette and pixel data start.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    unsigned bits = 0;  // 1, 4, 8, 16, 24 or 32
    BmpCoding coding = BmpCoding::Plain;
    BmpChannel channels[3];  // red, green, blue of 16- and 32-bit pixels
    bool alphaByte = false;  // 32-bit pixels without bit fields: the top byte is alpha
    size_t paletteAt = 0;
    unsigned paletteEntries = 0;  // those that lie before the pixel data
    unsigned paletteEntryBytes = 4;
    size_t dataAt = 0;
    size_t rowBytes = 0;  // a stored row of plain pixels, padded to four bytes
};

// Reads and vets the headers of BMP data: a header version the toolkit read (OS/2 12, 16
// and 64 bytes; 40, 52, 56, 108 and 124 bytes), a depth and coding that go together,
// contiguous bit-field masks of at most 8 bits, a palette and pixel data that start after
// the headers, a size within MaxPicturePixels and MaxBmpWidth, for plain pixels data
// enough for every row (the last row's padding may be missing); run-length data is vetted
// as its runs are walked (ReadBmpRuns). False for anything else.
bool ReadBmpLayout(const unsigned char* data, size_t size, BmpLayout& layout);

#endif
