#include "app/drawing_objects.h"
#include "board/fit_picture.h"
#include "picture/picture_background.h"
#include "picture/picture_scale.h"

#include "tests/support/toolkit_environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

namespace {

const testing::Environment* const TheToolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// The picture through the program's loader: written as a PNG file, loaded and fitted. The
// loader composites transparent parts over the background: so does the reference after it.
bool FitThroughFile(wxImage& image, int displayWidth, int displayHeight)
{
    const wxString path = wxString::FromUTF8(testing::TempDir() + "fit-picture-" + std::to_string(getpid()) + ".png");
    wxImage fitted;
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG) ||
        !LoadFittedPicture(path, displayWidth, displayHeight, fitted))
        return false;
    image = fitted;
    return true;
}

// The size of the fitting's pick.
bool FittedPictureSize(const wxSize& size, int displayWidth, int displayHeight, wxSize& fitted)
{
    PixelPick pick;
    if (!FittedPick(size, displayWidth, displayHeight, pick))
        return false;
    fitted = wxSize(static_cast<int>(pick.columns.size()), static_cast<int>(pick.rows.size()));
    return true;
}

// The fitting as a chain of whole-picture scales, each step scaling the result of the one
// before by the toolkit's nearest neighbour; used only where every step has pixels.
void ReferenceScale(wxImage& image, int width, int height)
{
    image = image.ResampleNearest(width, height);
}

void ReferenceScaleBy(wxImage& image, float factor)
{
    ReferenceScale(image, static_cast<int>(image.GetWidth() * static_cast<double>(factor)),
                   static_cast<int>(image.GetHeight() * static_cast<double>(factor)));
}

void ReferenceFit(wxImage& image, int displayWidth, int displayHeight)
{
    const int width = image.GetWidth();
    if (width < 460)
        ReferenceScaleBy(image, static_cast<float>(460.0 / width));
    else if (width > displayWidth)
        ReferenceScaleBy(image, static_cast<float>(static_cast<double>(displayWidth) / width));
    const double ratio = static_cast<double>(image.GetHeight()) / image.GetWidth();
    if (ratio < static_cast<double>(0.3f)) {
        const float r = static_cast<float>(ratio);
        ReferenceScale(image, image.GetWidth(),
                       static_cast<int>(image.GetHeight() * static_cast<double>(0.3f) /
                                        static_cast<double>(r)));
    }
    const int room = displayHeight - 110;
    if (image.GetHeight() > room)
        ReferenceScale(image, static_cast<int>(static_cast<long long>(image.GetWidth()) * room / image.GetHeight()),
                       room);
    FlattenOntoBackground(image, LightYellowRgb());
}

// Every pixel a colour of its own (across 2048 pixels each way), so that a pixel taken from
// the wrong place shows; the top bit of blue alternates like a chessboard, so that a
// pixel averaged with its neighbours shows too.
wxImage Numbered(int width, int height, bool alpha = false)
{
    wxImage image(width, height, false);
    if (alpha)
        image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* a = alpha ? image.GetAlpha() : nullptr;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            *rgb++ = static_cast<unsigned char>(x);
            *rgb++ = static_cast<unsigned char>(y);
            *rgb++ = static_cast<unsigned char>((x >> 8 & 7) | (y >> 8 & 7) << 3 | ((x ^ y) & 1) << 7);
            if (a != nullptr)
                *a++ = static_cast<unsigned char>(x * 7 + y * 13);
        }
    return image;
}

// Describes the first pixel where the two differ; empty when they are equal.
std::string FirstDifference(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return "size " + std::to_string(a.GetWidth()) + "x" + std::to_string(a.GetHeight()) +
               " against " + std::to_string(b.GetWidth()) + "x" + std::to_string(b.GetHeight());
    if (a.HasAlpha() != b.HasAlpha())
        return "alpha channel";
    const int width = a.GetWidth();
    const size_t pixels = static_cast<size_t>(width) * a.GetHeight();
    for (size_t i = 0; i < pixels; i++)
        if (std::memcmp(a.GetData() + 3 * i, b.GetData() + 3 * i, 3) != 0 ||
            (a.HasAlpha() && a.GetAlpha()[i] != b.GetAlpha()[i]))
            return "pixel " + std::to_string(i % width) + "," + std::to_string(i / width);
    return std::string();
}

