/*
 * Decodes 8-bit run-length PCX data straight into a new RGB image. DecodePcx checks the header,
 * finds the palette of a one-plane picture at the end of the data, then has RunReader expand each
 * line of all planes and maps it to RGB. The image passed in is replaced only once every line has
 * been decoded.
 */
#include "picture/pcx_decoder.h"

#include "picture/picture_check.h"

#include <vector>

namespace {

const std::size_t HeaderBytes = 128;
const std::size_t PaletteBytes = 769;  // a marker byte, then 256 RGB triples
const unsigned char PaletteMarker = 0x0C;

unsigned Le16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}

// Expands the runs of the data, a line at a time; a run may go on into the next line.
class RunReader {
public:
    RunReader(const unsigned char* begin, const unsigned char* end) : at(begin), end(end) {}

    // A run of length zero gives nothing.
    bool Line(std::vector<unsigned char>& line)
    {
        for (unsigned char& out : line) {
            while (repeat == 0) {
                if (at == end)
                    return false;
                unsigned char v = *at++;
                // Both top bits set make a run byte whose low six bits count the repeats of the
                // next byte: 0xC5 0x20 gives five 0x20 bytes. A count of 0 gives nothing, and the
                // while loop reads the next byte.
                if ((v & 0xC0) == 0xC0) {
                    if (at == end)
                        return false;
                    repeat = v & 0x3F;
                    value = *at++;
                } else {
                    repeat = 1;
                    value = v;
                }
            }
            out = value;
            repeat--;
        }
        return true;
    }

private:
    const unsigned char* at;
    const unsigned char* end;
    unsigned repeat = 0;
    unsigned char value = 0;
};

}

bool DecodePcx(const unsigned char* data, std::size_t size, wxImage& image)
{
    // The header must be a PCX one with run-length coding and 8 bits per pixel.
    if (size < HeaderBytes || data[0] != 0x0A || data[2] != 1 || data[3] != 8)
        return false;
    const unsigned xMin = Le16(data + 4), yMin = Le16(data + 6), xMax = Le16(data + 8), yMax = Le16(data + 10);
    const unsigned planes = data[65], lineBytes = Le16(data + 66);
    if (xMax < xMin || yMax < yMin || (planes != 1 && planes != 3))
        return false;
    // The bounds are inclusive: xMin 0 and xMax 639 give 640 columns.
    const unsigned width = xMax - xMin + 1, height = yMax - yMin + 1;
    if (lineBytes < width || !PictureSizeAllowed(width, height))
        return false;
    const unsigned char* palette = nullptr;
    const unsigned char* end = data + size;
    if (planes == 1) {
        if (size < HeaderBytes + PaletteBytes || data[size - PaletteBytes] != PaletteMarker)
            return false;
        palette = data + size - PaletteBytes + 1;
        // The runs stop before the palette, so a run never reads palette bytes as pixel data.
        end = data + size - PaletteBytes;
    }
    wxImage decoded(static_cast<int>(width), static_cast<int>(height), false);
    if (!decoded.IsOk())
        return false;
    unsigned char* rgb = decoded.GetData();
    RunReader runs(data + HeaderBytes, end);
    // One line holds the planes one after another, each lineBytes long; the bytes past width are
    // padding and are not read.
    std::vector<unsigned char> line(static_cast<std::size_t>(lineBytes) * planes);
    for (unsigned y = 0; y < height; y++) {
        if (!runs.Line(line))
            return false;
        // Three planes give red at line[x], green at line[lineBytes + x] and blue at line[2 *
        // lineBytes + x]; an index of up to 255 keeps the palette read within its 768 bytes.
        for (unsigned x = 0; x < width; x++, rgb += 3) {
            for (unsigned c = 0; c < 3; c++)
                rgb[c] = palette ? palette[3 * line[x] + c] : line[c * lineBytes + x];
        }
    }
    image = decoded;
    return true;
}
