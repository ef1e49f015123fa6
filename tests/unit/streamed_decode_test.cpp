// PNG, TIFF and GIF files decoded row by row into a pick give, pixel for pixel, what the
// toolkit's own decoder gives when its whole picture is composited over the background and
// picked the same way: bit depths, palettes, grey, alpha, 16-bit samples, interlacing,
// strips, tiles, planes and compressions.
#include "app/drawing_objects.h"
#include "board/fit_picture.h"
#include "picture/picture_background.h"
#include "picture/picture_file.h"
#include "picture/picture_scale.h"

#include "tests/support/toolkit_environment.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Registering at static initialisation makes gtest set the toolkit up before the first test and
// tear it down after the last; the pointer is kept only so that the call runs.
const testing::Environment* const TheToolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

typedef std::vector<unsigned char> Bytes;

// The process id in the name keeps two runs of the test binary at once from writing the same
// temporary file.
std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "streamed-" + std::to_string(getpid()) + "-" + name;
}

// A sample that differs from pixel to pixel and channel to channel at every bit depth.
unsigned Sample(int x, int y, int c, int bits)
{
    // For 16 bits the mix is multiplied by 2654435761 (wrapping at 32 bits) and its top 16 bits
    // kept, so that high bits vary as well; below that only the low bits are kept, e.g. Sample(3,
    // 1, 0, 4) = 111 + 101 + 0 + 2 * 13 = 238, and 238 & 15 = 14.
    const unsigned v = static_cast<unsigned>(x * 37 + y * 101 + c * 59 + (x ^ y) * 13);
    return bits == 16 ? (v * 2654435761u) >> 16 : v & ((1u << bits) - 1);
}

// One PNG variant: colour type and bit depth as libpng takes them, with Adam7 interlacing, a tRNS
// chunk and a gAMA chunk each switched on or off.
struct PngCase {
    const char* name;
    int colourType, depth;
    bool interlaced, transparentColour, gamma;
};

// libpng's write callback appends each piece of encoded output to the Bytes given as the io
// pointer, so the whole file builds up in memory.
void WriteToVector(png_structp png, png_bytep data, size_t size)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing to flush, since every byte goes straight into the vector.
void NoFlush(png_structp)
{
}

// Encodes a width x height PNG for case c; on a libpng error it returns no bytes.
Bytes EncodePng(const PngCase& c, int width, int height)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error; the structures are freed, and the empty result later
    // fails the check that the file read back is not empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, width, height, c.depth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette pictures get a full table of 2^depth entries (16 at depth 4), so every index the
    // sample pattern can produce is defined; other colour types get none.
    const int entries = c.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << c.depth : 0;
    std::vector<png_color> palette(entries);
    std::vector<png_byte> paletteAlpha(entries);
    for (int i = 0; i < entries; i++) {
        palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 3 + 40)};
        // Entries cycle through alpha 0, 255 and the partial value i * 5 (kept to a byte), so a
        // tRNS chunk covers fully transparent, opaque and half-transparent indices.
        paletteAlpha[i] = static_cast<png_byte>(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : i * 5);
    }
    if (entries > 0)
        png_set_PLTE(png, info, palette.data(), entries);
    // The key for grey and RGB tRNS is the sample at (3, 1) at the picture's depth; grey and red
    // both take channel 0, as a grey picture has only that one.
    png_color_16 colour = {};
    colour.gray = colour.red = static_cast<png_uint_16>(Sample(3, 1, 0, c.depth));
    colour.green = static_cast<png_uint_16>(Sample(3, 1, 1, c.depth));
    colour.blue = static_cast<png_uint_16>(Sample(3, 1, 2, c.depth));
    if (c.transparentColour)
        png_set_tRNS(png, info, entries > 0 ? paletteAlpha.data() : nullptr, entries, entries > 0 ? nullptr : &colour);
    if (c.gamma)
        png_set_gAMA(png, info, 0.7);
    png_write_info(png, info);
    // Read after png_write_info so they follow the header just set; e.g. RGB at 16 bits and width
    // 97 gives 3 channels and 97 * 3 * 2 = 582 row bytes.
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows start zeroed because samples narrower than a byte are ORed into place.
    std::vector<Bytes> rows(height, Bytes(rowBytes));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            for (int k = 0; k < channels; k++) {
                // The colour of (3, 1) comes back now and then, so that tRNS has pixels to hide.
                const bool keyed = (x + y) % 5 == 0;
                const unsigned v = keyed ? Sample(3, 1, k, c.depth) : Sample(x, y, k, c.depth);
                // The sample's bit offset in the row; e.g. depth 2, one channel, x = 5 gives bit
                // 10, so it goes into byte 1 shifted left by 8 - 2 - 2 = 4, high bits first.
                const size_t bit = (static_cast<size_t>(x) * channels + k) * c.depth;
                // Sixteen-bit samples go in big-endian, as PNG stores them.
                if (c.depth == 16) {
                    rows[y][bit / 8] = static_cast<unsigned char>(v >> 8);
                    rows[y][bit / 8 + 1] = static_cast<unsigned char>(v);
                } else {
                    rows[y][bit / 8] |= static_cast<unsigned char>(v << (8 - c.depth - bit % 8));
                }
            }
    }
    // png_write_image takes one pointer per row and does the interlacing itself, so the same rows
    // serve both layouts.
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// One TIFF variant; samples counts the colour channels plus any extra one, and an extra of 99 is
// turned into EXTRASAMPLE_UNSPECIFIED by WriteTiff.
struct TiffCase {
    const char* name;
    uint16_t photometric, samples, bits, compression, planar;
    uint16_t extra;       // 0, or the kind of the one extra sample
    uint32_t tileSide;    // 0 for strips
    uint32_t stripRows;   // 0 for one strip of the whole picture
    uint16_t orientation;
};

