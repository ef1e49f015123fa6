// The header check refuses data that cannot hold the picture its header declares.
#include "picture/picture_check.h"
#include "picture/pnm_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void PutBE32(std::string& out, uint32_t v)
{
    for (int i = 3; i >= 0; i--)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutLE16(std::string& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 255));
    out.push_back(static_cast<char>(v >> 8));
}

// A PNG of the given size (8-bit RGB) whose compressed data has the given length; the
// checksums are not checked here.
std::string Png(uint32_t width, uint32_t height, uint32_t compressed, uint32_t claimed)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    PutBE32(png, 13);
    png += "IHDR";
    PutBE32(png, width);
    PutBE32(png, height);
    png += std::string("\x08\x02\0\0\0", 5) + "crc!";
    PutBE32(png, claimed);
    png += "IDAT" + std::string(compressed, 'x') + "crc!";
    PutBE32(png, 0);
    return png + "IEND" + "crc!";
}

// A GIF of one frame of the given size with the given bytes of 8-bit LZW data.
std::string Gif(unsigned width, unsigned height, unsigned dataBytes)
{
    std::string gif = "GIF89a";
    PutLE16(gif, width);
    PutLE16(gif, height);
    gif += std::string("\x80\0\0", 3) + std::string(6, '\0');  // a table of two colours
    gif += ',';
    PutLE16(gif, 0);
    PutLE16(gif, 0);
    PutLE16(gif, width);
    PutLE16(gif, height);
    gif += std::string("\0\x08", 2);
    for (unsigned left = dataBytes; left > 0;) {
        unsigned n = left < 255 ? left : 255;
        gif += static_cast<char>(n) + std::string(n, '\x55');
        left -= n;
    }
    return gif + std::string("\0;", 2);
}

void PutLE32(std::string& out, uint32_t v)
{
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, v >> 16);
}

struct TiffTag {
    unsigned tag, type;
    uint32_t value;
};

// A little-endian TIFF of 8-bit RGB in `strips` strips of `stripBytes` bytes each, the data
// right after the directory; `past` moves the last strip that far past the file's end;
// `first` are entries put before the others; without `counts` the strips' byte counts are
// left out.
std::string Tiff(uint32_t width, uint32_t height, unsigned compression, unsigned strips,
                 uint32_t stripBytes, uint32_t past = 0, std::vector<TiffTag> first = {}, bool counts = true)
{
    const unsigned entries = (counts ? 7 : 6) + static_cast<unsigned>(first.size());
    const uint32_t directoryEnd = 8 + 2 + 12 * entries + 4;
    const uint32_t offsetsAt = directoryEnd, countsAt = offsetsAt + 4 * strips;
    const uint32_t dataAt = strips > 1 ? countsAt + 4 * strips : directoryEnd;
    std::string tiff = std::string("II*\0", 4);
    PutLE32(tiff, 8);
    PutLE16(tiff, entries);
    auto entry = [&](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
        PutLE16(tiff, tag);
        PutLE16(tiff, type);
        PutLE32(tiff, count);
        PutLE32(tiff, value);
    };
    for (const TiffTag& t : first)
        entry(t.tag, t.type, 1, t.value);
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, compression);
    entry(273, 4, strips, strips == 1 ? dataAt : offsetsAt);
    entry(277, 3, 1, 3);
    if (counts)
        entry(279, 4, strips, strips == 1 ? stripBytes : countsAt);
    PutLE32(tiff, 0);
    if (strips > 1) {
        for (unsigned k = 0; k < strips; k++)
            PutLE32(tiff, dataAt + k * stripBytes + (k + 1 == strips ? past : 0));
        for (unsigned k = 0; k < strips; k++)
            PutLE32(tiff, stripBytes);
    }
    return tiff + std::string(size_t(strips) * stripBytes, 'x');
}

bool Sound(const std::string& data, wxBitmapType type)
{
    return IsPictureDataSound(reinterpret_cast<const unsigned char*>(data.data()), data.size(), type);
}

}

