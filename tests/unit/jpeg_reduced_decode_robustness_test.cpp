// JPEG data decoded through the library at a reduced scale: exact sizes, close content,
// damaged data refused.
#include "picture/jpeg_reduced_decode.h"
#include "picture/picture_check.h"

#include "tests/support/toolkit_environment.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <algorithm>
#include <vector>

#include <jpeglib.h>

namespace {

const testing::Environment* const TheToolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

typedef std::vector<unsigned char> Bytes;

// A photo-like sample: smooth gradients with a little fine noise.
unsigned char Sample(int x, int y, int c)
{
    const unsigned noise = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 28;
    const int value = c == 0 ? x / 3 + y / 5 : c == 1 ? 200 - y / 4 : (x + y) / 7 + 30;
    return static_cast<unsigned char>((value + static_cast<int>(noise)) & 255);
}

// Compressed by the library itself, in any of its colour spaces (stored as `stored` when
// given), baseline or progressive; of the samples of Sample, or of one flat colour, or with
// only the top left 8 x 8 pixels of them (`only` 0 and 1).
Bytes Encode(int width, int height, int components, J_COLOR_SPACE space, bool progressive = false,
             J_COLOR_SPACE stored = JCS_UNKNOWN, int only = -1)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    if (stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&info, stored);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; x++)
            for (int c = 0; c < components; c++)
                row[x * components + c] = only == 0 ? 90 : only == 1 && (x >= 8 || info.next_scanline >= 8) ? 0
                                          : Sample(x, static_cast<int>(info.next_scanline), c);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&info);
    return bytes;
}

wxImage ToolkitDecode(const Bytes& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_JPEG);
    return image;
}

PictureSizeNeed Needs(const wxSize& size)
{
    return [size](const wxSize&, wxSize& needed) {
        needed = size;
        return true;
    };
}

// The mean, over every pixel and channel, of how far the reduced picture lies from the
// average of the full pixels it stands for.
double MeanDistanceFromBlocks(const wxImage& reduced, const wxImage& full, int reduction)
{
    double total = 0;
    for (int y = 0; y < reduced.GetHeight(); y++)
        for (int x = 0; x < reduced.GetWidth(); x++) {
            double sum[3] = {0, 0, 0};
            int count = 0;
            for (int fy = y * reduction; fy < (y + 1) * reduction && fy < full.GetHeight(); fy++)
                for (int fx = x * reduction; fx < (x + 1) * reduction && fx < full.GetWidth(); fx++) {
                    sum[0] += full.GetRed(fx, fy);
                    sum[1] += full.GetGreen(fx, fy);
                    sum[2] += full.GetBlue(fx, fy);
                    count++;
                }
            total += std::fabs(sum[0] / count - reduced.GetRed(x, y)) +
                     std::fabs(sum[1] / count - reduced.GetGreen(x, y)) +
                     std::fabs(sum[2] / count - reduced.GetBlue(x, y));
        }
    return total / (3.0 * reduced.GetWidth() * reduced.GetHeight());
}

}

TEST(JpegReduction, TheSmallestScaleThatStillGivesTheSizeNeeded)
{
    const struct { wxSize full, needed; int reduction; } cases[] = {
        {{4000, 3000}, {137, 102}, 8},
        {{6000, 4000}, {1280, 853}, 4},
        {{1000, 800}, {460, 368}, 2},
        {{1000, 800}, {501, 368}, 1},
        {{100, 100}, {137, 137}, 1},
        // Sides round up: 801 / 8 gives 101 columns, 601 / 8 gives 76 rows.
        {{801, 601}, {101, 76}, 8},
        {{801, 601}, {102, 76}, 4},
        {{801, 601}, {101, 77}, 4},
        {{1, 5000}, {460, 914}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegReductionFor(c.full, c.needed), c.reduction)
            << c.full.x << "x" << c.full.y << " for " << c.needed.x << "x" << c.needed.y;
}

// Without a size asked for, the pixels are the toolkit's own decoder's, bit for bit.
TEST(JpegDecode, FullSizeIsTheToolkitsDecode)
{
    const struct { int components; J_COLOR_SPACE space; } kinds[] = {{3, JCS_RGB}, {1, JCS_GRAYSCALE}};
    for (const auto& kind : kinds) {
        const Bytes bytes = Encode(803, 601, kind.components, kind.space);
        ReducedPicture picture;
        ASSERT_TRUE(DecodeJpegReduced(bytes.data(), bytes.size(), PictureSizeNeed(), picture));
        const wxImage expected = ToolkitDecode(bytes);
        ASSERT_TRUE(expected.IsOk());
        EXPECT_EQ(picture.reduction, 1);
        EXPECT_EQ(picture.fullSize, wxSize(803, 601));
        ASSERT_EQ(picture.image.GetSize(), expected.GetSize());
        EXPECT_FALSE(picture.image.HasAlpha());
        EXPECT_EQ(0, std::memcmp(picture.image.GetData(), expected.GetData(), 803 * 601 * 3))
            << kind.components << " components";
    }
}

TEST(JpegDecode, ReducedSizesAreExactAndTheContentClose)
{
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Bytes bytes = Encode(803, 601, 3, JCS_RGB, progressive);
        const wxImage full = ToolkitDecode(bytes);
        ASSERT_TRUE(full.IsOk());
        const struct { wxSize needed; int reduction; wxSize decoded; } cases[] = {
            {{101, 76}, 8, {101, 76}},
            {{137, 102}, 4, {201, 151}},
            {{400, 300}, 2, {402, 301}},
            {{500, 300}, 1, {803, 601}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.reduction);
            ReducedPicture picture;
            ASSERT_TRUE(DecodeJpegReduced(bytes.data(), bytes.size(), Needs(c.needed), picture));
            EXPECT_EQ(picture.reduction, c.reduction);
            EXPECT_EQ(picture.fullSize, wxSize(803, 601));
            ASSERT_EQ(picture.image.GetSize(), c.decoded);
            EXPECT_LT(MeanDistanceFromBlocks(picture.image, full, c.reduction), 1.5);
        }
    }
}