// Writes a width x height TIFF for case c at path; false if the file cannot be opened or any strip
// or tile write fails.
bool WriteTiff(const TiffCase& c, int width, int height, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, c.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, c.planar);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, c.orientation);
    if (c.extra != 0) {
        // 99 is needed because EXTRASAMPLE_UNSPECIFIED is 0 in libtiff, and 0 in the case already
        // means no extra sample.
        uint16_t kind = c.extra == 99 ? EXTRASAMPLE_UNSPECIFIED : c.extra;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (c.compression == COMPRESSION_JPEG)
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    if (c.photometric == PHOTOMETRIC_PALETTE) {
        // A colour map of 2^bits entries with 16-bit components; multiplying by 257 spreads an
        // 8-bit value over 16 bits, so 255 becomes 65535.
        const int entries = 1 << c.bits;
        std::vector<uint16_t> red(entries), green(entries), blue(entries);
        for (int i = 0; i < entries; i++) {
            red[i] = static_cast<uint16_t>(i * 7 * 257);
            green[i] = static_cast<uint16_t>((255 - i) * 257);
            blue[i] = static_cast<uint16_t>(((i * 3 + 40) & 255) * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // With separate planes each buffer holds one channel and the writers loop over the planes;
    // contiguous data is a single plane holding every channel of each pixel.
    const bool separate = c.planar == PLANARCONFIG_SEPARATE;
    const int perPlane = separate ? 1 : c.samples;
    const int planes = separate ? c.samples : 1;
    // Fills buffer with one strip or tile of w x h pixels whose top-left is (x0, y0), for the
    // given plane, each row padded to a whole byte.
    auto fill = [&](Bytes& buffer, int x0, int y0, int w, int h, int plane) {
        const size_t rowBytes = (static_cast<size_t>(w) * perPlane * c.bits + 7) / 8;
        buffer.assign(rowBytes * h, 0);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int k = 0; k < perPlane; k++) {
                    const int channel = separate ? plane : k;
                    // Pixels past the picture's right or bottom edge repeat its last column or
                    // row, e.g. a 16-pixel tile at x0 = 96 of a 97-wide picture fills its 15 spare
                    // columns with column 96.
                    const int fx = x0 + x < width ? x0 + x : width - 1, fy = y0 + y < height ? y0 + y : height - 1;
                    const unsigned v = Sample(fx, fy, channel, c.bits);
                    const size_t bit = (static_cast<size_t>(x) * perPlane + k) * c.bits;
                    unsigned char* row = &buffer[rowBytes * y];
                    // Sixteen-bit samples are copied in the machine's own byte order.
                    if (c.bits == 16) {
                        const uint16_t s = static_cast<uint16_t>(v);
                        std::memcpy(row + bit / 8, &s, 2);
                    } else {
                        // Narrower samples are packed high bits first, in the same way as the PNG
                        // rows.
                        row[bit / 8] |= static_cast<unsigned char>(v << (8 - c.bits - bit % 8));
                    }
                }
    };
    Bytes buffer;
    bool written = true;
    // Every tile is a full tileSide square, edge tiles too, and TIFFComputeTile maps its top-left
    // pixel and plane to the tile's index.
    if (c.tileSide != 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, c.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, c.tileSide);
        for (int plane = 0; plane < planes; plane++)
            for (uint32_t y = 0; y < static_cast<uint32_t>(height); y += c.tileSide)
                for (uint32_t x = 0; x < static_cast<uint32_t>(width); x += c.tileSide) {
                    fill(buffer, x, y, c.tileSide, c.tileSide, plane);
                    const uint32_t tile = TIFFComputeTile(tiff, x, y, 0, static_cast<uint16_t>(plane));
                    written &= TIFFWriteEncodedTile(tiff, tile, buffer.data(), static_cast<tmsize_t>(buffer.size())) >= 0;
                }
    } else {
        // A stripRows of 0 means one strip of the whole height; otherwise the last strip may be
        // short, e.g. height 61 in strips of 7 ends with a 5-row strip.
        const uint32_t stripRows = c.stripRows == 0 ? static_cast<uint32_t>(height) : c.stripRows;
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
        for (int plane = 0; plane < planes; plane++)
            for (uint32_t y = 0; y < static_cast<uint32_t>(height); y += stripRows) {
                const int rows = static_cast<int>(std::min<uint32_t>(stripRows, height - y));
                fill(buffer, 0, y, width, rows, plane);
                const uint32_t strip = TIFFComputeStrip(tiff, y, static_cast<uint16_t>(plane));
                written &= TIFFWriteEncodedStrip(tiff, strip, buffer.data(), static_cast<tmsize_t>(buffer.size())) >= 0;
            }
    }
    TIFFClose(tiff);
    return written;
}

// True only when the stream is still good after all bytes are written.
bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reads the whole file into memory; a file that cannot be opened gives no bytes.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The toolkit's whole decode, composited over the background and picked.
wxImage Reference(const Bytes& bytes, wxBitmapType type, const PixelPickPlan& plan)
{
    // The toolkit decodes the whole picture, it is flattened onto the light yellow background, and
    // the plan chooses the pick from the full size; a failure at any step gives an invalid image,
    // which FirstDifference reports as no picture.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage whole;
    PixelPick pick;
    if (!whole.LoadFile(stream, type) || !FlattenOntoBackground(whole, LightYellowRgb()) ||
        !plan(whole.GetSize(), pick))
        return wxImage();
    return PickPixels(WholePicture(whole), pick);
}

std::string FirstDifference(const wxImage& a, const wxImage& b)
{
    // Gives an empty string when both pictures match exactly; otherwise the first thing that
    // differs, checking in turn that both exist, have one size, carry no alpha or mask, and then
    // their RGB bytes.
    if (!a.IsOk() || !b.IsOk())
        return std::string("no picture from ") + (a.IsOk() ? "the toolkit" : "the loader");
    if (a.GetSize() != b.GetSize())
        return "sizes differ";
    if (a.HasAlpha() || b.HasAlpha() || a.HasMask() || b.HasMask())
        return "not composited";
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    // Pixels are walked row by row, so index i is the point (i % width, i / width), e.g. i = 200
    // at width 97 is pixel 6,2; only the red values are printed.
    for (size_t i = 0; i < pixels; i++)
        if (std::memcmp(a.GetData() + 3 * i, b.GetData() + 3 * i, 3) != 0)
            return "pixel " + std::to_string(i % a.GetWidth()) + "," + std::to_string(i / a.GetWidth()) +
                   ": " + std::to_string(a.GetData()[3 * i]) + " against " + std::to_string(b.GetData()[3 * i]);
    return std::string();
}

// A plan with the name that SCOPED_TRACE shows when it fails.
struct Plan {
    const char* name;
    PixelPickPlan plan;
};

// A thumbnail, a picture enlarged by the fitting, the board's fitting and the whole picture.
std::vector<Plan> Plans()
{
    // Each plan fills in the pick for a full size and says whether it could; FittedPick alone can
    // answer false, and the two fixed sizes shrink some test pictures and enlarge others.
    return {
        {"thumbnail", [](const wxSize& full, PixelPick& pick) { pick = NearestPick(full, 37, 23); return true; }},
        {"enlarged", [](const wxSize& full, PixelPick& pick) { pick = NearestPick(full, 301, 170); return true; }},
        {"fitted", [](const wxSize& full, PixelPick& pick) { return FittedPick(full, 640, 480, pick); }},
        {"whole", [](const wxSize& full, PixelPick& pick) {
             pick = NearestPick(full, full.GetWidth(), full.GetHeight());
             return true;
         }},
    };
}

// The file is read once as bytes for the toolkit's decoder, while LoadPickedPicture opens the path
// itself; its result is not checked, since a failure shows up as no picture from the loader.
void ExpectSameAsToolkit(const std::string& path, wxBitmapType type)
{
    const Bytes bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    for (const Plan& plan : Plans()) {
        SCOPED_TRACE(plan.name);
        wxImage loaded;
        LoadPickedPicture(wxString::FromUTF8(path), plan.plan, loaded);
        EXPECT_EQ(FirstDifference(loaded, Reference(bytes, type, plan.plan)), "");
    }
}

}

