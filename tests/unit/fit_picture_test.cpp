#include "board/fit_picture.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int width, height;
    int displayWidth, displayHeight;
    int fittedWidth, fittedHeight;
};

class FitPictureSizes : public testing::TestWithParam<FitCase> {};

}

TEST_P(FitPictureSizes, FitsTheDisplay)
{
    const FitCase& c = GetParam();
    wxImage image(c.width, c.height);
    ASSERT_TRUE(FitPictureToDisplay(image, c.displayWidth, c.displayHeight));
    EXPECT_EQ(image.GetWidth(), c.fittedWidth);
    EXPECT_EQ(image.GetHeight(), c.fittedHeight);
}

INSTANTIATE_TEST_SUITE_P(FitPicture, FitPictureSizes, testing::Values(
    // The single-precision factor falls a pixel short of 460.
    FitCase{300, 200, 1280, 1024, 459, 306},
    // Width step to 1023 x 127, then stretched to a height of 0.3 of the width.
    FitCase{1600, 200, 1024, 768, 1023, 306},
    // Width step to 1024 x 768, then squashed to the display height less 110.
    FitCase{2000, 1500, 1024, 768, 1024, 658},
    FitCase{460, 339, 460, 449, 460, 339},
    FitCase{460, 339, 1920, 1080, 460, 339},
    // Height alone: taller than the display allows.
    FitCase{500, 900, 1024, 768, 500, 658},
    // So thin that the width step leaves no row; it keeps one, then is stretched
    // (1 x 0.3 / 0.001f truncates to 299).
    FitCase{20000, 1, 1000, 800, 1000, 299}));

TEST(FitPicture, EmptyImageIsRefusedAndUnchanged)
{
    wxImage none;
    EXPECT_FALSE(FitPictureToDisplay(none, 1024, 768));
    EXPECT_FALSE(none.IsOk());
}

TEST(FitPicture, ScalingKeepsNearestPixels)
{
    // A 230 x 230 picture doubles: every pixel becomes a 2 x 2 block of its colour.
    wxImage image(230, 230);
    image.SetRGB(wxRect(0, 0, 230, 230), 10, 20, 30);
    image.SetRGB(1, 1, 200, 100, 50);
    ASSERT_TRUE(FitPictureToDisplay(image, 1280, 1024));
    ASSERT_EQ(image.GetWidth(), 460);
    for (int y = 2; y < 4; y++)
        for (int x = 2; x < 4; x++)
            EXPECT_EQ(image.GetRed(x, y), 200) << x << "," << y;
    EXPECT_EQ(image.GetRed(4, 2), 10);
    EXPECT_EQ(image.GetRed(1, 1), 10);
}

namespace {

struct AspectCase {
    int width, height;
    int expected;
};

class AspectClasses : public testing::TestWithParam<AspectCase> {};

}

TEST_P(AspectClasses, ClassesTheRatio)
{
    const AspectCase& c = GetParam();
    EXPECT_EQ(AspectClass(wxImage(c.width, c.height)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(AspectClass, AspectClasses, testing::Values(
    AspectCase{400, 500, -1},   // exactly 0.8: portrait
    AspectCase{500, 400, 1},    // exactly 1.25: landscape
    AspectCase{1, 1, 0},
    AspectCase{801, 1000, 0},
    AspectCase{1000, 801, 0},
    AspectCase{1249, 1000, 0},
    AspectCase{460, 339, 1},
    AspectCase{300, 600, -1}));
