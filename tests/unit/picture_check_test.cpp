// The header check refuses data that cannot hold the picture its header declares.
#include "picture/picture_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