TEST(StreamedDecode, PngFilesGiveTheToolkitsPixels)
{
    // Each colour type at several depths, with interlacing, keys, palette alpha and gamma mixed
    // in.
    const PngCase cases[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false, false},
        {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false, false},
        {"grey 4 keyed", PNG_COLOR_TYPE_GRAY, 4, false, true, false},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false, true},
        {"grey 16 keyed", PNG_COLOR_TYPE_GRAY, 16, false, true, false},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
        {"grey alpha 16 interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false, false},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false, false},
        {"palette 2 transparent", PNG_COLOR_TYPE_PALETTE, 2, false, true, false},
        {"palette 4 interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, false, false},
        {"palette 8 transparent", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
        {"palette 8 transparent interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true, false},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"rgb 8 keyed gamma", PNG_COLOR_TYPE_RGB, 8, false, true, true},
        {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true, false, false},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false, false},
        {"rgb 16 keyed interlaced", PNG_COLOR_TYPE_RGB, 16, true, true, false},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, false},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, false},
    };
    // 97 x 61 is odd in both directions, so packed rows and interlace passes end partway, 5 x 3 is
    // smaller than one Adam7 block, and 1 x 1 leaves most passes empty.
    const wxSize sizes[] = {{97, 61}, {5, 3}, {1, 1}};
    for (const PngCase& c : cases)
        for (const wxSize& size : sizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
            // Every case reuses the same temporary name and removes the file after it.
            const std::string path = TempPath("case.png");
            ASSERT_TRUE(WriteFile(path, EncodePng(c, size.x, size.y)));
            ExpectSameAsToolkit(path, wxBITMAP_TYPE_PNG);
            // An ASSERT failure above returns before this line and leaves the file in place.
            std::remove(path.c_str());
        }
}

