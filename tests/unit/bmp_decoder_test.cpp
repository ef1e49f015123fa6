// The BMP reader gives the toolkit decoder's pixels, picked, for every header version,
// depth, palette and coding, and refuses damaged data as the header check does.
#include "picture/bmp_decoder.h"
#include "picture/bmp_layout.h"
#include "picture/picture_check.h"
#include "tests/unit/bmp_test_files.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>
#include <string>

using namespace bmp;

namespace {

// Reference decoding by the toolkit's BMP reader, an invalid image when the reader refuses the
// data; the static sets up the image handlers once per process, and wxLogNull keeps the reader's
// complaints about damaged data quiet.
wxImage Toolkit(const Bytes& file)
{
    static const bool handlers = (wxInitialize(), wxInitAllImageHandlers(), true);
    EXPECT_TRUE(handlers);
    wxLogNull quiet;
    wxMemoryInputStream stream(file.data(), file.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_BMP))
        return wxImage();
    return image;
}

// Applies a pick to a full image: output pixel (x, y) is the full image's pixel at column
// columns[x] and row rows[y], alpha included when present; for columns {0, 0, 5} the first two
// output columns both repeat column 0.
wxImage Picked(const wxImage& full, const PixelPick& pick)
{
    wxImage out(static_cast<int>(pick.columns.size()), static_cast<int>(pick.rows.size()), false);
    if (full.HasAlpha())
        out.SetAlpha();
    for (size_t y = 0; y < pick.rows.size(); y++)
        for (size_t x = 0; x < pick.columns.size(); x++) {
            const int fx = pick.columns[x], fy = pick.rows[y];
            out.SetRGB(x, y, full.GetRed(fx, fy), full.GetGreen(fx, fy), full.GetBlue(fx, fy));
            if (full.HasAlpha())
                out.SetAlpha(x, y, full.GetAlpha(fx, fy));
        }
    return out;
}

// Runs our decoder with a plan that ignores the full size it is shown and asks for exactly
// `wanted`, so its result can be compared with Picked applied to the toolkit's image.
bool Ours(const Bytes& file, const PixelPick& wanted, wxImage& image)
{
    return DecodeBmp(file.data(), file.size(), [&](const wxSize&, PixelPick& pick) {
        pick = wanted;
        return true;
    }, image);
}

bool Checked(const Bytes& file)
{
    return IsPictureDataSound(file.data(), file.size(), wxBITMAP_TYPE_BMP);
}

::testing::AssertionResult SamePixels(const wxImage& a, const wxImage& b)
{
    // Invalid images count as different, so a failed decode never passes; the failure names the
    // first differing pixel as column,row.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return ::testing::AssertionFailure() << "sizes differ";
    if (a.HasAlpha() != b.HasAlpha())
        return ::testing::AssertionFailure() << "alpha " << a.HasAlpha() << " against " << b.HasAlpha();
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    for (size_t i = 0; i < pixels; i++)
        if (std::memcmp(a.GetData() + 3 * i, b.GetData() + 3 * i, 3) != 0 ||
            (a.HasAlpha() && a.GetAlpha()[i] != b.GetAlpha()[i]))
            return ::testing::AssertionFailure() << "pixel " << i % a.GetWidth() << "," << i / a.GetWidth();
    return ::testing::AssertionSuccess();
}

// Palette indices of a picture's stored rows, each below `colours`.
std::vector<Bytes> IndexRows(int width, int rows, unsigned colours)
{
    // In each group of three columns the middle one is one higher, and each group is seven above
    // the previous one; with colours 2, row 0 starts 0, 1, 0, 1, 0, 1.
    std::vector<Bytes> out(rows, Bytes(width));
    for (int r = 0; r < rows; r++)
        for (int x = 0; x < width; x++)
            out[r][x] = static_cast<unsigned char>(((x / 3) * 7 + r * 5 + (x % 3 == 1)) % colours);
    return out;
}