struct FitCase {
    int width, height;
    int displayWidth, displayHeight;
    int fittedWidth, fittedHeight;
};

class FitPictureSizes : public testing::TestWithParam<FitCase> {};

}

TEST_P(FitPictureSizes, FitsTheDisplayWithTheStepsPixels)
{
    const FitCase& c = GetParam();
    wxImage image = Numbered(c.width, c.height);
    wxImage reference = image.Copy();
    ASSERT_TRUE(FitThroughFile(image, c.displayWidth, c.displayHeight));
    EXPECT_EQ(image.GetWidth(), c.fittedWidth);
    EXPECT_EQ(image.GetHeight(), c.fittedHeight);
    ReferenceFit(reference, c.displayWidth, c.displayHeight);
    EXPECT_EQ(FirstDifference(image, reference), "");
    wxSize size;
    ASSERT_TRUE(FittedPictureSize(wxSize(c.width, c.height), c.displayWidth, c.displayHeight, size));
    EXPECT_EQ(size, wxSize(c.fittedWidth, c.fittedHeight));
}

INSTANTIATE_TEST_SUITE_P(FitPicture, FitPictureSizes, testing::Values(
    // The single-precision factor falls a pixel short of 460.
    FitCase{300, 200, 1280, 1024, 459, 306},
    // Width step to 1023 x 127, then stretched to a height of 0.3 of the width.
    FitCase{1600, 200, 1024, 768, 1023, 306},
    // Width step to 1024 x 768, then shrunk whole to the display height less 110: the
    // height is exactly 658 (a single-precision factor would give 657), the width
    // 1024 x 658 / 768 = 877.3, truncated.
    FitCase{2000, 1500, 1024, 768, 877, 658},
    FitCase{460, 339, 460, 449, 460, 339},
    FitCase{460, 339, 1920, 1080, 460, 339},
    // Height alone: taller than the display allows, shrunk to 500 x 658 / 900 = 365.6.
    FitCase{500, 900, 1024, 768, 365, 658},
    // All three steps: 1600 x 50, stretched to 480, shrunk to 1300 x 390.
    FitCase{3200, 100, 1600, 500, 1300, 390},
    // An exact halving takes every other pixel: nothing is averaged.
    FitCase{2560, 1600, 1280, 1024, 1280, 800},
    // Enlarged to 460 x 19714, then shrunk to 460 x 914 / 19714 = 21.3.
    FitCase{7, 300, 1280, 1024, 21, 914},
    FitCase{120, 40, 1024, 768, 459, 153},
    // A portrait photo narrowed to the display's width, then shrunk to its height.
    FitCase{1200, 1600, 1024, 768, 493, 658}));

namespace {

struct PhotoCase {
    int width, height;  // upright
    int displayWidth, displayHeight;
    int fittedWidth, fittedHeight;
    int aspect;
};

class PhotoSizes : public testing::TestWithParam<PhotoCase> {};

}

// A phone photo keeps its shape on the usual screens: a portrait one stays portrait and is
// played in 3 columns by 4 rows.
TEST_P(PhotoSizes, KeepTheirShape)
{
    const PhotoCase& c = GetParam();
    wxSize size;
    ASSERT_TRUE(FittedPictureSize(wxSize(c.width, c.height), c.displayWidth, c.displayHeight, size));
    EXPECT_EQ(size, wxSize(c.fittedWidth, c.fittedHeight));
    EXPECT_EQ(AspectClass(wxImage(size)), c.aspect);
    EXPECT_EQ(AspectClass(wxImage(c.width, c.height)), c.aspect);
    EXPECT_NEAR(static_cast<double>(size.GetWidth()) / size.GetHeight(),
                static_cast<double>(c.width) / c.height, 0.005);
}

