// BMP files made to order for the tests: any header version, depth, compression, palette
// and bit masks, with the pixel data given as the bytes the file holds.
#ifndef PIROLDA_TESTS_UNIT_BMP_TEST_FILES_H
#define PIROLDA_TESTS_UNIT_BMP_TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace bmp {

typedef std::vector<unsigned char> Bytes;

struct Layout {
    unsigned headerSize = 40;  // 12, 16, 40, 52, 56, 64, 108 or 124
    int width = 0;
    int height = 0;            // negative for rows stored top-down
    unsigned bits = 24;
    unsigned compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    unsigned paletteEntries = 0;
    bool paletteDeclared = true;  // the colours-used field gives paletteEntries, else 0
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool masksAfterHeader = false;     // three masks after a 40-byte header
    int dataOffset = -1;               // -1: right after the header, masks and palette
};

inline void PutLE(Bytes& out, size_t at, uint32_t value, int bytes)
{
    if (out.size() < at + bytes)
        out.resize(at + bytes);
    for (int i = 0; i < bytes; i++)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Palette entry i: a colour of its own for every index.
inline void PaletteColour(unsigned i, unsigned char rgb[3])
{
    rgb[0] = static_cast<unsigned char>(i * 37 + 11);
    rgb[1] = static_cast<unsigned char>(i * 91 + 5);
    rgb[2] = static_cast<unsigned char>(255 - i * 13);
}

inline Bytes File(const Layout& l, const Bytes& pixels)
{
    Bytes out(14);
    out[0] = 'B';
    out[1] = 'M';
    PutLE(out, 14, l.headerSize, 4);
    if (l.headerSize == 12) {
        PutLE(out, 18, static_cast<uint16_t>(l.width), 2);
        PutLE(out, 20, static_cast<uint16_t>(l.height), 2);
        PutLE(out, 22, 1, 2);
        PutLE(out, 24, l.bits, 2);
    } else {
        PutLE(out, 18, static_cast<uint32_t>(l.width), 4);
        PutLE(out, 22, static_cast<uint32_t>(l.height), 4);
        PutLE(out, 26, 1, 2);
        PutLE(out, 28, l.bits, 2);
        out.resize(14 + l.headerSize, 0);
        if (l.headerSize >= 20)
            PutLE(out, 30, l.compression, 4);
        if (l.headerSize >= 36)
            PutLE(out, 46, l.paletteDeclared ? l.paletteEntries : 0, 4);
        if (l.headerSize >= 52 && !l.masksAfterHeader)
            for (int i = 0; i < (l.headerSize >= 56 ? 4 : 3); i++)
                PutLE(out, 54 + 4 * i, l.masks[i], 4);
    }
    out.resize(14 + l.headerSize, 0);
    if (l.masksAfterHeader)
        for (int i = 0; i < 3; i++)
            PutLE(out, out.size(), l.masks[i], 4);
    const unsigned entryBytes = l.headerSize == 12 ? 3 : 4;
    for (unsigned i = 0; i < l.paletteEntries; i++) {
        unsigned char rgb[3];
        PaletteColour(i, rgb);
        out.push_back(rgb[2]);
        out.push_back(rgb[1]);
        out.push_back(rgb[0]);
        if (entryBytes == 4)
            out.push_back(0);
    }
    const size_t offset = l.dataOffset >= 0 ? static_cast<size_t>(l.dataOffset) : out.size();
    out.resize(offset, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    PutLE(out, 2, static_cast<uint32_t>(out.size()), 4);
    PutLE(out, 10, static_cast<uint32_t>(offset), 4);
    return out;
}

// Bytes of a pattern in which neighbouring bytes differ: row r, byte i.
inline Bytes Pattern(size_t rowBytes, int rows, unsigned seed)
{
    Bytes out;
    for (int r = 0; r < rows; r++)
        for (size_t i = 0; i < rowBytes; i++)
            out.push_back(static_cast<unsigned char>((i * 29 + r * 71 + seed * 13) ^ (i >> 3)));
    return out;
}

// Rows of uncompressed data of the given depth, each padded to four bytes.
inline size_t RowBytes(int width, unsigned bits)
{
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

}

#endif