// Packs the indices most significant bits first into zeroed rows of RowBytes bytes each, so
// padding and unused low bits stay zero; at 4 bits, x = 0 goes to the high nibble of byte 0 (shift
// 4) and x = 1 to its low nibble (shift 0).
Bytes Packed(const std::vector<Bytes>& rows, unsigned bits)
{
    Bytes out;
    for (const Bytes& row : rows) {
        Bytes packed(RowBytes(static_cast<int>(row.size()), bits), 0);
        for (size_t x = 0; x < row.size(); x++)
            packed[x * bits / 8] |= row[x] << (8 - bits - (x * bits) % 8);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// Run-length data for the rows: runs of equal indices as coded runs, the rest as absolute
// runs (or single-pixel runs when shorter than three), an end of line after each row that
// asks for one and an end of bitmap when asked.
Bytes Runs(const std::vector<Bytes>& rows, bool fourBits, bool endOfLines, bool endOfBitmap)
{
    Bytes out;
    for (const Bytes& row : rows) {
        const size_t width = row.size();
        for (size_t x = 0; x < width;) {
            size_t same = 1;
            // A coded run holds at most 255 pixels, the largest count byte.
            while (x + same < width && row[x + same] == row[x] && same < 255)
                same++;
            if (same >= 2) {
                out.push_back(static_cast<unsigned char>(same));
                // In 4-bit data both nibbles of the run's byte hold the index (3 * 17 = 0x33), so
                // the run repeats a single index.
                out.push_back(static_cast<unsigned char>(fourBits ? row[x] * 17 : row[x]));
                x += same;
                continue;
            }
            size_t literal = 1;
            // The absolute run grows while the next two pixels differ, stopping before a pair that
            // could start a coded run.
            while (x + literal < width && literal < 254 &&
                   (x + literal + 1 >= width || row[x + literal] != row[x + literal + 1]))
                literal++;
            // After a 0 escape, the counts 0, 1 and 2 mean end of line, end of bitmap and delta,
            // so runs shorter than three are written as one-pixel coded runs.
            if (literal < 3) {
                out.push_back(1);
                out.push_back(static_cast<unsigned char>(fourBits ? row[x] << 4 : row[x]));
                x++;
                continue;
            }
            out.push_back(0);
            out.push_back(static_cast<unsigned char>(literal));
            Bytes run;
            for (size_t i = 0; i < literal; i++) {
                if (!fourBits)
                    run.push_back(row[x + i]);
                else if (i % 2 == 0)
                    run.push_back(static_cast<unsigned char>(row[x + i] << 4));
                else
                    run.back() |= row[x + i];
            }
            // Absolute run data is padded to an even number of bytes.
            if (run.size() % 2)
                run.push_back(0);
            out.insert(out.end(), run.begin(), run.end());
            x += literal;
        }
        if (endOfLines)
            out.insert(out.end(), {0, 0});
    }
    if (endOfBitmap)
        out.insert(out.end(), {0, 1});
    return out;
}

// Only the header size, dimensions and depth are set; below 16 bits the palette holds all 2^bits
// entries, for example 16 at 4 bits.
Layout Plain(unsigned headerSize, int width, int height, unsigned bits)
{
    Layout l;
    l.headerSize = headerSize;
    l.width = width;
    l.height = height;
    l.bits = bits;
    if (bits < 16)
        l.paletteEntries = 1u << bits;
    return l;
}

struct Case {
    std::string name;
    Bytes file;
    Bytes oracle;  // what the toolkit reads the same pixels from, when it misreads `file`
};

// Picks of the whole picture, a reduction and an enlargement that repeats rows and columns.
std::vector<PixelPick> PicksOf(const wxSize& full)
{
    return {NearestPick(full, full.GetWidth(), full.GetHeight()), NearestPick(full, 3, 2),
            NearestPick(full, full.GetWidth() * 2 + 1, full.GetHeight() * 3)};
}

// For each case the header check must accept `file`, and for each of the three picks our decoded
// pixels must equal the picked toolkit reading of the oracle, or of `file` when there is no
// oracle.
void ExpectToolkitPixels(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage toolkit = Toolkit(c.oracle.empty() ? c.file : c.oracle);
        ASSERT_TRUE(toolkit.IsOk());
        EXPECT_TRUE(Checked(c.file));
        for (const PixelPick& pick : PicksOf(toolkit.GetSize())) {
            wxImage ours;
            ASSERT_TRUE(Ours(c.file, pick, ours));
            EXPECT_TRUE(SamePixels(ours, Picked(toolkit, pick)));
        }
    }
}

// At 24 bits, 13 pixels fill 39 bytes of a 40-byte row.
const int W = 13, H = 6;  // odd widths leave part-filled bytes and padded rows

}