namespace {

// One frame of `colours` colours, indices that differ from pixel to pixel, interlaced or
// not, with a transparent index or none. (An index past the table shows black here, where
// the toolkit's decoder, which crashes on some damaged files, shows what it finds.)
bool WriteGif(const std::string& path, int width, int height, int colours, bool interlaced, int transparent)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr)
        return false;
    // GifMakeMapObject needs a power of two for the colour count, which each case gives.
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; i++)
        map->Colors[i] = {static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i * 11),
                          static_cast<GifByteType>(i * 5 + 60)};
    // Colour resolution 8 and background index 0; the global map holds the frame's colours, as the
    // image descriptor passes none.
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    // A graphics control extension ahead of the image carries the transparent index, its other
    // fields left at zero.
    if (transparent >= 0) {
        GraphicsControlBlock control = {};
        control.TransparentColor = transparent;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        written &= EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
    }
    written &= EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
    std::vector<int> order;
    // Interlaced rows go out in four passes: every 8th from row 0, every 8th from 4, every 4th
    // from 2 and every 2nd from 1, so height 5 gives the order 0, 4, 2, 1, 3.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); pass++)
        for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
            order.push_back(y);
    std::vector<GifPixelType> line(width);
    for (int y : order) {
        for (int x = 0; x < width; x++)
            line[x] = static_cast<GifPixelType>((x * 7 + y * 3 + (x ^ y)) % colours);
        written &= EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The file is closed even after a failed write, and both the close and every write must
    // succeed.
    return EGifCloseFile(gif, &error) == GIF_OK && written;
}

}

