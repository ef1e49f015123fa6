/*
 * Tests PickedRows, which builds a scaled picture from source rows handed over one at a time.
 * Begin takes the full size, a PixelPick from NearestPick and whether alpha is kept. Wants then
 * tells which source rows the pick uses, and Put takes each wanted row. Finish gives the same
 * pixels as PickPixels over the whole picture, or an invalid image if a wanted row never came.
 * Begin refuses a pick that reaches past the picture, goes backward or is empty.
 */
#include "picture/picked_rows.h"
#include "picture/picture_scale.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every pixel a colour of its own, alpha too, so that a pixel from the wrong place shows.
wxImage Numbered(int width, int height)
{
    // The blue channel packs the high bits of x and y, so pictures wider or taller than 255 still
    // give each pixel its own colour.
    wxImage image(width, height, false);
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* a = image.GetAlpha();
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            *rgb++ = static_cast<unsigned char>(x);
            *rgb++ = static_cast<unsigned char>(y);
            *rgb++ = static_cast<unsigned char>(x >> 8 | (y >> 8) << 4);
            *a++ = static_cast<unsigned char>(x * 7 + y * 13);
        }
    return image;
}

void PutRow(PickedRows& rows, const wxImage& image, int y)
{
    const size_t width = static_cast<size_t>(image.GetWidth());
    // Rows are packed with no padding, so row y starts y·width·3 bytes into the RGB data and
    // y·width bytes into the alpha.
    rows.Put(y, image.GetData() + y * width * 3, image.GetAlpha() + y * width);
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Images of different sizes, or where only one has alpha, never match; otherwise the RGB
    // bytes, and the alpha bytes where present, are compared whole.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    return std::memcmp(a.GetData(), b.GetData(), pixels * 3) == 0 &&
           (!a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels) == 0);
}

struct ScaleCase {
    int fromWidth, fromHeight, toWidth, toHeight;
};

class PickedRowsScale : public testing::TestWithParam<ScaleCase> {};

// Rows handed over bottom-up, as a bottom-up file stores them, give the same pixels as the
// nearest-neighbour scale of the whole picture, shrinking or growing.
TEST_P(PickedRowsScale, MatchesTheWholePictureScale)
{
    const ScaleCase c = GetParam();
    const wxImage whole = Numbered(c.fromWidth, c.fromHeight);
    const wxSize full(c.fromWidth, c.fromHeight);
    PickedRows rows;
    // The last argument keeps alpha, so the alpha bytes are compared too.
    ASSERT_TRUE(rows.Begin(full, NearestPick(full, c.toWidth, c.toHeight), true));
    int wanted = 0;
    for (int y = c.fromHeight - 1; y >= 0; y--) {
        if (rows.Wants(y)) {
            wanted++;
            PutRow(rows, whole, y);
        }
    }
    // Each output row copies one source row, so at most toHeight rows are wanted; when growing 3×5
    // to 460×767, output rows share source rows and at most 5 are asked for.
    EXPECT_LE(wanted, c.toHeight);
    EXPECT_TRUE(SamePixels(rows.Finish(),
                           PickPixels(WholePicture(whole), NearestPick(full, c.toWidth, c.toHeight))));
}

// The cases shrink, grow, keep a single row, keep a single pixel, and halve exactly.
INSTANTIATE_TEST_SUITE_P(Sizes, PickedRowsScale,
                         testing::Values(ScaleCase{640, 480, 137, 102}, ScaleCase{3, 5, 460, 767},
                                         ScaleCase{1000, 1, 137, 1}, ScaleCase{1, 1, 1, 1},
                                         ScaleCase{2560, 1600, 1280, 800}));

TEST(PickedRows, ARowNeverPutLeavesNoPicture)
{
    const wxImage whole = Numbered(40, 30);
    const wxSize full(40, 30);
    PickedRows rows;
    ASSERT_TRUE(rows.Begin(full, NearestPick(full, 10, 10), true));
    // Row 27 is the last row this pick uses (the next test asserts it), so holding it back must
    // leave the result incomplete.
    ASSERT_TRUE(rows.Wants(27));
    for (int y = 0; y < 30; y++)
        if (y != 27 && rows.Wants(y))
            PutRow(rows, whole, y);
    EXPECT_FALSE(rows.Finish().IsOk());
}

TEST(PickedRows, APickOutsideThePictureIsRefused)
{
    PickedRows rows;
    PixelPick pick = NearestPick(wxSize(40, 30), 10, 10);
    ASSERT_EQ(pick.rows.back(), 27);
    // A picture 27 rows high has no row 27, and the pick's last row is 27.
    EXPECT_FALSE(rows.Begin(wxSize(40, 27), pick, false));
    pick.columns[3] = pick.columns[2] - 1;
    EXPECT_FALSE(rows.Begin(wxSize(40, 30), pick, false));
    EXPECT_FALSE(rows.Begin(wxSize(40, 30), PixelPick(), false));
    // After a refused Begin, no row is wanted.
    EXPECT_FALSE(rows.Wants(0));
}

// Without alpha the result has none, whatever the decoder hands over.
TEST(PickedRows, WithoutAlphaTheResultIsOpaque)
{
    const wxImage whole = Numbered(8, 8);
    const wxSize full(8, 8);
    PickedRows rows;
    ASSERT_TRUE(rows.Begin(full, NearestPick(full, 4, 4), false));
    for (int y = 0; y < 8; y++)
        PutRow(rows, whole, y);
    const wxImage picked = rows.Finish();
    ASSERT_TRUE(picked.IsOk());
    EXPECT_FALSE(picked.HasAlpha());
    // Shrinking 8 to 4, output pixel (3,2) takes source pixel (6,4); Numbered puts x in red and y
    // in green.
    EXPECT_EQ(picked.GetRed(3, 2), 6);
    EXPECT_EQ(picked.GetGreen(3, 2), 4);
}

}