TEST(BmpDecoder, PlainPixelsOfEveryHeaderAndDepthAreTheToolkits)
{
    std::vector<Case> cases;
    // Six header sizes, six depths, bottom-up and top-down give 66 cases once the 12-byte header's
    // top-down ones are dropped.
    for (unsigned header : {12u, 40u, 56u, 64u, 108u, 124u}) {
        for (unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
            for (int height : {H, -H}) {
                if (header == 12 && height < 0)
                    continue;  // the core header has no top-down rows
                const Layout l = Plain(header, W, height, bits);
                // Indexed depths store packed palette indices; 16 bits and up store Pattern bytes
                // directly.
                const Bytes pixels = bits < 16 ? Packed(IndexRows(W, H, 1u << bits), bits)
                                               : Pattern(RowBytes(W, bits), H, bits);
                cases.push_back({std::to_string(header) + "-byte header, " + std::to_string(bits) +
                                     " bits, height " + std::to_string(height),
                                 File(l, pixels), {}});
            }
        }
    }
    // The 16-byte OS/2 header: the toolkit reads past it, so it reads the same pixels
    // right only from the longer OS/2 header, whose further fields are zero.
    for (unsigned bits : {1u, 4u, 8u, 24u}) {
        Layout l = Plain(16, W, H, bits);
        const Bytes pixels = bits < 16 ? Packed(IndexRows(W, H, 1u << bits), bits) : Pattern(RowBytes(W, bits), H, 3);
        Layout longer = l;
        longer.headerSize = 64;
        cases.push_back({"16-byte header, " + std::to_string(bits) + " bits", File(l, pixels), File(longer, pixels)});
    }
    ExpectToolkitPixels(cases);
}

TEST(BmpDecoder, PalettesOfEverySizeAreTheToolkits)
{
    std::vector<Case> cases;
    for (unsigned bits : {1u, 4u, 8u}) {
        // Counts above 2^bits are declared as they are, but the indices stay below the smaller of
        // the count and 2^bits, so each index has a colour.
        for (unsigned entries : {1u, 2u, 3u, 16u, 17u, 200u, 256u}) {
            Layout l = Plain(40, W, H, bits);
            l.paletteEntries = entries;
            cases.push_back({std::to_string(bits) + " bits, " + std::to_string(entries) + " colours",
                             File(l, Packed(IndexRows(W, H, std::min(entries, 1u << bits)), bits)), {}});
        }
        // The colours-used field at 0 means the whole palette; a gap may follow it.
        Layout l = Plain(40, W, H, bits);
        l.paletteDeclared = false;
        // The gap puts the data 10 bytes after a full palette, for example 14 + 40 + 1024 + 10 =
        // 1088 at 8 bits.
        l.dataOffset = 14 + 40 + 4 * (1 << bits) + 10;
        cases.push_back({std::to_string(bits) + " bits, whole palette, gap", File(l, Packed(IndexRows(W, H, 1u << bits), bits)), {}});
    }
    // An index beyond the palette is black: the toolkit reads black from a palette that
    // the file fills up with black.
    Layout shortPalette = Plain(40, W, H, 8);
    shortPalette.paletteEntries = 5;
    Bytes file = File(shortPalette, Packed(IndexRows(W, H, 40), 8));
    Bytes oracle = file;
    // Indices reach 39 but only 5 colours exist; the oracle inserts 251 zero entries after them at
    // byte 74, sets the colours-used field at byte 46 to 256 and the data offset at byte 10 to
    // 1078.
    oracle.insert(oracle.begin() + 14 + 40 + 4 * 5, 4 * (256 - 5), 0);
    PutLE(oracle, 46, 256, 4);
    PutLE(oracle, 10, 14 + 40 + 4 * 256, 4);
    cases.push_back({"indices beyond the palette", file, oracle});
    ExpectToolkitPixels(cases);
}

