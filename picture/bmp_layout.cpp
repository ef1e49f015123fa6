/*
 * Reads a BMP's file and info headers into a BmpLayout and refuses any that could not be read
 * within the data. Width, height and depth come first. Next come the coding and declared colour
 * count from headers of at least 40 bytes, then any bit-field masks, the pixel offset, the
 * palette's extent and the row size. Default channels are set before masks from the file can
 * replace them.
 */
#include "picture/bmp_layout.h"

#include "picture/picture_check.h"

#include <algorithm>
#include <cstdlib>

namespace {

const size_t FileHeaderBytes = 14;
const size_t InfoHeaderBytes = 40;  // the header after which bit-field masks follow
const size_t MaskBytes = 12;        // red, green and blue masks

bool IsKnownHeaderSize(uint32_t size)
{
    for (uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (size == known)
            return true;
    return false;
}

bool IsKnownDepth(unsigned bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A mask of contiguous bits inside a pixel of the given depth, at most 8 of them; an empty
// mask gives a channel that is always 0.
bool ReadChannel(uint32_t mask, unsigned bits, BmpChannel& channel)
{
    channel = BmpChannel();
    channel.mask = mask;
    if (mask == 0)
        return true;
    // A 16-bit pixel has no bits above 0xFFFF to mask.
    if (bits == 16 && mask > 0xFFFF)
        return false;
    // The mask is nonzero here, so this loop stops at its lowest set bit.
    while (((mask >> channel.shift) & 1) == 0)
        channel.shift++;
    const uint32_t field = mask >> channel.shift;
    // field & (field + 1) is 0 only when field is all ones. So 0x07E0 gives field 0x3F and width
    // 6, widened by 2, while 0x0500 gives field 5 and is refused. A field of more than 8 bits is
    // refused as well.
    if ((field & (field + 1)) != 0 || field > 0xFF)
        return false;
    int width = 0;
    while (field >> width)
        width++;
    channel.widen = bits == 16 ? 8 - width : 0;
    return true;
}

void SetDefaultChannels(BmpLayout& layout)
{
    if (layout.bits == 16) {
        // These masks always pass ReadChannel, so the results go unchecked. The 16-bit defaults
        // give 5 bits per channel, widened by 3.
        ReadChannel(0x7C00, 16, layout.channels[0]);
        ReadChannel(0x03E0, 16, layout.channels[1]);
        ReadChannel(0x001F, 16, layout.channels[2]);
    } else if (layout.bits == 32) {
        ReadChannel(0xFF0000, 32, layout.channels[0]);
        ReadChannel(0x00FF00, 32, layout.channels[1]);
        ReadChannel(0x0000FF, 32, layout.channels[2]);
        layout.alphaByte = true;
    }
}

bool ReadCoding(uint32_t compression, uint32_t headerSize, BmpLayout& layout)
{
    const bool os2 = headerSize == 64;  // OS/2 uses 3 and 4 for codings of its own
    switch (compression) {
    case 0: layout.coding = BmpCoding::Plain; return true;
    // Each run-length coding goes only with its own depth, and bit fields only with 16 or 32 bits.
    case 1: layout.coding = BmpCoding::Rle8; return layout.bits == 8;
    case 2: layout.coding = BmpCoding::Rle4; return layout.bits == 4;
    case 3: layout.coding = BmpCoding::BitFields; return !os2 && (layout.bits == 16 || layout.bits == 32);
    default: return false;
    }
}

}

bool ReadBmpLayout(const unsigned char* data, size_t size, BmpLayout& layout)
{
    layout = BmpLayout();
    // At least four bytes past the file header are needed to read the header size.
    if (size < FileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t headerSize = BmpLe32(data + FileHeaderBytes);
    if (!IsKnownHeaderSize(headerSize) || size - FileHeaderBytes < headerSize)
        return false;
    const unsigned char* header = data + FileHeaderBytes;
    long long height = 0;
    // The 12-byte header stores width and height as unsigned 16-bit values, so its pictures are
    // never top-down.
    if (headerSize == 12) {
        layout.width = static_cast<int>(BmpLe16(header + 4));
        height = BmpLe16(header + 6);
        layout.bits = BmpLe16(header + 10);
        layout.paletteEntryBytes = 3;
    } else {
        layout.width = static_cast<int32_t>(BmpLe32(header + 4));
        // The height is read as a signed 32-bit value into a long long, so abs of the most
        // negative height does not overflow.
        height = static_cast<int32_t>(BmpLe32(header + 8));
        layout.bits = BmpLe16(header + 14);
    }
    layout.topDown = height < 0;
    height = std::abs(height);
    if (layout.width <= 0 || layout.width > MaxBmpWidth || !PictureSizeAllowed(layout.width, height) ||
        !IsKnownDepth(layout.bits))
        return false;
    layout.height = static_cast<int>(height);
    SetDefaultChannels(layout);
    uint32_t declaredColours = 0;
    if (headerSize >= InfoHeaderBytes) {
        if (!ReadCoding(BmpLe32(header + 16), headerSize, layout))
            return false;
        declaredColours = BmpLe32(header + 32);
    }
    layout.paletteAt = FileHeaderBytes + headerSize;
    if (layout.coding == BmpCoding::BitFields) {
        // After a 40-byte header the masks follow it and push the palette 12 bytes on. Larger
        // headers hold the masks at offset 40 inside themselves.
        const size_t masksAt = headerSize == InfoHeaderBytes ? layout.paletteAt : FileHeaderBytes + InfoHeaderBytes;
        if (headerSize == InfoHeaderBytes)
            layout.paletteAt += MaskBytes;
        if (size < masksAt + MaskBytes)
            return false;
        // With bit fields the top byte is not taken as alpha.
        layout.alphaByte = false;
        for (int c = 0; c < 3; c++)
            if (!ReadChannel(BmpLe32(data + masksAt + 4 * c), layout.bits, layout.channels[c]))
                return false;
    }
    layout.dataAt = BmpLe32(data + 10);
    // Checking dataAt against size keeps the later size - dataAt from wrapping.
    if (layout.dataAt < layout.paletteAt || layout.dataAt > size)
        return false;
    if (layout.bits < 16) {
        // E.g. an 8-bit file declaring 0 colours uses 256. With the palette at 54 and the data at
        // 1078, there is room for 256 four-byte entries, and a smaller room cuts the entry count.
        const uint32_t colours = declaredColours != 0 ? declaredColours : 1u << layout.bits;
        if (colours > MaxBmpPaletteEntries)
            return false;
        const size_t room = (layout.dataAt - layout.paletteAt) / layout.paletteEntryBytes;
        layout.paletteEntries = static_cast<unsigned>(std::min<size_t>(colours, room));
    }
    const size_t usedRowBytes = (static_cast<size_t>(layout.width) * layout.bits + 7) / 8;
    // E.g. width 5 at 24 bits uses 15 bytes, stored as 16; width 3 at 1 bit uses 1 byte, stored as
    // 4.
    layout.rowBytes = (usedRowBytes + 3) / 4 * 4;
    // Runs are vetted as they are walked.
    if (layout.coding == BmpCoding::Rle8 || layout.coding == BmpCoding::Rle4)
        return true;
    // Every row but the last must be present with its padding; the last row needs only its used
    // bytes.
    const size_t needed = layout.rowBytes * (layout.height - 1) + usedRowBytes;
    return size - layout.dataAt >= needed;
}
