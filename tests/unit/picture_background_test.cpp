/*
 * Tests FlattenOntoBackground, which turns a picture's alpha or mask colour into a given
 * background colour and leaves an image with neither. Partly see-through pixels are blended with
 * rounding. Opaque pictures keep every pixel. A copy that shares the pixels is left unchanged.
 */
#include "picture/picture_background.h"

#include <gtest/gtest.h>

namespace {

// The background colour every test flattens onto.
const wxColour Background(255, 255, 205);

std::string Rgb(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

}

TEST(PictureBackground, AlphaIsCompositedOverTheBackground)
{
    wxImage image(3, 1);
    image.SetAlpha();
    const unsigned char alphas[] = {255, 128, 0};
    for (int x = 0; x < 3; x++) {
        image.SetRGB(x, 0, 20, 40, 220);
        // Alpha 255, 128 and 0 give the pixel's own colour, a blend, and the background. For red
        // at alpha 128: (20·128 + 255·127 + 127) / 255 = 35072 / 255, which truncates to 137.
        image.SetAlpha(x, 0, alphas[x]);
    }
    ASSERT_TRUE(FlattenOntoBackground(image, Background));
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(Rgb(image, 0, 0), "20,40,220");
    // (c·128 + bg·127 + 127) / 255
    EXPECT_EQ(Rgb(image, 1, 0), "137,147,213");
    EXPECT_EQ(Rgb(image, 2, 0), "255,255,205");
}

TEST(PictureBackground, TheMaskColourBecomesTheBackground)
{
    wxImage image(2, 1);
    image.SetRGB(0, 0, 1, 2, 3);
    image.SetRGB(1, 0, 9, 8, 7);
    // Pixel 0's colour 1,2,3 is the mask, so only that pixel turns into the background.
    image.SetMaskColour(1, 2, 3);
    ASSERT_TRUE(FlattenOntoBackground(image, Background));
    EXPECT_FALSE(image.HasMask());
    EXPECT_EQ(Rgb(image, 0, 0), "255,255,205");
    EXPECT_EQ(Rgb(image, 1, 0), "9,8,7");
}

TEST(PictureBackground, AnOpaquePictureIsLeftAsItIs)
{
    wxImage image(3, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            image.SetRGB(x, y, static_cast<unsigned char>(40 * x + 1), static_cast<unsigned char>(90 * y + 2),
                         static_cast<unsigned char>(255 - 30 * x - 70 * y));
    // Colours of the background itself, which a flattening might take for see-through.
    image.SetRGB(2, 1, 255, 255, 205);
    const wxImage before = image.Copy();  // pixels of its own, so a change to image shows
    ASSERT_TRUE(FlattenOntoBackground(image, Background));
    ASSERT_EQ(image.GetSize(), before.GetSize());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_FALSE(image.HasMask());
    // Every pixel must come back unchanged, including the one coloured like the background.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(Rgb(image, x, y), Rgb(before, x, y)) << "pixel " << x << "," << y;
}

TEST(PictureBackground, APictureSharingItsPixelsLeavesTheOtherAlone)
{
    wxImage image(1, 1);
    image.SetRGB(0, 0, 0, 0, 0);
    image.SetAlpha();
    image.SetAlpha(0, 0, 0);
    // The copy shares image's pixel data, so flattening must give image pixels of its own before
    // writing, or other would change too.
    const wxImage other = image;
    ASSERT_TRUE(FlattenOntoBackground(image, Background));
    EXPECT_EQ(Rgb(image, 0, 0), "255,255,205");
    EXPECT_EQ(Rgb(other, 0, 0), "0,0,0");
    EXPECT_TRUE(other.HasAlpha());
}