TEST(JpegDecode, TheSizeNeededIsAskedWithTheFullSize)
{
    const Bytes bytes = Encode(640, 480, 3, JCS_RGB);
    wxSize asked;
    ReducedPicture picture;
    const PictureSizeNeed need = [&asked](const wxSize& full, wxSize& needed) {
        asked = full;
        needed = wxSize(full.x / 4, full.y / 4);
        return true;
    };
    ASSERT_TRUE(DecodeJpegReduced(bytes.data(), bytes.size(), need, picture));
    EXPECT_EQ(asked, wxSize(640, 480));
    EXPECT_EQ(picture.reduction, 4);
    EXPECT_EQ(picture.image.GetSize(), wxSize(160, 120));
    // A size the user refuses is not decoded at all.
    ReducedPicture refused;
    EXPECT_FALSE(DecodeJpegReduced(bytes.data(), bytes.size(), [](const wxSize&, wxSize&) { return false; },
                                   refused));
    EXPECT_FALSE(refused.image.IsOk());
}

// CMYK (and YCCK, which the decoder turns into CMYK) comes out as RGB at every scale, read
// as the encoders that write an Adobe marker store it: inverted ink, so a sample is the
// light left, and a colour channel is its sample times the black sample.
TEST(JpegDecode, CmykAndYcckComeOutAsRgbAtEveryScale)
{
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK})
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(std::to_string(stored) + (progressive ? " progressive" : " baseline"));
            const Bytes bytes = Encode(203, 157, 4, JCS_CMYK, progressive, stored);
            for (const wxSize& need : {wxSize(26, 20), wxSize(203, 157)}) {
                ReducedPicture picture;
                ASSERT_TRUE(DecodeJpegReduced(bytes.data(), bytes.size(), Needs(need), picture));
                const int r = picture.reduction;
                ASSERT_EQ(picture.image.GetSize(), wxSize((203 + r - 1) / r, (157 + r - 1) / r));
                // The samples of the middle of each reduced block, converted.
                double distance = 0;
                const int w = picture.image.GetWidth(), h = picture.image.GetHeight();
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        for (int c = 0; c < 3; c++) {
                            const int fx = std::min(x * r + r / 2, 202), fy = std::min(y * r + r / 2, 156);
                            const double light = Sample(fx, fy, c) * Sample(fx, fy, 3) / 255.0;
                            distance += std::fabs(light - picture.image.GetData()[3 * (y * w + x) + c]);
                        }
                EXPECT_LT(distance / (3.0 * w * h), r == 1 ? 3.0 : 8.0) << r;
            }
        }
}

TEST(JpegDecode, BrokenDataIsRefused)
{
    ReducedPicture picture;
    const Bytes good = Encode(64, 48, 3, JCS_RGB);
    Bytes noFrame(good.begin(), good.begin() + 2);
    noFrame.insert(noFrame.end(), {0xFF, 0xD9});
    Bytes badTables = good;
    for (size_t i = 2; i < 200 && i < badTables.size(); i++)
        badTables[i] ^= 0x5A;
    for (const Bytes& broken : {noFrame, badTables, Bytes{0xFF, 0xD8}}) {
        EXPECT_FALSE(DecodeJpegReduced(broken.data(), broken.size(), PictureSizeNeed(), picture));
        EXPECT_FALSE(picture.image.IsOk());
    }
}