TEST(StreamedDecode, GifFilesGiveTheToolkitsPixels)
{
    // Colour counts from 2 to 256, with interlacing and a transparent index mixed in, including
    // index 0 as the transparent one.
    const struct { const char* name; int colours; bool interlaced; int transparent; } cases[] = {
        {"2 colours", 2, false, -1},
        {"16 colours interlaced", 16, true, -1},
        {"64 colours transparent", 64, false, 5},
        {"256 colours interlaced transparent", 256, true, 0},
    };
    const wxSize sizes[] = {{97, 61}, {5, 3}, {1, 1}};
    for (const auto& c : cases)
        for (const wxSize& size : sizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
            const std::string path = TempPath("case.gif");
            ASSERT_TRUE(WriteGif(path, size.x, size.y, c.colours, c.interlaced, c.transparent));
            ExpectSameAsToolkit(path, wxBITMAP_TYPE_GIF);
            std::remove(path.c_str());
        }
}

TEST(StreamedDecode, TiffFilesGiveTheToolkitsPixels)
{
    // Short local names keep each row of the case table on one line.
    const uint16_t contig = PLANARCONFIG_CONTIG, separate = PLANARCONFIG_SEPARATE;
    const uint16_t none = COMPRESSION_NONE, lzw = COMPRESSION_LZW, deflate = COMPRESSION_ADOBE_DEFLATE,
                   packbits = COMPRESSION_PACKBITS, jpeg = COMPRESSION_JPEG;
    const uint16_t rgb = PHOTOMETRIC_RGB, black = PHOTOMETRIC_MINISBLACK, white = PHOTOMETRIC_MINISWHITE,
                   palette = PHOTOMETRIC_PALETTE, topLeft = ORIENTATION_TOPLEFT;
    // Fields in order: photometric, samples, bits, compression, planar layout, extra sample, tile
    // side, strip rows and orientation.
    const TiffCase cases[] = {
        {"rgb 8 strips of 7", rgb, 3, 8, none, contig, 0, 0, 7, topLeft},
        {"rgb 8 one strip lzw", rgb, 3, 8, lzw, contig, 0, 0, 0, topLeft},
        {"rgb 8 one strip deflate", rgb, 3, 8, deflate, contig, 0, 0, 0, topLeft},
        {"rgb 8 strips packbits", rgb, 3, 8, packbits, contig, 0, 0, 3, topLeft},
        {"rgb 8 tiles", rgb, 3, 8, lzw, contig, 0, 16, 0, topLeft},
        {"rgb 8 planes", rgb, 3, 8, deflate, separate, 0, 0, 5, topLeft},
        {"rgb 8 tiled planes", rgb, 3, 8, none, separate, 0, 32, 0, topLeft},
        {"rgb 8 jpeg", rgb, 3, 8, jpeg, contig, 0, 0, 16, topLeft},
        {"rgb 16", rgb, 3, 16, lzw, contig, 0, 0, 4, topLeft},
        {"rgba associated", rgb, 4, 8, none, contig, EXTRASAMPLE_ASSOCALPHA, 0, 6, topLeft},
        {"rgba unassociated", rgb, 4, 8, deflate, contig, EXTRASAMPLE_UNASSALPHA, 0, 0, topLeft},
        {"rgba unspecified", rgb, 4, 8, none, contig, 99, 16, 0, topLeft},
        {"rgba 16 unassociated", rgb, 4, 16, none, contig, EXTRASAMPLE_UNASSALPHA, 0, 8, topLeft},
        {"rgb 8 bottom-up", rgb, 3, 8, none, contig, 0, 0, 4, ORIENTATION_BOTLEFT},
        {"rgb 8 mirrored one strip", rgb, 3, 8, lzw, contig, 0, 0, 0, ORIENTATION_TOPRIGHT},
        {"grey 8", black, 1, 8, none, contig, 0, 0, 9, topLeft},
        {"grey 8 one strip deflate", black, 1, 8, deflate, contig, 0, 0, 0, topLeft},
        {"grey 8 white is zero", white, 1, 8, lzw, contig, 0, 0, 2, topLeft},
        {"grey 4", black, 1, 4, none, contig, 0, 0, 3, topLeft},
        {"grey 1", black, 1, 1, packbits, contig, 0, 0, 0, topLeft},
        {"grey 16", black, 1, 16, deflate, contig, 0, 0, 5, topLeft},
        {"grey 16 one strip", black, 1, 16, lzw, contig, 0, 0, 0, topLeft},
        {"rgb 16 one strip deflate", rgb, 3, 16, deflate, contig, 0, 0, 0, topLeft},
        {"grey alpha 8", black, 2, 8, none, contig, EXTRASAMPLE_ASSOCALPHA, 0, 0, topLeft},
        {"palette 8", palette, 1, 8, lzw, contig, 0, 0, 5, topLeft},
        {"palette 8 tiles", palette, 1, 8, lzw, contig, 0, 32, 0, topLeft},
    };
    const wxSize sizes[] = {{97, 61}, {5, 3}, {1, 1}};
    for (const TiffCase& c : cases)
        for (const wxSize& size : sizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
            const std::string path = TempPath("case.tif");
            ASSERT_TRUE(WriteTiff(c, size.x, size.y, path));
            ExpectSameAsToolkit(path, wxBITMAP_TYPE_TIFF);
            std::remove(path.c_str());
        }
}

