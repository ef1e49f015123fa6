/*
 * Turns BMP data into the picked picture. ReadBmpLayout vets the headers, the plan chooses which
 * rows and pixels to keep, and PickedRows collects the rows by picture row. Plain and bit-field
 * rows are read directly at the stored row of each picked row through RowConverter. Run-length
 * data is walked by ReadBmpRuns, which hands the wanted rows to PickedRunRows. Stored rows count
 * from the bottom unless the layout is top-down, and PictureRow maps between the two orders.
 */
#include "picture/bmp_decoder.h"

#include "picture/bmp_layout.h"
#include "picture/bmp_runs.h"
#include "picture/picked_rows.h"

#include <algorithm>
#include <vector>

namespace {

unsigned char ChannelOf(uint32_t pixel, const BmpChannel& c)
{
    // E.g. the default 16-bit red mask 0x7C00 has shift 10 and widen 3, so pixel 0x7FFF gives 31
    // << 3 = 248.
    return static_cast<unsigned char>(((pixel & c.mask) >> c.shift) << c.widen);
}

// Converts stored rows to RGB and alpha, one at a time, into buffers of its own.
class RowConverter {
public:
    RowConverter(const unsigned char* data, const BmpLayout& layout) : data(data), layout(layout)
    {
        const size_t width = static_cast<size_t>(layout.width);
        rgb.resize(3 * width);
        // Alpha starts opaque and is overwritten only for 32-bit pixels with an alpha byte.
        alpha.resize(width, 255);
        for (unsigned i = 0; i < layout.paletteEntries; i++) {
            const unsigned char* entry = data + layout.paletteAt + i * layout.paletteEntryBytes;
            // Palette entries are stored as blue, green, red. They are kept here as red, green,
            // blue, so a row copies three bytes per index.
            palette[3 * i] = entry[2];
            palette[3 * i + 1] = entry[1];
            palette[3 * i + 2] = entry[0];
        }
    }

    const unsigned char* Rgb() const { return rgb.data(); }
    const unsigned char* Alpha() const { return alpha.data(); }

    // A row of palette indices.
    void FromIndices(const unsigned char* indices)
    {
        for (int x = 0; x < layout.width; x++)
            std::copy(palette + 3 * indices[x], palette + 3 * indices[x] + 3, rgb.begin() + 3 * x);
    }

    // Stored row r of plain or bit-field pixels; true when some pixel has alpha above 0.
    bool FromStoredRow(int r)
    {
        const unsigned char* p = data + layout.dataAt + static_cast<size_t>(r) * layout.rowBytes;
        bool seen = false;
        for (int x = 0; x < layout.width; x++) {
            unsigned char* out = &rgb[3 * static_cast<size_t>(x)];
            if (layout.bits < 16) {
                // E.g. at 4 bits there are two pixels per byte, and x = 3 gives shift 0, the low
                // nibble of byte 1. At 1 bit, x = 0 gives shift 7, the top bit. The masked index
                // is below 1 << bits, at most 256, so it stays inside the palette.
                const unsigned perByte = 8 / layout.bits;
                const unsigned shift = 8 - layout.bits * (1 + x % perByte);
                const unsigned index = (p[x / perByte] >> shift) & ((1u << layout.bits) - 1);
                std::copy(palette + 3 * index, palette + 3 * index + 3, out);
            } else if (layout.bits == 24) {
                out[0] = p[3 * x + 2];
                out[1] = p[3 * x + 1];
                out[2] = p[3 * x];
            } else {
                const uint32_t pixel = layout.bits == 16 ? BmpLe16(p + 2 * x) : BmpLe32(p + 4 * x);
                for (int c = 0; c < 3; c++)
                    out[c] = ChannelOf(pixel, layout.channels[c]);
                if (layout.alphaByte) {
                    alpha[x] = static_cast<unsigned char>(pixel >> 24);
                    seen = seen || alpha[x] != 0;
                }
            }
        }
        return seen;
    }

private:
    const unsigned char* const data;
    const BmpLayout& layout;
    unsigned char palette[3 * MaxBmpPaletteEntries] = {};  // entries past the file's stay black
    std::vector<unsigned char> rgb, alpha;
};

int PictureRow(const BmpLayout& layout, int stored)
{
    // E.g. for a bottom-up picture of height 10, stored row 2 is picture row 7.
    return layout.topDown ? stored : layout.height - 1 - stored;
}

// Whether any 32-bit pixel of the stored rows has alpha above 0.
bool AnyAlpha(const unsigned char* data, const BmpLayout& layout)
{
    // Reads the top byte of every 32-bit pixel in all stored rows, not only the picked ones, so
    // alpha in a row that was not picked still counts.
    for (int r = 0; r < layout.height; r++) {
        const unsigned char* p = data + layout.dataAt + static_cast<size_t>(r) * layout.rowBytes;
        for (int x = 0; x < layout.width; x++)
            if (p[4 * x + 3] != 0)
                return true;
    }
    return false;
}

// Run-length rows go to the picked picture as they are done.
class PickedRunRows : public BmpRowSink {
public:
    PickedRunRows(const BmpLayout& layout, const PixelPick& pick, RowConverter& converter, PickedRows& rows)
        : layout(layout), pick(pick), converter(converter), rows(rows) {}