// Progressive data with `extra` empty scans of the first component's AC coefficients
// before its end: each costs the decoder a pass over that component's blocks.
Bytes WithEmptyScans(Bytes jpeg, int extra)
{
    const Bytes scan = {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0};
    Bytes scans;
    for (int i = 0; i < extra; i++)
        scans.insert(scans.end(), scan.begin(), scan.end());
    jpeg.insert(jpeg.end() - 2, scans.begin(), scans.end());
    return jpeg;
}

int ScansOf(const Bytes& jpeg)
{
    int scans = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); i++)
        scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
    return scans;
}

// The frame header of the data changed to claim another size.
Bytes Claiming(Bytes jpeg, int width, int height)
{
    for (size_t at = 2; at + 9 < jpeg.size();) {
        const unsigned marker = jpeg[at + 1];
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[at + 8] = static_cast<unsigned char>(width);
            break;
        }
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return jpeg;
}

// The header check refuses data with more scans than real files have before any is
// decoded; the decoder itself would go through every one.
TEST(JpegCheck, DataWithMoreScansThanTheLimitIsRefused)
{
    const Bytes progressive = Encode(400, 300, 3, JCS_RGB, true);
    const int own = ScansOf(progressive);
    ASSERT_LT(own, 20);
    const struct { int scans; bool sound; } cases[] = {
        {own, true}, {MaxJpegScans, true}, {MaxJpegScans + 1, false}, {3000, false}};
    for (const auto& c : cases) {
        const Bytes bytes = WithEmptyScans(progressive, c.scans - own);
        ASSERT_EQ(ScansOf(bytes), c.scans);
        EXPECT_EQ(IsPictureDataSound(bytes.data(), bytes.size(), wxBITMAP_TYPE_JPEG), c.sound) << c.scans;
        ReducedPicture picture;
        EXPECT_TRUE(DecodeJpegReduced(bytes.data(), bytes.size(), Needs(wxSize(50, 38)), picture)) << c.scans;
    }
}

// A few kilobytes claiming 7071 x 7071 would make the decoder of gathered scans hold 300 MB;
// a baseline file streams, and its claim costs only the reduced picture.
TEST(JpegDecode, GatheredScansMayHoldOnlyABoundedBufferForEachByte)
{
    const struct { bool progressive; int width, height; bool decoded; } cases[] = {
        {true, 400, 300, true}, {true, 7071, 7071, false}, {false, 7071, 7071, true}};
    for (const auto& c : cases) {
        const Bytes bytes = Claiming(Encode(400, 300, 3, JCS_RGB, c.progressive, JCS_UNKNOWN, 1), c.width, c.height);
        ReducedPicture picture;
        EXPECT_EQ(DecodeJpegReduced(bytes.data(), bytes.size(), Needs(wxSize(100, 100)), picture), c.decoded)
            << c.progressive << " " << c.width;
    }
    // Flat pictures, the most blocks for each byte that real files hold, stay well within it.
    for (bool progressive : {false, true}) {
        const Bytes flat = Encode(2000, 1500, 3, JCS_RGB, progressive, JCS_UNKNOWN, 0);
        // The library's default 4:2:0: 250 x 188 blocks of luma, two of 125 x 94 of colour.
        const unsigned long long buffer = (250ULL * 188 + 2 * 125 * 94) * 128;
        EXPECT_LT(buffer, MaxJpegBufferPerByte / 4 * flat.size()) << flat.size();
    }
}

// Damaged data at every scale: decoded or refused, never a read outside the data or the
// picture (the address-sanitizer build runs this too).
TEST(JpegDecode, DamagedDataAtEveryScaleIsDecodedOrRefused)
{
    const Bytes good = Encode(203, 157, 3, JCS_RGB);
    const wxSize needs[] = {{26, 20}, {51, 40}, {102, 79}, {203, 157}};
    std::vector<Bytes> damaged;
    for (size_t cut = 0; cut < good.size(); cut += good.size() / 23 + 1)
        damaged.emplace_back(good.begin(), good.begin() + cut);
    for (size_t at = 2; at < good.size(); at += good.size() / 41 + 1) {
        Bytes flipped = good;
        flipped[at] ^= 0xFF;
        damaged.push_back(flipped);
    }
    for (const Bytes& bytes : damaged)
        for (const wxSize& need : needs) {
            ReducedPicture picture;
            if (DecodeJpegReduced(bytes.data(), bytes.size(), Needs(need), picture)) {
                ASSERT_TRUE(picture.image.IsOk());
                const int r = picture.reduction;
                EXPECT_EQ(picture.image.GetWidth(), (picture.fullSize.x + r - 1) / r);
                EXPECT_EQ(picture.image.GetHeight(), (picture.fullSize.y + r - 1) / r);
            }
        }
}