TEST(PictureCheck, PngDataMustBeEnoughForItsRows)
{
    // 1000 rows of 3001 bytes; deflate packs at most 1032 bytes into one.
    EXPECT_TRUE(Sound(Png(1000, 1000, 3000, 3000), wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(Sound(Png(1000, 1000, 100, 100), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(Sound(Png(16, 12, 20, 20), wxBITMAP_TYPE_PNG));
}

TEST(PictureCheck, PngChunksMustLieInsideTheFile)
{
    EXPECT_FALSE(Sound(Png(16, 12, 20, 973078532), wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(Sound(Png(16, 12, 20, 21), wxBITMAP_TYPE_PNG));
    const std::string whole = Png(16, 12, 20, 20);
    EXPECT_FALSE(Sound(whole.substr(0, whole.size() - 12), wxBITMAP_TYPE_PNG));  // no end chunk
}

// A TIFF's strips must lie in the file and hold, at the compression's largest expansion,
// the bytes its declared size needs: 7000 x 7000 x 3 bytes are not read from 100.
TEST(PictureCheck, TiffDataMustBeEnoughForItsSize)
{
    const struct { const char* name; std::string tiff; bool sound; } cases[] = {
        {"whole, one strip", Tiff(10, 10, 1, 1, 300), true},
        {"whole, five strips", Tiff(10, 10, 1, 5, 60), true},
        {"a byte short", Tiff(10, 10, 1, 5, 59), false},
        {"no data for 7000 x 7000", Tiff(7000, 7000, 1, 1, 100), false},
        {"deflate, enough", Tiff(7000, 7000, 8, 1, 142890), true},
        {"deflate, too little", Tiff(7000, 7000, 8, 1, 140000), false},
        {"packbits, too little", Tiff(100, 100, 32773, 1, 400), false},
        {"a strip past the end", Tiff(10, 10, 1, 5, 60, 1), false},
        {"no strips", Tiff(10, 10, 1, 0, 0), false},
        // libtiff takes the first of a tag given twice.
        {"an earlier width is the width", Tiff(1, 10, 1, 1, 30, 0, {{256, 4, 7000}}), false},
        {"the width given twice alike", Tiff(10, 10, 1, 1, 300, 0, {{256, 3, 10}}), true},
        {"the width as a byte", Tiff(10, 10, 1, 1, 300, 0, {{256, 1, 10}}), false},
        // libtiff works out the count of a single strip it is not given: what the picture
        // needs uncompressed, up to the end of the file otherwise.
        {"one strip without its count", Tiff(10, 10, 1, 1, 300, 0, {}, false), true},
        {"one strip without its count, a byte short", Tiff(10, 10, 1, 1, 299, 0, {}, false), false},
        {"deflate without its count, enough", Tiff(7000, 7000, 8, 1, 142890, 0, {}, false), true},
        {"deflate without its count, too little", Tiff(7000, 7000, 8, 1, 140000, 0, {}, false), false},
        {"five strips without their counts", Tiff(10, 10, 1, 5, 60, 0, {}, false), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sound(c.tiff, wxBITMAP_TYPE_TIFF), c.sound) << c.name;
}

TEST(PictureCheck, GifDataMustBeEnoughForItsFrame)
{
    // 9-bit codes: 100 bytes hold 88 codes, at most 88 x 91 / 2 = 4004 pixels.
    EXPECT_TRUE(Sound(Gif(16, 16, 100), wxBITMAP_TYPE_GIF));
    EXPECT_TRUE(Sound(Gif(4004, 1, 100), wxBITMAP_TYPE_GIF));
    EXPECT_FALSE(Sound(Gif(4005, 1, 100), wxBITMAP_TYPE_GIF));
    EXPECT_FALSE(Sound(Gif(7000, 7000, 10), wxBITMAP_TYPE_GIF));
    // Past 4096 codes each code gives at most 4096 pixels.
    EXPECT_TRUE(Sound(Gif(7000, 7000, 20000), wxBITMAP_TYPE_GIF));
}

TEST(PictureCheck, SizesWhosePixelCountOverflowsAreRefused)
{
    EXPECT_TRUE(PictureSizeAllowed(MaxPicturePixels, 1));
    EXPECT_TRUE(PictureSizeAllowed(1, MaxPicturePixels));
    EXPECT_TRUE(PictureSizeAllowed(7071, 7071));
    EXPECT_FALSE(PictureSizeAllowed(7072, 7072));
    EXPECT_FALSE(PictureSizeAllowed(MaxPicturePixels + 1, 1));
    EXPECT_FALSE(PictureSizeAllowed(0, 100));
    // 2^22 x (2^42 + 1) wraps to 2^22 pixels in 64 bits.
    EXPECT_FALSE(PictureSizeAllowed(4194304, 4398046511105ULL));
    EXPECT_FALSE(PictureSizeAllowed(1ULL << 32, 1ULL << 32));
}

TEST(PictureCheck, AnAnyMapWhosePixelCountOverflowsIsRefusedByTheCheckAndTheReader)
{
    const std::string pnm = "P5 4194304 4398046511105 255\n" + std::string(4194304, '\x80');
    EXPECT_FALSE(Sound(pnm, wxBITMAP_TYPE_PNM));
    wxImage image;
    EXPECT_FALSE(DecodePnm(reinterpret_cast<const unsigned char*>(pnm.data()), pnm.size(), image));
    EXPECT_FALSE(image.IsOk());
}

TEST(PictureCheck, AnyMapBitmapsAreRefusedAsTheReaderRefusesThem)
{
    EXPECT_FALSE(Sound("P1\n3 2\n010101", wxBITMAP_TYPE_PNM));
    EXPECT_FALSE(Sound(std::string("P4\n8 2\n\xF0\x0F", 10), wxBITMAP_TYPE_PNM));
    EXPECT_TRUE(Sound("P2\n3 2\n15\n0 1 2 3 4 5", wxBITMAP_TYPE_PNM));
}

TEST(PictureCheck, BmpDataShorterThanItsRowsIsRefused)
{
    // A 40-byte header for width x height pixels of 24 bits, the pixel data right after it.
    auto header = [](uint32_t width, uint32_t height) {
        std::string bmp = std::string("BM") + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8);
        for (uint32_t v : {width, height})
            for (int i = 0; i < 4; i++)
                bmp.push_back(static_cast<char>(v >> (8 * i)));
        return bmp + std::string("\x01\0\x18\0", 4) + std::string(24, '\0');
    };
    EXPECT_FALSE(Sound(header(7000, 7000), wxBITMAP_TYPE_BMP));
    // Rows of 3 x 101 bytes padded to 304; the last row's padding may be missing.
    const std::string small = header(101, 50);
    EXPECT_TRUE(Sound(small + std::string(304 * 50, '\x10'), wxBITMAP_TYPE_BMP));
    EXPECT_TRUE(Sound(small + std::string(304 * 49 + 303, '\x10'), wxBITMAP_TYPE_BMP));
    EXPECT_FALSE(Sound(small + std::string(304 * 49 + 302, '\x10'), wxBITMAP_TYPE_BMP));
}
