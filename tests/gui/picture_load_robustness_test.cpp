// Damaged picture files load as "no picture": never a crash, a hang or a huge allocation.
#include "board/board_view.h"
#include "tests/support/whole_picture.h"

#include "app/drawing_objects.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Encoded file contents as raw bytes, which the helpers below build, patch and write to disk.
typedef std::vector<unsigned char> Bytes;

// A 64 x 48 picture whose channels vary with x, y and x ^ y, so that a lossless round trip can be
// checked pixel by pixel.
wxImage Gradient()
{
    wxImage image(64, 48);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++)
            image.SetRGB(x, y, x * 4, y * 5, (x ^ y) * 3);
    return image;
}

// Encodes through wxWidgets' own handlers into memory; a failed save is reported but still returns
// whatever bytes were written.
Bytes Encode(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    Bytes bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A GIF whose pixels are literal 9-bit codes, with a clear code before the table grows.
Bytes Gif(int width, int height)
{
    // The frame descriptor starts right after the 6-byte signature, the 7-byte screen descriptor
    // and the 768-byte colour table, at 13 + 3 * 256; HugeGif, TransparentGif and the interlace
    // test rely on that offset.
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&](int v) { out.push_back(v & 255); out.push_back(v >> 8); };
    le16(width);
    le16(height);
    out.insert(out.end(), {0xF7, 0, 0});  // global table of 256 colours
    for (int i = 0; i < 256; i++)
        out.insert(out.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 128});
    out.push_back(0x2C);
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    out.push_back(0);
    out.push_back(8);  // minimum code size
    Bytes codes;
    uint32_t bits = 0;
    int count = 0;
    // Packs 9-bit codes least significant bit first; whole bytes leave as soon as 8 bits are
    // ready, and the rest stays in bits for the next code.
    auto emit = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        count += 9;
        while (count >= 8) {
            codes.push_back(bits & 255);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; i++) {
        // With a minimum code size of 8 the decoder adds one table entry per code from 258 onward,
        // and codes grow to 10 bits when the table reaches 512; a clear every 250 pixels adds at
        // most 249 entries, up to 507, so every code stays 9 bits.
        if (i % 250 == 0)
            emit(256);
        // Pixel i gets colour (i * 7) & 255, a literal code, which the transparency and interlace
        // tests recompute.
        emit((i * 7) & 255);
    }
    emit(257);
    // Flushes the last partial byte of the end code.
    if (count > 0)
        codes.push_back(bits & 255);
    // Splits the code stream into sub-blocks of at most 255 bytes, each after its length byte; the
    // zero length byte then ends the frame.
    for (size_t at = 0; at < codes.size(); at += 255) {
        size_t n = std::min<size_t>(255, codes.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), codes.begin() + at, codes.begin() + at + n);
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// The bitwise CRC-32 that PNG chunks carry; 0u - (crc & 1) is all ones when the low bit is set, so
// the polynomial is applied only then.
uint32_t Crc32(const unsigned char* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBE32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (v >> (24 - 8 * i)) & 255;
}

void PutLE16(Bytes& b, size_t at, unsigned v)
{
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
}

Bytes HugePng()
{
    Bytes png = Encode(Gradient(), wxBITMAP_TYPE_PNG);
    // Width and height of the header chunk, which follows the 8-byte signature and the chunk's
    // length and type, become 60000 each.
    PutBE32(png, 16, 60000);
    PutBE32(png, 20, 60000);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and sits
    // at offset 29; a wrong checksum would make the loader reject the file before the size is
    // tried.
    PutBE32(png, 29, Crc32(&png[12], 17));  // the header chunk's checksum stays right
    return png;
}

// A chunk after the header claims almost a gigabyte.
Bytes LongChunkPng()
{
    Bytes png = Encode(Gradient(), wxBITMAP_TYPE_PNG);
    // Offset 33 is the length field of the chunk right after the header chunk, whose checksum ends
    // at 33.
    PutBE32(png, 33, 973078532);
    return png;
}

