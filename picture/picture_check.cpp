#include "picture/picture_check.h"

#include "picture/bmp_layout.h"
#include "picture/bmp_runs.h"
#include "picture/pnm_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Bounds-checked reads of little- and big-endian fields; a read past the end sets bad.
class Bytes {
public:
    Bytes(const unsigned char* d, size_t n) : data(d), size(n), bad(false) {}

    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    unsigned U8(size_t at) { return Has(at, 1) ? data[at] : Fail(); }
    unsigned LE16(size_t at) { return Has(at, 2) ? data[at] | data[at + 1] << 8 : Fail(); }
    unsigned BE16(size_t at) { return Has(at, 2) ? data[at] << 8 | data[at + 1] : Fail(); }
    uint32_t LE32(size_t at) { return Has(at, 4) ? LE16(at) | uint32_t(LE16(at + 2)) << 16 : Fail(); }
    uint32_t BE32(size_t at) { return Has(at, 4) ? uint32_t(BE16(at)) << 16 | BE16(at + 2) : Fail(); }

    const unsigned char* data;
    size_t size;
    bool bad;

private:
    unsigned Fail()
    {
        bad = true;
        return 0;
    }
};

// Signature, then the IHDR chunk's length and type, then width and height. Every chunk
// must lie inside the data up to the IEND chunk (the decoder otherwise works its way through
// a chunk of any claimed length, slowly), and the compressed data must be enough for the
// rows: deflate packs at most 1032 bytes into one.
bool CheckPng(Bytes b)
{
    const unsigned long long width = b.BE32(16), height = b.BE32(20);
    const unsigned depth = b.U8(24), colourType = b.U8(25);
    const unsigned channels[] = {1, 0, 3, 1, 2, 0, 4};
    if (!PictureSizeAllowed(width, height) || b.bad || colourType > 6 || channels[colourType] == 0)
        return false;
    const unsigned long long rows = height * (1 + (width * channels[colourType] * depth + 7) / 8);
    unsigned long long compressed = 0;
    for (size_t at = 8;;) {
        uint32_t length = b.BE32(at);
        if (b.bad || !b.Has(at + 8, length) || !b.Has(at + 8 + length, 4))
            return false;
        if (std::memcmp(b.data + at + 4, "IDAT", 4) == 0)
            compressed += length;
        if (std::memcmp(b.data + at + 4, "IEND", 4) == 0)
            return rows <= 1032 * (compressed + 1);
        at += 12 + size_t(length);
    }
}