INSTANTIATE_TEST_SUITE_P(FitPicture, PhotoSizes, testing::Values(
    // 1920 x 2560 after the width step, then 1920 x 970 / 2560 = 727.5.
    PhotoCase{3000, 4000, 1920, 1080, 727, 970, -1},
    // 1366 x 1821, then 1366 x 658 / 1821 = 493.6.
    PhotoCase{3000, 4000, 1366, 768, 493, 658, -1},
    // 1024 x 1365, then 1024 x 658 / 1365 = 493.6.
    PhotoCase{3000, 4000, 1024, 768, 493, 658, -1},
    PhotoCase{3000, 4000, 1280, 1024, 685, 914, -1},
    // Stored the other way round: landscape, and still 4 by 3.
    PhotoCase{4000, 3000, 1920, 1080, 1293, 970, 1},
    PhotoCase{4000, 3000, 1366, 768, 877, 658, 1},
    PhotoCase{4000, 3000, 1024, 768, 877, 658, 1}));

TEST(FitPicture, RandomSizesGiveTheStepsPixels)
{
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> side(1, 700), display(300, 1400);
    int compared = 0;
    while (compared < 150) {
        const int w = side(random), h = side(random), dw = display(random), dh = display(random);
        wxSize fitted;
        if (!FittedPictureSize(wxSize(w, h), dw, dh, fitted))
            continue;
        // The reference's steps must stay small enough to hold in memory.
        const double enlarged = w < 460 ? 460.0 / w : 1.0;
        if (enlarged * enlarged * w * h > 4e6)
            continue;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " on " +
                     std::to_string(dw) + "x" + std::to_string(dh));
        wxImage image = Numbered(w, h, compared % 3 == 0);
        wxImage reference = image.Copy();
        ASSERT_TRUE(FitThroughFile(image, dw, dh));
        ReferenceFit(reference, dw, dh);
        ASSERT_EQ(FirstDifference(image, reference), "");
        EXPECT_EQ(image.GetSize(), fitted);
        compared++;
    }
}