namespace {

// Reads VmHWM, the process's peak resident size in KiB, from /proc/self/status; std::stol skips
// the spaces and stops at the unit, and -1 comes back when no such line is found.
long PeakResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

}

// Small files that declare huge pictures (a 7070 x 7070 PNG of 16-bit RGBA, 559 MB whole; a
// 7000 x 7000 TIFF of one deflated strip, 147 MB whole) give their thumbnails without ever
// holding the whole picture: the memory peak grows by far less than one of them.
TEST(StreamedDecode, HugePicturesInSmallFilesCostOnlyTheirThumbnail)
{
    // The pictures are found under PIROLDA_SOURCE_DIR when it is set, else under the current
    // directory.
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    const std::string folder = std::string(source ? source : ".") + "/tests/data/pictures/";
    const PixelPickPlan thumbnail = [](const wxSize& full, PixelPick& pick) {
        pick = NearestPick(full, 137, 137);
        return true;
    };
    for (const char* name : {"png-7070x7070-rgba16-389KB.png", "tiff-7000x7000-deflate-143KB.tif"}) {
        SCOPED_TRACE(name);
        // VmHWM only ever grows, so its rise over the load is the peak the load itself added;
        // without the status line both reads give -1 and the rise is 0.
        const long before = PeakResidentKib();
        wxImage picture;
        ASSERT_TRUE(LoadPickedPicture(wxString::FromUTF8(folder + name), thumbnail, picture));
        EXPECT_EQ(picture.GetSize(), wxSize(137, 137));
        // The allowed rise is 64 MiB, well under half of the 147 MB TIFF and far below the 559 MB
        // PNG held whole.
        EXPECT_LT(PeakResidentKib() - before, 64 * 1024);
    }
}