Bytes HugeJpeg()
{
    Bytes jpeg = Encode(Gradient(), wxBITMAP_TYPE_JPEG);
    // Walks the segments after the start marker, skipping each by its 2 marker bytes plus its
    // big-endian length, until the baseline frame header.
    for (size_t at = 2; at + 9 < jpeg.size();) {
        unsigned marker = jpeg[at + 1];
        if (marker == 0xC0) {
            // In that header the precision byte at at + 4 is followed by the big-endian height and
            // width, so both are overwritten.
            jpeg[at + 5] = jpeg[at + 7] = 0xFD;  // 65000 x 65000
            jpeg[at + 6] = jpeg[at + 8] = 0xE8;
            break;
        }
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return jpeg;
}

Bytes HugeGif()
{
    Bytes gif = Gif(40, 30);
    // The screen size at offsets 6 and 8 and the frame size in the descriptor are all raised to
    // 65535 x 65535, so that neither alone can bound the allocation.
    PutLE16(gif, 6, 65535);
    PutLE16(gif, 8, 65535);
    size_t descriptor = 13 + 3 * 256;
    PutLE16(gif, descriptor + 5, 65535);
    PutLE16(gif, descriptor + 7, 65535);
    return gif;
}

// A 12 x 8 RGB TIFF stored bottom-up in one strip with every byte of its data, under the
// given compression tag: it goes through libtiff's RGBA conversion.
Bytes BottomUpTiff(unsigned compression)
{
    const unsigned width = 12, height = 8, entries = 10;
    // The directory holds 2 count bytes, 12 bytes per entry and a 4-byte next-directory offset, so
    // the pixel data starts at 8 + 2 + 120 + 4 = 134 and fills 12 * 8 * 3 = 288 bytes.
    const uint32_t dataAt = 8 + 2 + 12 * entries + 4, dataBytes = width * height * 3;
    // Little-endian header whose directory offset is 8, right after itself.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto le16 = [&](unsigned v) { tiff.push_back(v & 255); tiff.push_back(v >> 8); };
    auto le32 = [&](uint32_t v) { le16(v & 0xFFFF); le16(v >> 16); };
    le16(entries);
    // Each entry has count 1, so its value fits in the 4-byte field; a 16-bit value sits in its
    // low two bytes, which come first in little-endian order.
    auto entry = [&](unsigned tag, unsigned type, uint32_t value) {
        le16(tag);
        le16(type);
        le32(1);
        le32(value);
    };
    // Entries go in ascending tag order: width, height, bits per sample, compression, photometric,
    // strip offsets, orientation, samples per pixel, rows per strip and strip byte count.
    entry(256, 3, width);
    entry(257, 3, height);
    entry(258, 3, 8);
    entry(259, 3, compression);
    entry(262, 3, 2);  // RGB
    entry(273, 4, dataAt);
    entry(274, 3, 4);  // bottom-up
    entry(277, 3, 3);
    entry(278, 3, height);
    entry(279, 4, dataBytes);
    // Zero next-directory offset: a single picture.
    le32(0);
    for (uint32_t i = 0; i < dataBytes; i++)
        tiff.push_back(static_cast<unsigned char>(i * 37));
    return tiff;
}

Bytes Truncated(Bytes bytes, double fraction)
{
    // Keeps the leading part only, rounding down: 0.3 of 1000 bytes keeps 300.
    bytes.resize(static_cast<size_t>(bytes.size() * fraction));
    return bytes;
}

Bytes Random(size_t size, unsigned seed)
{
    // A fixed seed makes each noise file the same on every run, so a failure can be repeated.
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (unsigned char& b : bytes)
        b = generator() & 255;
    return bytes;
}

// Overwrites the first bytes in place, keeping the length; bytes must be at least as long as
// magic.
Bytes WithMagic(Bytes bytes, const std::string& magic)
{
    std::copy(magic.begin(), magic.end(), bytes.begin());
    return bytes;
}

struct PictureFile {
    std::string name;
    Bytes bytes;
};

// Each test gets its own fresh directory, removed with everything in it afterwards.
class PictureLoad : public testing::Test {
protected:
    void SetUp() override
    {
        // CreateTempFileName makes a uniquely named file; it is deleted so a directory can take
        // its name.
        directory = wxFileName::CreateTempFileName(wxS("pictures"));
        wxRemoveFile(directory);
        ASSERT_TRUE(wxFileName::Mkdir(directory));
    }
    void TearDown() override { wxFileName::Rmdir(directory, wxPATH_RMDIR_RECURSIVE); }

    wxString Write(const PictureFile& file)
    {
        wxString path = directory + wxS("/") + wxString::FromUTF8(file.name);
        // The stream closes when Write returns, so the file is complete before the caller loads
        // it.
        std::ofstream out(path.utf8_str().data(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        return path;
    }

    wxString directory;
};

}

TEST_F(PictureLoad, SoundFilesOfEveryFormatLoad)
{
    const wxImage gradient = Gradient();
    // Each entry must decode to the gradient's 64 x 48 size.
    const PictureFile files[] = {
        {"good.png", Encode(gradient, wxBITMAP_TYPE_PNG)},
        {"good.jpg", Encode(gradient, wxBITMAP_TYPE_JPEG)},
        {"good.tif", Encode(gradient, wxBITMAP_TYPE_TIFF)},
        {"good.bmp", Encode(gradient, wxBITMAP_TYPE_BMP)},
        {"good.pcx", Encode(gradient, wxBITMAP_TYPE_PCX)},
        {"good.pnm", Encode(gradient, wxBITMAP_TYPE_PNM)},
        {"good.gif", Gif(64, 48)},
        // Named for another format: the content decides.
        {"png-inside.jpg", Encode(gradient, wxBITMAP_TYPE_PNG)},
    };
    for (const PictureFile& file : files) {
        wxImage image;
        EXPECT_TRUE(LoadWholePicture(Write(file), image)) << file.name;
        EXPECT_EQ(image.GetWidth(), 64) << file.name;
        EXPECT_EQ(image.GetHeight(), 48) << file.name;
    }
    wxImage bottomUp;
    // Compression 1 stores the strip uncompressed.
    EXPECT_TRUE(LoadWholePicture(Write({"bottom-up.tif", BottomUpTiff(1)}), bottomUp));
    EXPECT_EQ(bottomUp.GetSize(), wxSize(12, 8));
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Sizes are compared first so std::equal never reads past the end of b; only RGB data is
    // compared, never alpha.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// Sixteen colours: the encoder writes a palette where the format has one.
wxImage Stripes()
{
    // Red and green each take 0, 80, 160 or 240 with blue fixed at 200: 4 x 4 = 16 colours.
    wxImage image(30, 20);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 30; x++)
            image.SetRGB(x, y, (x % 4) * 80, (y % 4) * 80, 200);
    return image;
}

TEST_F(PictureLoad, LosslessFormatsKeepEveryPixel)
{
    // Both a many-coloured picture and a palette-sized one go through every lossless format.
    for (const wxImage& picture : {Gradient(), Stripes()}) {
        for (auto [ext, type] : {std::pair{"png", wxBITMAP_TYPE_PNG}, std::pair{"tif", wxBITMAP_TYPE_TIFF},
                                 std::pair{"bmp", wxBITMAP_TYPE_BMP}, std::pair{"pcx", wxBITMAP_TYPE_PCX},
                                 std::pair{"pnm", wxBITMAP_TYPE_PNM}}) {
            wxImage image;
            EXPECT_TRUE(LoadWholePicture(Write({std::string("lossless.") + ext, Encode(picture, type)}), image)) << ext;
            EXPECT_TRUE(SamePixels(image, picture)) << ext << " " << picture.GetWidth();
        }
    }
}

TEST_F(PictureLoad, EveryKindOfAnyMapDecodes)
{
    // Two rows of three pixels.
    struct Case {
        std::string name, bytes;
        unsigned char expected[18];
    };
    // Built from length-given pieces because the samples contain zero bytes; the two bytes of each
    // sample are equal, so 0xFFFF reads as 255 and 0x8080 as 128.
    const std::string sixteen = std::string("P6 3 2 65535\n") + std::string("\xFF\xFF\0\0\0\0", 6) +
                                std::string("\0\0\xFF\xFF\0\0", 6) + std::string("\0\0\0\0\xFF\xFF", 6) +
                                std::string(18, '\x80');
    // Samples are scaled to 0..255 by the maximum value: in the first case 8 of 15 gives 136 and 7
    // gives 119.
    const Case cases[] = {
        {"text-grey.pnm", "P2 3 2 15\n0 15 8 15 0 7", {0, 0, 0, 255, 255, 255, 136, 136, 136,
                                                       255, 255, 255, 0, 0, 0, 119, 119, 119}},
        {"grey.pnm", std::string("P5 3 2 255\n\0\xFF\x80\xFF\0\x7F", 17),
         {0, 0, 0, 255, 255, 255, 128, 128, 128, 255, 255, 255, 0, 0, 0, 127, 127, 127}},
        {"text-colour.pnm", "P3 3 2 255 255 0 0 0 255 0 0 0 255 1 2 3 4 5 6 7 8 9",
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"sixteen-bit.pnm", sixteen, {255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128, 128, 128, 128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        wxImage image;
        ASSERT_TRUE(LoadWholePicture(Write({c.name, Bytes(c.bytes.begin(), c.bytes.end())}), image)) << c.name;
        ASSERT_EQ(image.GetWidth(), 3) << c.name;
        ASSERT_EQ(image.GetHeight(), 2) << c.name;
        EXPECT_TRUE(std::equal(c.expected, c.expected + 18, image.GetData())) << c.name;
    }
    // Refused: a sample of 16 above the maximum 15, a maximum of 0, a colour map with 3 of its 18
    // samples, and a one-bit map.
    for (const char* bad : {"P2 3 2 15\n0 15 8 15 0 16", "P5 3 2 0\n\1\1\1\1\1\1", "P3 3 2 255 1 2 3",
                            "P1\n3 2\n010101"}) {
        wxImage image;
        EXPECT_FALSE(LoadWholePicture(Write({"bad.pnm", Bytes(bad, bad + std::strlen(bad))}), image)) << bad;
    }
}

// The GIF of Gif() with a graphic control block that makes one colour transparent, its
// frame interlaced when asked.
Bytes TransparentGif(int width, int height, unsigned char transparent)
{
    Bytes gif = Gif(width, height);
    const size_t descriptor = 13 + 3 * 256;
    // A graphic control extension goes before the frame descriptor: block size 4, flags 1 for a
    // transparent index, zero delay, the index, then the block terminator.
    gif.insert(gif.begin() + descriptor, {0x21, 0xF9, 4, 1, 0, 0, transparent, 0});
    return gif;
}

TEST_F(PictureLoad, GifTransparencyShowsTheBackground)
{
    wxImage image;
    // Index 21 is hit where (i * 7) & 255 == 21, i.e. i % 256 == 3, so 12 of the 3072 pixels are
    // transparent.
    ASSERT_TRUE(LoadWholePicture(Write({"transparent.gif", TransparentGif(64, 48, 7 * 3)}), image));
    // Transparency is replaced by the background colour, not kept as alpha or a mask.
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_FALSE(image.HasMask());
    const wxColour background = LightYellowRgb();
    int hidden = 0;
    for (int i = 0; i < 64 * 48; i++) {
        const int x = i % 64, y = i / 64, index = (i * 7) & 255;
        const bool clear = index == 21;
        // Colour k of the table is (k, 255 - k, 128).
        EXPECT_EQ(image.GetRed(x, y), clear ? background.Red() : index) << x << "," << y;
        EXPECT_EQ(image.GetGreen(x, y), clear ? background.Green() : 255 - index) << x << "," << y;
        EXPECT_EQ(image.GetBlue(x, y), clear ? background.Blue() : 128) << x << "," << y;
        hidden += clear;
    }
    EXPECT_GT(hidden, 0);
}

TEST_F(PictureLoad, InterlacedGifRowsComeBackInOrder)
{
    Bytes gif = Gif(16, 12);
    // The flags byte of the frame descriptor, at offset 9 within it.
    gif[13 + 3 * 256 + 9] |= 0x40;  // the interlace flag
    wxImage image;
    ASSERT_TRUE(LoadWholePicture(Write({"interlaced.gif", gif}), image));
    // Stored rows 0..11 hold image rows 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9, 11.
    const int order[] = {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9, 11};
    // Stored row s begins with pixel s * 16, whose colour index and so red are (s * 16 * 7) & 255.
    for (int stored = 0; stored < 12; stored++)
        EXPECT_EQ(image.GetRed(0, order[stored]), (stored * 16 * 7) & 255) << stored;
}

// The fuzzing seeds: small files of every format as common tools write them.
TEST_F(PictureLoad, SeedPicturesOfEveryFormatLoad)
{
    // The seed files sit under the source directory, which only this variable gives.
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    wxArrayString seeds;
    wxDir::GetAllFiles(wxString::FromUTF8(source) + wxS("/tests/fuzz/picture/seeds"), &seeds);
    // At least 20 seeds, so that a missing directory cannot pass as an empty list.
    EXPECT_GE(seeds.size(), 20u);
    for (const wxString& seed : seeds) {
        wxImage image;
        EXPECT_TRUE(LoadWholePicture(seed, image)) << seed.utf8_str().data();
    }
}

TEST_F(PictureLoad, DamagedFilesLoadAsNoPicture)
{
    const wxImage gradient = Gradient();
    std::vector<PictureFile> files = {
        {"empty.png", {}},
        {"empty.jpg", {}},
        {"noise.png", Random(4000, 1)},
        {"noise.jpg", Random(4000, 2)},
        {"noise.gif", Random(4000, 3)},
        {"noise.tif", Random(4000, 4)},
        {"noise-png-magic.png", WithMagic(Random(4000, 5), "\x89PNG\r\n\x1a\n")},
        {"noise-jpeg-magic.jpg", WithMagic(Random(4000, 6), "\xFF\xD8\xFF\xE0")},
        {"noise-gif-magic.gif", WithMagic(Random(4000, 7), "GIF89a")},
        {"noise-tiff-magic.tif", WithMagic(Random(4000, 8), "II*")},
        {"noise-bmp-magic.bmp", WithMagic(Random(4000, 9), "BM")},
        {"noise-pnm-magic.pnm", WithMagic(Random(4000, 10), "P6\n")},
        {"huge.png", HugePng()},
        {"huge.jpg", HugeJpeg()},
        {"huge.gif", HugeGif()},
        {"huge.pnm", WithMagic(Bytes(2000, '0'), "P6\n90000 90000\n255\n")},
        {"long-chunk.png", LongChunkPng()},
        // No codec reads compression 0: not a blank picture of the declared size.
        {"no-codec.tif", BottomUpTiff(0)},
    };
    // Each valid encoding is also cut at 2, 30, 70 and 97 percent of its length.
    struct { const char* ext; Bytes whole; } formats[] = {
        {"png", Encode(gradient, wxBITMAP_TYPE_PNG)},
        {"jpg", Encode(gradient, wxBITMAP_TYPE_JPEG)},
        {"gif", Gif(64, 48)},
        {"tif", Encode(gradient, wxBITMAP_TYPE_TIFF)},
        {"bmp", Encode(gradient, wxBITMAP_TYPE_BMP)},
        {"pcx", Encode(gradient, wxBITMAP_TYPE_PCX)},
        {"pnm", Encode(gradient, wxBITMAP_TYPE_PNM)},
    };
    for (const auto& format : formats) {
        for (double fraction : {0.02, 0.3, 0.7, 0.97}) {
            files.push_back({"cut-" + std::to_string(int(fraction * 100)) + "." + format.ext,
                             Truncated(format.whole, fraction)});
        }
    }
    for (const PictureFile& file : files) {
        wxImage image;
        // A refused file must also leave the image invalid, not partly filled.
        EXPECT_FALSE(LoadWholePicture(Write(file), image)) << file.name;
        EXPECT_FALSE(image.IsOk()) << file.name;
    }
}

TEST_F(PictureLoad, MissingFilesAndDirectoriesAreNoPicture)
{
    wxImage image;
    EXPECT_FALSE(LoadWholePicture(directory + wxS("/missing.png"), image));
    // A directory, an empty path and a backslashed name are refused like a missing file.
    EXPECT_FALSE(LoadWholePicture(directory, image));
    EXPECT_FALSE(LoadWholePicture(wxString(), image));
    EXPECT_FALSE(LoadWholePicture(wxS("resource\\no-such-picture"), image));
    EXPECT_FALSE(image.IsOk());
}

TEST_F(PictureLoad, DamagedThumbnailLeavesTheCellAsItWas)
{
    // This fixture does not create the drawing objects the board view needs, so the test creates
    // and deletes them itself.
    CreateGdiObjects();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("pictures"));
    BoardView* view = new BoardView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
    view->SetViewSize(592, 444);
    view->SetGridSize(4, 4);
    view->SetGap(2);
    view->SetFrameWidth(3);
    wxString path = Write({"cut.png", Truncated(Encode(Gradient(), wxBITMAP_TYPE_PNG), 0.5)});
    // A half-written PNG gives no thumbnail, and the cell keeps no name.
    EXPECT_FALSE(view->SetCellPicture(0, path));
    EXPECT_TRUE(view->GetCellName(0).empty());
    wxString good = Write({"good.png", Encode(Gradient(), wxBITMAP_TYPE_PNG)});
    // A good file afterwards still loads into the next cell and records its path as the name.
    EXPECT_TRUE(view->SetCellPicture(1, good));
    EXPECT_EQ(view->GetCellName(1), good);
    frame->Destroy();
    DeleteGdiObjects();
}

// Files that crashed the loader once, and BMP files of every header version and coding with
// a few bytes changed: each loads or not, never touching memory it should not.
TEST_F(PictureLoad, RegressionsAndMutatedBmpFilesLoadOrAreRefused)
{
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const wxString inputs = wxString::FromUTF8(source) + wxS("/tests/fuzz/picture/");
    wxArrayString regressions, seeds;
    wxDir::GetAllFiles(inputs + wxS("regressions"), &regressions);
    wxDir::GetAllFiles(inputs + wxS("seeds"), &seeds, wxS("*.bmp"));
    EXPECT_GE(seeds.size(), 10u);
    for (const wxString& file : regressions) {
        wxImage image;
        // The result is ignored: the test only requires that loading returns.
        LoadWholePicture(file, image);
    }
    // A fixed seed makes the mutations the same on every run.
    std::mt19937 generator(22);
    for (const wxString& seed : seeds) {
        std::ifstream in(seed.utf8_str().data(), std::ios::binary);
        // The extra parentheses keep this a variable, not a function declaration.
        const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 54 bytes are the file header and the smallest common info header, so each seed has more
        // than headers alone.
        ASSERT_GT(original.size(), 54u);
        for (int round = 0; round < 200; round++) {
            Bytes mutated = original;
            // Rounds change 1, 2, 3 or 4 bytes in turn; any position can be hit, headers included.
            for (int change = 0; change < 1 + round % 4; change++)
                mutated[generator() % mutated.size()] = static_cast<unsigned char>(generator());
            wxImage image;
            // Every mutation overwrites the same file, and again only a return is required.
            LoadWholePicture(Write({"mutated.bmp", mutated}), image);
        }
    }
}