bool IsJpegFrameMarker(unsigned m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the segments to the frame header and the first scan; the scan data must be
// followed by an end-of-image marker (the decoder fills a cut-off scan with grey), with at
// most MaxJpegScans scans before it. Coded data never holds a marker's two bytes, so each
// pair that starts a scan does.
bool CheckJpeg(Bytes b)
{
    bool sizeSeen = false;
    size_t at = 2;
    for (;;) {
        if (b.U8(at) != 0xFF)
            return false;
        while (b.U8(at + 1) == 0xFF)
            at++;
        unsigned marker = b.U8(at + 1);
        if (b.bad || marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        unsigned length = b.BE16(at + 2);
        if (b.bad || length < 2)
            return false;
        if (IsJpegFrameMarker(marker)) {
            if (!PictureSizeAllowed(b.BE16(at + 7), b.BE16(at + 5)) || b.bad)
                return false;
            sizeSeen = true;
        }
        at += 2 + length;
        if (marker == 0xDA)
            break;
    }
    if (!sizeSeen)
        return false;
    int scans = 1;
    for (size_t i = at; i + 1 < b.size; i++) {
        if (b.data[i] != 0xFF)
            continue;
        if (b.data[i + 1] == 0xD9)
            return true;
        if (b.data[i + 1] == 0xDA && ++scans > MaxJpegScans)
            return false;
    }
    return false;
}

// Skips a chain of data sub-blocks, adding up their bytes; false when it runs past the end.
bool SkipGifSubBlocks(Bytes& b, size_t& at, unsigned long long& bytes)
{
    for (;;) {
        unsigned length = b.U8(at);
        if (b.bad)
            return false;
        at += 1 + length;
        bytes += length;
        if (length == 0)
            return true;
    }
}

// The most pixels that LZW data of the given size can give: each code takes at least the
// starting width of codeSize + 1 bits, and the k-th code of a table stands for at most
// k + 1 pixels, never more than 4096.
unsigned long long MostGifPixels(unsigned long long bytes, unsigned codeSize)
{
    const unsigned long long longest = 4096;
    unsigned long long codes = bytes * 8 / (codeSize + 1);
    unsigned long long growing = codes < longest ? codes : longest;
    return growing * (growing + 3) / 2 + (codes - growing) * longest;
}

size_t GifColourTableBytes(unsigned flags)
{
    return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
}

// The whole block structure up to the trailer, every frame within the size limit and with
// data enough for its pixels (the frame is allocated before its data is read).
bool CheckGif(Bytes b)
{
    if (!PictureSizeAllowed(b.LE16(6), b.LE16(8)))
        return false;
    size_t at = 13 + GifColourTableBytes(b.U8(10));
    for (;;) {
        unsigned block = b.U8(at);
        if (b.bad)
            return false;
        if (block == 0x3B)
            return true;
        unsigned long long pixels = 0, bytes = 0;
        unsigned codeSize = 0;
        if (block == 0x21) {
            at += 2;
        } else if (block == 0x2C) {
            pixels = 1ULL * b.LE16(at + 5) * b.LE16(at + 7);
            if (!PictureSizeAllowed(b.LE16(at + 5), b.LE16(at + 7)))
                return false;
            at += 10 + GifColourTableBytes(b.U8(at + 9));  // descriptor, table
            codeSize = b.U8(at++);
            if (codeSize < 1 || codeSize > 8)
                return false;
        } else {
            return false;
        }
        if (!SkipGifSubBlocks(b, at, bytes) || pixels > MostGifPixels(bytes, codeSize))
            return false;
    }
}

// The headers as the decoder reads them; plain rows must all be there, runs must fill the
// picture as the decoder would take them.
bool CheckBmp(Bytes b)
{
    BmpLayout layout;
    if (!ReadBmpLayout(b.data, b.size, layout))
        return false;
    return (layout.coding != BmpCoding::Rle8 && layout.coding != BmpCoding::Rle4) ||
           ReadBmpRuns(b.data, b.size, layout, nullptr);
}

// The most bytes one byte of TIFF strip or tile data gives, by compression: none; PackBits
// (two bytes give at most 128); LZW (a code of at least 9 bits gives at most 4096 bytes);
// deflate (at most 1032); JPEG (a block of 8 x 8 samples takes at least two bits). Zero for
// the compressions without a small bound.
unsigned long long TiffExpansion(unsigned compression)
{
    switch (compression) {
    case 1: return 1;
    case 32773: return 64;
    case 5: return 4096 * 8 / 9 + 1;
    case 8:
    case 32946: return 1032;
    case 7: return 64 * 8 / 2;
    default: return 0;
    }
}

// One entry of a TIFF directory, with its values inline or at an offset.
struct TiffEntry {
    unsigned type = 0;
    unsigned long long count = 0;
    size_t values = 0;  // where the values are
};

// The first directory's size, layout and strips or tiles: every piece of data must lie in
// the file, and the pieces together must be able to give the bytes the declared size needs
// (libtiff allocates for the declared size before it reads the data). Of a tag given twice
// the first counts, as in libtiff; the tags read here must be SHORT or LONG.
bool CheckTiff(Bytes b)
{
    const bool little = b.U8(0) == 'I';
    auto u16 = [&](size_t at) { return little ? b.LE16(at) : b.BE16(at); };
    auto u32 = [&](size_t at) { return little ? b.LE32(at) : b.BE32(at); };
    const size_t directory = u32(4);
    const unsigned entries = u16(directory);
    // width, height, bits, compression, samples, planes, strip or tile offsets and counts
    const unsigned wanted[8][2] = {{256, 256}, {257, 257}, {258, 258}, {259, 259},
                                   {277, 277}, {284, 284}, {273, 324}, {279, 325}};
    TiffEntry tags[8];
    bool seen[8] = {};
    for (unsigned i = 0; i < entries && !b.bad; i++) {
        const size_t at = directory + 2 + 12 * size_t(i);
        const unsigned tag = u16(at);
        int k = 0;
        while (k < 8 && tag != wanted[k][0] && tag != wanted[k][1])
            k++;
        if (k == 8 || seen[k])
            continue;
        seen[k] = true;
        TiffEntry& entry = tags[k];
        entry.type = u16(at + 2);
        entry.count = u32(at + 4);
        const unsigned width = entry.type == 3 ? 2 : entry.type == 4 ? 4 : 0;
        if (width == 0)
            return false;
        entry.values = entry.count * width <= 4 ? at + 8 : u32(at + 8);
        if (!b.Has(entry.values, entry.count * width))
            return false;
    }
    const TiffEntry& offsets = tags[6];
    const TiffEntry& counts = tags[7];
    auto value = [&](const TiffEntry& entry, unsigned long long k, unsigned long long absent) {
        if (entry.count <= k)
            return absent;
        const size_t at = entry.values + size_t(k) * (entry.type == 3 ? 2 : 4);
        return static_cast<unsigned long long>(entry.type == 3 ? u16(at) : u32(at));
    };
    const unsigned long long width = value(tags[0], 0, 0), height = value(tags[1], 0, 0);
    const unsigned long long bits = value(tags[2], 0, 1), samples = value(tags[4], 0, 1);
    if (b.bad || !PictureSizeAllowed(width, height) || bits == 0 || bits > 64 || samples == 0 || samples > 64 ||
        offsets.count == 0)
        return false;
    // libtiff works out the counts it is not given where there is one strip or tile, or one
    // a plane of separate planes.
    const bool countsWorkedOut = counts.count == 0 && offsets.count == (value(tags[5], 0, 1) == 2 ? samples : 1);
    if (counts.count != offsets.count && !countsWorkedOut)
        return false;
    unsigned long long data = 0;
    for (unsigned long long k = 0; k < offsets.count; k++) {
        // Without the counts a piece reaches at most to the end of the file.
        const unsigned long long offset = value(offsets, k, 0);
        const unsigned long long count = countsWorkedOut ? b.size - std::min<unsigned long long>(offset, b.size)
                                                         : value(counts, k, 0);
        if (offset > b.size || count > b.size - offset)
            return false;
        data += count;
    }
    const unsigned long long expansion = TiffExpansion(static_cast<unsigned>(value(tags[3], 0, 1)));
    const unsigned long long needed = width * samples * bits / 8 * height;
    return !b.bad && (expansion == 0 || data * expansion >= needed);
}

// Run-length data must hold every byte of every plane of every row.
bool CheckPcx(Bytes b)
{
    unsigned xMin = b.LE16(4), yMin = b.LE16(6), xMax = b.LE16(8), yMax = b.LE16(10);
    unsigned planes = b.U8(65), lineBytes = b.LE16(66);
    if (b.bad || xMax < xMin || yMax < yMin || !PictureSizeAllowed(xMax - xMin + 1ULL, yMax - yMin + 1ULL))
        return false;
    unsigned long long needed = 1ULL * lineBytes * planes * (yMax - yMin + 1);
    unsigned long long decoded = 0;
    size_t at = 128;
    while (decoded < needed) {
        unsigned v = b.U8(at);
        if (b.bad)
            return false;
        if ((v & 0xC0) == 0xC0) {
            decoded += v & 0x3F;
            at += 2;
        } else {
            decoded++;
            at++;
        }
        if (at > b.size)
            return false;
    }
    return true;
}

// Text samples of portable any-map data from the reader's position on.
unsigned long long CountTextSamples(PnmText& text)
{
    unsigned long long count = 0, ignored = 0;
    while (text.Number(ignored))
        count++;
    return count;
}

bool CheckPnm(Bytes b)
{
    unsigned kind = b.U8(1);
    // Bitmaps (P1, P4) are not decoded.
    if (b.U8(0) != 'P' || kind < '2' || kind > '6' || kind == '4')
        return false;
    PnmText text(b.data, b.size, 2);
    unsigned long long width = 0, height = 0, maximum = 0;
    if (!text.Number(width) || !text.Number(height) || !PictureSizeAllowed(width, height) ||
        !text.Number(maximum) || maximum == 0 || maximum > PnmMaxSample)
        return false;
    unsigned long long channels = (kind == '3' || kind == '6') ? 3 : 1;
    if (kind <= '3')
        return CountTextSamples(text) >= width * height * channels;
    size_t data = text.at + 1;  // one white-space byte ends the header
    unsigned long long needed = width * height * channels * (maximum > 255 ? 2 : 1);
    return b.Has(data, 0) && needed <= b.size - data;
}

}

bool PictureSizeAllowed(unsigned long long width, unsigned long long height)
{
    return width > 0 && height > 0 && width <= MaxPicturePixels && height <= MaxPicturePixels / width;
}

bool IsPictureDataSound(const unsigned char* data, size_t size, wxBitmapType type)
{
    Bytes bytes(data, size);
    switch (type) {
    case wxBITMAP_TYPE_PNG: return CheckPng(bytes);
    case wxBITMAP_TYPE_JPEG: return CheckJpeg(bytes);
    case wxBITMAP_TYPE_GIF: return CheckGif(bytes);
    case wxBITMAP_TYPE_BMP: return CheckBmp(bytes);
    case wxBITMAP_TYPE_TIFF: return CheckTiff(bytes);
    case wxBITMAP_TYPE_PCX: return CheckPcx(bytes);
    case wxBITMAP_TYPE_PNM: return CheckPnm(bytes);
    default: return false;
    }
}