TEST(BmpDecoder, BitFieldsAreTheToolkits)
{
    struct Masks {
        const char* name;
        unsigned bits;
        uint32_t masks[4];
    } const kinds[] = {
        {"565", 16, {0xF800, 0x07E0, 0x001F, 0}},
        {"555", 16, {0x7C00, 0x03E0, 0x001F, 0}},
        {"4444 with alpha", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"no green", 16, {0xF800, 0, 0x001F, 0}},
        {"8888", 32, {0xFF0000, 0xFF00, 0xFF, 0}},
        {"8888 with alpha", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"blue first", 32, {0xFF, 0xFF00, 0xFF0000, 0}},
        {"alpha last", 32, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
        {"555 in 32", 32, {0x7C00, 0x03E0, 0x001F, 0}},
    };
    std::vector<Case> cases;
    for (const Masks& k : kinds) {
        // A top-down layout with a 56-byte header; that file also serves as the oracle for the two
        // layouts the toolkit refuses.
        Layout l = Plain(56, W, -H, k.bits);
        l.compression = 3;
        std::copy(k.masks, k.masks + 4, l.masks);
        const Bytes pixels = Pattern(RowBytes(W, k.bits), H, 7);
        const Bytes oracle = File(l, pixels);
        for (unsigned header : {56u, 108u, 124u})
            cases.push_back({std::string(k.name) + ", header " + std::to_string(header),
                             [&] { Layout h = l; h.headerSize = header; return File(h, pixels); }(), {}});
        // The toolkit refuses masks after a 40-byte header and in a 52-byte one; it reads
        // the same masks from a 56-byte header.
        Layout after = l;
        after.headerSize = 40;
        after.masksAfterHeader = true;
        cases.push_back({std::string(k.name) + ", masks after the header", File(after, pixels), oracle});
        Layout v2 = l;
        v2.headerSize = 52;
        cases.push_back({std::string(k.name) + ", 52-byte header", File(v2, pixels), oracle});
    }
    ExpectToolkitPixels(cases);
}

TEST(BmpDecoder, AlphaOf32BitPixelsIsTheToolkits)
{
    const Layout l = Plain(40, W, H, 32);
    Bytes pixels = Pattern(RowBytes(W, 32), H, 2);
    // Rows of 13 four-byte pixels need no padding, so every fourth byte from byte 3 is a pixel's
    // alpha, and all of them are zeroed here.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    Bytes lastRowAlpha = pixels;  // only the top row, stored last, has alpha
    // The last byte is the alpha of the last stored pixel, which in bottom-up order lies in the
    // top row.
    lastRowAlpha[pixels.size() - 1] = 200;
    ExpectToolkitPixels({{"alpha everywhere", File(l, Pattern(RowBytes(W, 32), H, 2)), {}},
                         {"alpha 0 everywhere", File(l, pixels), {}},
                         {"alpha in one pixel", File(l, lastRowAlpha), {}}});
    // A pick of the bottom row alone still sees the alpha of the top row.
    PixelPick bottom = NearestPick(wxSize(W, H), W, 1);
    bottom.rows = {H - 1};
    wxImage ours;
    ASSERT_TRUE(Ours(File(l, lastRowAlpha), bottom, ours));
    // None of the picked pixels has a nonzero alpha, yet the output must still carry alpha.
    EXPECT_TRUE(ours.HasAlpha());
}

TEST(BmpDecoder, RunLengthPixelsAreTheToolkits)
{
    std::vector<Case> cases;
    for (bool fourBits : {false, true}) {
        const unsigned bits = fourBits ? 4 : 8;
        // Rows three times W wide with 16 or 200 colours, each closed by an end of line; the loops
        // give 32 cases.
        const std::vector<Bytes> rows = IndexRows(W * 3, H, fourBits ? 16 : 200);
        for (int height : {H, -H})
            for (unsigned header : {40u, 64u, 108u, 124u})
                for (bool endOfBitmap : {true, false}) {
                    Layout l = Plain(header, W * 3, height, bits);
                    l.compression = fourBits ? 2 : 1;
                    cases.push_back({std::string(fourBits ? "RLE4" : "RLE8") + ", header " + std::to_string(header) +
                                         ", height " + std::to_string(height) +
                                         (endOfBitmap ? ", end of bitmap" : ", no end of bitmap"),
                                     File(l, Runs(rows, fourBits, true, endOfBitmap)), {}});
                }
    }
    // Runs that skip pixels or stop early: three rows of four pixels, stored bottom row
    // first. Where the toolkit misreads them, its reading of plain pixels is the oracle.
    const struct {
        const char* name;
        Bytes rle8;
        Bytes indices;  // the stored rows when the toolkit misreads the runs
    } special[] = {
        {"a part-filled row ended by an end of line", {2, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 1}, {}},
        {"a delta along the row", {1, 1, 0, 2, 2, 0, 1, 3, 0, 0, 4, 2, 0, 0, 4, 3, 0, 1}, {}},
        {"a delta up two rows", {1, 1, 0, 2, 1, 2, 2, 3, 0, 1}, {}},
        {"an end of bitmap after one row", {4, 1, 0, 1}, {}},
        {"an end of bitmap within a row", {4, 1, 0, 0, 2, 2, 0, 1}, {}},
        {"a coded run past the row's end", {7, 1, 0, 0, 4, 2, 0, 0, 4, 3}, {}},
        {"an absolute run past the row's end", {0, 5, 1, 2, 3, 2, 1, 0, 0, 0, 4, 2, 0, 0, 4, 3}, {}},
        {"an absolute run of odd length", {0, 3, 1, 2, 3, 0, 1, 2, 0, 0, 4, 2, 0, 0, 4, 3}, {}},
        {"data that ends with the last row", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3}, {}},
        {"data after the last row", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0, 9, 9, 9}, {}},
        // The pixels past a row's end are dropped up to its end of line (the toolkit took
        // them into the next row); an end of line always ends a row.
        {"runs past the row's end up to its end of line", {4, 1, 2, 5, 0, 0, 4, 2, 0, 0, 4, 3},
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
        {"an absolute run after the row's end", {4, 1, 0, 3, 5, 6, 7, 0, 0, 0, 4, 2, 0, 0, 4, 3},
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
        {"an end of line at a row's start", {0, 0, 4, 2, 0, 0, 4, 3}, {0, 0, 0, 0, 2, 2, 2, 2, 3, 3, 3, 3}},
        {"two ends of line", {4, 1, 0, 0, 0, 0, 4, 2, 0, 1}, {1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2}},
    };
    for (const auto& s : special) {
        // Each special case is a 4 x 3, 8-bit picture with a full palette; its oracle is the same
        // picture stored as plain rows, which need no padding at 4 bytes.
        Layout l = Plain(40, 4, 3, 8);
        l.compression = 1;
        // For two ends of line, 4,1 fills the bottom row with 1, the second 0,0 leaves the middle
        // row at 0, 4,2 fills the top row and 0,1 ends the data, which gives the indices
        // 1,1,1,1,0,0,0,0,2,2,2,2.
        cases.push_back({s.name, File(l, s.rle8), s.indices.empty() ? Bytes() : File(Plain(40, 4, 3, 8), s.indices)});
    }
    ExpectToolkitPixels(cases);
}

TEST(BmpDecoder, DamagedFilesAreRefusedByTheReaderAndTheCheck)
{
    const Layout good = Plain(40, W, H, 24);
    const Bytes pixels = Pattern(RowBytes(W, 32), H, 1);  // enough for every depth
    // `with` changes fields of the good 24-bit layout, `rle8` wraps runs into a 4 x 3 RLE8 file,
    // and `edited` writes a little-endian field into a finished file.
    auto with = [&](auto change) {
        Layout l = good;
        change(l);
        return File(l, pixels);
    };
    auto rle8 = [](Bytes runs) {
        Layout l = Plain(40, 4, 3, 8);
        l.compression = 1;
        return File(l, runs);
    };
    auto edited = [](Bytes file, size_t at, uint32_t value, int bytes) {
        PutLE(file, at, value, bytes);
        return file;
    };
    const Bytes whole = File(good, Pattern(RowBytes(W, 24), H, 1));
    // 13 pixels of 3 bytes fill 39 of 40 bytes, so the last row has 1 padding byte; cutting one
    // byte more cuts into the pixels.
    const size_t lastRowPadding = RowBytes(W, 24) - 3 * W;
    // Run data that runs out before the picture is filled is refused, as with 4,1,0,0,2,2, which
    // leaves the second row at two pixels, whereas an explicit end of bitmap may end a picture
    // early.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no magic", edited(whole, 0, 'X', 1)},
        {"cut in the header", Bytes(whole.begin(), whole.begin() + 40)},
        {"a row short", Bytes(whole.begin(), whole.end() - RowBytes(W, 24))},
        {"a byte short of the last row", Bytes(whole.begin(), whole.end() - lastRowPadding - 1)},
        {"no pixel data", Bytes(whole.begin(), whole.begin() + 54)},
        {"unknown header size", with([](Layout& l) { l.headerSize = 20; })},
        {"2 bits a pixel", with([](Layout& l) { l.bits = 2; })},
        {"no width", with([](Layout& l) { l.width = 0; })},
        {"negative width", with([](Layout& l) { l.width = -W; })},
        {"no height", with([](Layout& l) { l.height = 0; })},
        {"wider than the toolkit read", with([](Layout& l) { l.width = MaxBmpWidth + 1; })},
        {"above the pixel limit", with([](Layout& l) { l.width = 30000; l.height = -30000; })},
        {"RLE8 of 24 bits", with([](Layout& l) { l.compression = 1; })},
        {"bit fields of 24 bits", with([](Layout& l) { l.compression = 3; })},
        {"an unknown coding", with([](Layout& l) { l.compression = 4; })},
        {"OS/2 coding 3", with([](Layout& l) { l.headerSize = 64; l.bits = 32; l.compression = 3; })},
        {"a 9-bit mask", with([](Layout& l) { l.bits = 32; l.compression = 3; l.masksAfterHeader = true;
                                              l.masks[0] = 0x1FF; })},
        {"a mask with a gap", with([](Layout& l) { l.bits = 32; l.compression = 3; l.masksAfterHeader = true;
                                                   l.masks[0] = 0x505; })},
        {"a mask beyond 16 bits", with([](Layout& l) { l.bits = 16; l.compression = 3; l.masksAfterHeader = true;
                                                       l.masks[0] = 0x1F0000; })},
        {"257 colours", with([](Layout& l) { l.bits = 8; l.paletteEntries = 257; })},
        {"data inside the header", edited(whole, 10, 50, 4)},
        {"data beyond the file", edited(whole, 10, 100000, 4)},
        {"runs that end within the picture", rle8({4, 1, 0, 0, 2, 2})},
        {"an absolute run cut off", rle8({4, 1, 0, 0, 0, 4, 1, 2})},
        {"a delta cut off", rle8({4, 1, 0, 2, 1})},
        {"runs that end before the last row", rle8({4, 1, 0, 0, 4, 2})},
        {"a delta past the row's end", rle8({1, 1, 0, 2, 4, 0, 4, 2, 4, 3})},
        {"a delta past the last row", rle8({1, 1, 0, 2, 0, 3, 0, 1})},
    };
    for (const auto& c : cases) {
        // A refused file must leave the output as it was, 1 x 1, and the header check must refuse
        // the file as well.
        wxImage ours(1, 1);
        EXPECT_FALSE(Ours(c.file, NearestPick(wxSize(W, H), 3, 2), ours)) << c.name;
        EXPECT_EQ(ours.GetSize(), wxSize(1, 1)) << c.name;
        EXPECT_FALSE(Checked(c.file)) << c.name;
    }
}