    int NextWantedRow(int r) override
    {
        // Bottom-up, the next stored row is the picture row above.
        if (layout.topDown) {
            // Assumes pick.rows is sorted ascending. Top-down stored rows equal picture rows, so
            // the first picked row from r on is the one wanted.
            const auto next = std::lower_bound(pick.rows.begin(), pick.rows.end(), r);
            return next == pick.rows.end() ? layout.height : *next;
        }
        // E.g. height 10, picked rows 2 and 5, r = 3: that is picture row 6, upper_bound points
        // past 5, so 5 is chosen and its stored row 4 returned. When no picked row lies at or
        // above, height is returned.
        const auto above = std::upper_bound(pick.rows.begin(), pick.rows.end(), PictureRow(layout, r));
        return above == pick.rows.begin() ? layout.height : PictureRow(layout, *(above - 1));
    }

    void RowDone(int r, const unsigned char* indices) override
    {
        converter.FromIndices(indices);
        // Palette rows carry no alpha.
        rows.Put(PictureRow(layout, r), converter.Rgb(), nullptr);
    }

private:
    const BmpLayout& layout;
    const PixelPick& pick;
    RowConverter& converter;
    PickedRows& rows;
};

}

bool DecodeBmp(const unsigned char* data, std::size_t size, const PixelPickPlan& plan, wxImage& picture)
{
    BmpLayout layout;
    if (!ReadBmpLayout(data, size, layout))
        return false;
    const wxSize full(layout.width, layout.height);
    PixelPick pick;
    PickedRows rows;
    if (!plan(full, pick) || !rows.Begin(full, pick, layout.alphaByte))
        return false;
    RowConverter converter(data, layout);
    bool alphaSeen = false;
    // Run-length codings come only with 4- or 8-bit palettes, where alphaByte is false, so alpha
    // is never cleared on this path.
    if (layout.coding == BmpCoding::Rle8 || layout.coding == BmpCoding::Rle4) {
        PickedRunRows sink(layout, pick, converter, rows);
        if (!ReadBmpRuns(data, size, layout, &sink))
            return false;
    } else {
        for (size_t i = 0; i < pick.rows.size(); i++) {
            // A row picked twice in a row is read and put only once.
            if (i > 0 && pick.rows[i] == pick.rows[i - 1])
                continue;
            const int y = pick.rows[i];
            alphaSeen = converter.FromStoredRow(PictureRow(layout, y)) || alphaSeen;
            rows.Put(y, converter.Rgb(), converter.Alpha());
        }
    }
    wxImage decoded = rows.Finish();
    if (!decoded.IsOk())
        return false;
    // A 32-bit picture whose alpha is 0 everywhere means no alpha at all.
    if (layout.alphaByte && !alphaSeen && !AnyAlpha(data, layout))
        decoded.ClearAlpha();
    // Assigned only at the end, so every failure above leaves the caller's picture unchanged.
    picture = decoded;
    return true;
}