// The enlarged first step of a very thin picture (460 x 92 000 and 460 x 76 666) is never
// made; its columns and rows are still those the steps pick.
TEST(FitPicture, VeryThinPicturesFitInOneScale)
{
    const struct { int width, height, fittedWidth; } cases[] = {{10, 2000, 4}, {30, 5000, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        wxImage image = Numbered(c.width, c.height);
        ASSERT_TRUE(FitThroughFile(image, 1280, 1024));
        ASSERT_EQ(image.GetSize(), wxSize(c.fittedWidth, 914));
        // The columns and rows as the steps pick them, followed on strips one pixel thick.
        const double factor = static_cast<float>(460.0 / c.width);
        const int enlarged = static_cast<int>(c.height * factor);
        const wxImage row = Numbered(c.width, 1).ResampleNearest(460, 1).ResampleNearest(c.fittedWidth, 1);
        const wxImage column = Numbered(1, c.height).ResampleNearest(1, enlarged).ResampleNearest(1, 914);
        for (int x = 0; x < c.fittedWidth; x++)
            ASSERT_EQ(image.GetRed(x, 913), row.GetRed(x, 0)) << x;
        for (int y = 0; y < 914; y++) {
            ASSERT_EQ(image.GetGreen(c.fittedWidth - 1, y), column.GetGreen(0, y)) << y;
            ASSERT_EQ(image.GetBlue(0, y), column.GetBlue(0, y)) << y;
        }
    }
}

namespace {

struct RefusedCase {
    int width, height;
    int displayWidth, displayHeight;
};

class RefusedSizes : public testing::TestWithParam<RefusedCase> {};

}

// A step that leaves no pixel or more than an int can count: refused, the picture unchanged.
TEST_P(RefusedSizes, AreRefusedAndUnchanged)
{
    const RefusedCase& c = GetParam();
    wxImage image = Numbered(c.width, c.height);
    const wxImage before = image.Copy();
    EXPECT_FALSE(FitThroughFile(image, c.displayWidth, c.displayHeight));
    EXPECT_EQ(FirstDifference(image, before), "");
    wxSize size;
    EXPECT_FALSE(FittedPictureSize(wxSize(c.width, c.height), c.displayWidth, c.displayHeight, size));
}

INSTANTIATE_TEST_SUITE_P(FitPicture, RefusedSizes, testing::Values(
    // The width step to 1000 leaves 1000 x 0.
    RefusedCase{20000, 1, 1000, 800},
    RefusedCase{20000, 1, 1280, 1024},
    // Shrunk to the display's height, a one-pixel-wide picture keeps no column
    // (460 x 914 / 920 000), and one ten pixels wide fewer columns than a grid has tiles
    // (460 x 914 / 138 000 = 3.05).
    RefusedCase{1, 2000, 1280, 1024},
    RefusedCase{10, 3000, 1280, 1024},
    // No height left on the display for the board.
    RefusedCase{500, 400, 1024, 110},
    RefusedCase{500, 400, 0, 0}));

TEST(FitPicture, ASizeTooLargeToCountIsRefused)
{
    wxSize size;
    EXPECT_FALSE(FittedPictureSize(wxSize(1, 5000000), 1280, 1024, size));
}

TEST(FitPicture, ASizeWithoutPixelsIsRefused)
{
    wxSize size;
    PixelPick pick;
    EXPECT_FALSE(FittedPictureSize(wxSize(0, 300), 1024, 768, size));
    EXPECT_FALSE(FittedPick(wxSize(300, 0), 1024, 768, pick));
}

// A picture decoded at a quarter of its size gives the pixels of the full picture wherever
// each block of four by four full pixels is one colour.
TEST(FitPicture, AReducedPictureGivesThePixelsOfItsBlocks)
{
    const struct { int width, height, displayWidth, displayHeight; } cases[] = {
        {2400, 1600, 1280, 1024}, {400, 240, 1280, 1024}, {3000, 200, 1024, 768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ReducedPicture reduced;
        reduced.image = Numbered(c.width / 4, c.height / 4);
        reduced.fullSize = wxSize(c.width, c.height);
        reduced.reduction = 4;
        wxImage full = reduced.image.ResampleNearest(c.width, c.height);
        PixelPick pick;
        ASSERT_TRUE(FittedPick(reduced.fullSize, c.displayWidth, c.displayHeight, pick));
        const wxImage fitted = PickPixels(reduced, pick);
        ASSERT_TRUE(FitThroughFile(full, c.displayWidth, c.displayHeight));
        EXPECT_EQ(FirstDifference(fitted, full), "");
    }
}

TEST(PictureScale, IndicesOutsideThePictureGiveNoPicture)
{
    ReducedPicture picture;
    picture.image = Numbered(10, 10);
    picture.fullSize = wxSize(20, 20);
    picture.reduction = 2;
    EXPECT_TRUE(PickPixels(picture, PixelPick{{0, 19}, {19}}).IsOk());
    EXPECT_FALSE(PickPixels(picture, PixelPick{{0, 20}, {0}}).IsOk());
    EXPECT_FALSE(PickPixels(picture, PixelPick{{0}, {-1}}).IsOk());
    EXPECT_FALSE(PickPixels(picture, PixelPick{{}, {0}}).IsOk());
}

TEST(PictureScale, ScalingKeepsNearestPixels)
{
    // A 230 x 230 picture doubles: every pixel becomes a 2 x 2 block of its colour.
    wxImage image(230, 230);
    image.SetRGB(wxRect(0, 0, 230, 230), 10, 20, 30);
    image.SetRGB(1, 1, 200, 100, 50);
    ASSERT_TRUE(FitThroughFile(image, 1280, 1024));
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