// The walk costs a step a code and a row, not a byte for so many pixels: a few bytes may
// end a picture of millions of pixels early, the rest at index 0, and ends of line may skip
// most of each row.
TEST(BmpDecoder, RunsMayLeaveMostOfAPictureBlank)
{
    Bytes shortRows;
    // Each of the 400 rows holds 20 pixels of index 1 and then an end of line, and the last row
    // ends with an end of bitmap instead, so columns 20 to 599 stay at index 0.
    for (int r = 0; r < 400; r++)
        shortRows.insert(shortRows.end(), {20, 1, 0, static_cast<unsigned char>(r + 1 < 400 ? 0 : 1)});
    // The palette index at columns 0, 5 and the last of the top and the bottom row.
    const struct { const char* name; int width, height; Bytes runs; int top[3], bottom[3]; } cases[] = {
        {"an end of bitmap after two rows", 6, 3538947, {6, 1, 0, 0, 6, 2, 0, 1}, {0, 0, 0}, {1, 1, 1}},
        {"a short run and an end of line a row", 600, 400, shortRows, {1, 1, 0}, {1, 1, 0}},
    };
    // The toolkit's colours for indices 0 and 1, read from 1 x 1 files whose single row is padded
    // to 4 bytes; they must differ so that each expected index can be told apart.
    auto colour = [](unsigned char index) { return Toolkit(File(Plain(40, 1, 1, 8), {index, 0, 0, 0})); };
    const wxImage colours[] = {colour(0), colour(1)};
    ASSERT_NE(colours[0].GetRed(0, 0), colours[1].GetRed(0, 0));
    // In the first case the bottom row, stored first, is index 1, and the end of bitmap after the
    // second row leaves the top row at 0; column 5 is also the last of 6.
    for (const auto& c : cases) {
        Layout l = Plain(40, c.width, c.height, 8);
        l.compression = 1;
        const Bytes file = File(l, c.runs);
        EXPECT_TRUE(Checked(file)) << c.name;
        PixelPick pick;
        pick.columns = {0, 5, c.width - 1};
        // The output is 3 x 2: its row 0 is the picture's top row and its row 1 the bottom row.
        pick.rows = {0, c.height - 1};
        wxImage ours;
        ASSERT_TRUE(Ours(file, pick, ours)) << c.name;
        for (int x = 0; x < 3; x++) {
            EXPECT_TRUE(SamePixels(ours.GetSubImage(wxRect(x, 0, 1, 1)), colours[c.top[x]])) << c.name << " " << x;
            EXPECT_TRUE(SamePixels(ours.GetSubImage(wxRect(x, 1, 1, 1)), colours[c.bottom[x]])) << c.name << " " << x;
        }
    }
}

TEST(BmpDecoder, APlanThatRefusesTheSizeRefusesThePicture)
{
    const Bytes file = File(Plain(40, W, H, 24), Pattern(RowBytes(W, 24), H, 1));
    wxSize asked;
    wxImage image;
    // The plan is shown the full 13 x 6 size and refuses it, so decoding fails and the image stays
    // invalid.
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), [&](const wxSize& full, PixelPick&) {
        asked = full;
        return false;
    }, image));
    EXPECT_EQ(asked, wxSize(W, H));
    EXPECT_FALSE(image.IsOk());
}

TEST(BmpDecoder, TheLastRowMayLackItsPadding)
{
    const Bytes whole = File(Plain(40, W, H, 24), Pattern(RowBytes(W, 24), H, 1));
    // Drops only the 1 padding byte of the last row; unlike a file a byte short of the pixels,
    // this one is read as the toolkit reads it.
    const Bytes cut(whole.begin(), whole.end() - (RowBytes(W, 24) - 3 * W));
    ExpectToolkitPixels({{"last row unpadded", cut, {}}});
}
