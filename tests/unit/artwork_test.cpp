// The program's own bitmaps and window icons: each is compiled in, decodes, and has its size.
#include "board/fit_picture.h"
#include "platform/embedded_resources.h"

#include "tests/support/toolkit_environment.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

// The toolkit and its image readers, once for the whole program.
const testing::Environment* const TheToolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

using ArtworkTest = testing::Test;

// Decodes image number index of an embedded resource; an invalid image when it is missing.
wxImage Decode(ResourceKind kind, const char* name, wxBitmapType type, int index = -1)
{
    const EmbeddedResource* res = FindEmbeddedResource(kind, name);
    if (!res)
        return wxImage();
    wxMemoryInputStream stream(res->data, res->size);
    wxImage image;
    image.LoadFile(stream, type, index);
    return image;
}

int ImageCount(ResourceKind kind, const char* name, wxBitmapType type)
{
    const EmbeddedResource* res = FindEmbeddedResource(kind, name);
    if (!res)
        return 0;
    wxMemoryInputStream stream(res->data, res->size);
    return wxImage::GetImageCount(stream, type);
}

struct IconCase {
    const char* name;
    int size;
};

// Status icons, scroll arrow, header logo and sign: red drawings on white.
const IconCase RedOnWhite[] = {
    {"mic", 16}, {"micd", 16}, {"lips", 16}, {"lipsd", 16}, {"info", 16}, {"question", 16},
    {"arrayleft", 90}, {"pirolda_ico", 16}, {"pirolda_sign", 16},
};

TEST_F(ArtworkTest, RedOnWhiteBitmapsDecodeAtTheirSize)
{
    for (const IconCase& c : RedOnWhite) {
        SCOPED_TRACE(c.name);
        wxImage image = Decode(ResourceKind::Bitmap, c.name, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), c.size);
        EXPECT_EQ(image.GetHeight(), c.size);
        EXPECT_FALSE(image.HasAlpha());
    }
}

// ANDed onto the light-yellow background, white must vanish and only reds remain:
// every pixel is white, red or a red tint, the corners white, and some pixels pure red.
TEST_F(ArtworkTest, RedOnWhiteBitmapsHoldOnlyRedsAndWhite)
{
    for (const IconCase& c : RedOnWhite) {
        SCOPED_TRACE(c.name);
        wxImage image = Decode(ResourceKind::Bitmap, c.name, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        int pureRed = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                EXPECT_GE(r, g) << x << "," << y;
                EXPECT_LE(std::abs(g - b), 24) << x << "," << y;
                pureRed += (r == 255 && g == 0 && b == 0);
            }
        EXPECT_GT(pureRed, 0);
        const int last = c.size - 1;
        const int corners[4][2] = {{0, 0}, {last, 0}, {0, last}, {last, last}};
        for (const auto& p : corners) {
            EXPECT_EQ(image.GetRed(p[0], p[1]), 255);
            EXPECT_EQ(image.GetGreen(p[0], p[1]), 255);
            EXPECT_EQ(image.GetBlue(p[0], p[1]), 255);
        }
    }
}

// The crossed-out icons are their plain icons with a bar added: they differ, but only
// along the diagonal from top left to bottom right.
TEST_F(ArtworkTest, CrossedOutIconsDifferOnlyAlongTheBar)
{
    const char* pairs[][2] = {{"mic", "micd"}, {"lips", "lipsd"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[1]);
        wxImage plain = Decode(ResourceKind::Bitmap, p[0], wxBITMAP_TYPE_PNG);
        wxImage crossed = Decode(ResourceKind::Bitmap, p[1], wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(plain.IsOk() && crossed.IsOk());
        int changed = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool same = plain.GetRed(x, y) == crossed.GetRed(x, y) &&
                            plain.GetGreen(x, y) == crossed.GetGreen(x, y);
                if (!same) {
                    ++changed;
                    EXPECT_GE(x - y, -1) << x << "," << y;
                    EXPECT_LE(x - y, 2) << x << "," << y;
                }
            }
        EXPECT_GT(changed, 4);
    }
}

// Each window icon holds a 32 x 32 and a 16 x 16 image that the toolkit's ICO reader loads.
TEST_F(ArtworkTest, WindowIconsHoldBothSizes)
{
    for (const char* name : {"i_pirolda", "i_piroldah"}) {
        SCOPED_TRACE(name);
        const int count = ImageCount(ResourceKind::Icon, name, wxBITMAP_TYPE_ICO);
        ASSERT_EQ(count, 2);
        bool has32 = false, has16 = false;
        for (int i = 0; i < count; ++i) {
            wxImage image = Decode(ResourceKind::Icon, name, wxBITMAP_TYPE_ICO, i);
            ASSERT_TRUE(image.IsOk()) << "image " << i;
            ASSERT_EQ(image.GetWidth(), image.GetHeight());
            has32 |= image.GetWidth() == 32;
            has16 |= image.GetWidth() == 16;
            // Rounded corners: the corner pixel is see-through.
            ASSERT_TRUE(image.HasAlpha() || image.HasMask());
            EXPECT_TRUE(image.IsTransparent(0, 0));
        }
        EXPECT_TRUE(has32);
        EXPECT_TRUE(has16);
    }
}

// The two window icons are told apart.
TEST_F(ArtworkTest, HelpWindowIconDiffersFromTheMainOne)
{
    wxImage main = Decode(ResourceKind::Icon, "i_pirolda", wxBITMAP_TYPE_ICO, 0);
    wxImage help = Decode(ResourceKind::Icon, "i_piroldah", wxBITMAP_TYPE_ICO, 0);
    ASSERT_TRUE(main.IsOk() && help.IsOk());
    ASSERT_EQ(main.GetWidth(), help.GetWidth());
    const size_t bytes = size_t(main.GetWidth()) * main.GetHeight() * 3;
    EXPECT_NE(0, memcmp(main.GetData(), help.GetData(), bytes));
}

const char* const BuiltInPictures[] = {"lepke", "norvela", "dompa", "ubra", "tabrovek"};

wxImage Picture(const char* name)
{
    return Decode(ResourceKind::Bitmap, name, wxBITMAP_TYPE_PNG);
}

TEST_F(ArtworkTest, BuiltInPicturesDecodeAtAPlayableSize)
{
    for (const char* name : BuiltInPictures) {
        SCOPED_TRACE(name);
        wxImage image = Picture(name);
        ASSERT_TRUE(image.IsOk());
        const int longSide = std::max(image.GetWidth(), image.GetHeight());
        EXPECT_GE(longSide, 600);
        EXPECT_LE(longSide, 900);
    }
}

// Portrait, nearly square and landscape pictures are all offered, so every board shape is played.
TEST_F(ArtworkTest, BuiltInPicturesCoverAllThreeShapes)
{
    std::set<int> classes;
    for (const char* name : BuiltInPictures) {
        wxImage image = Picture(name);
        ASSERT_TRUE(image.IsOk()) << name;
        classes.insert(AspectClass(image));
    }
    EXPECT_EQ(classes, (std::set<int>{-1, 0, 1}));
}

// The board is cut into whole tiles: a grid that does not divide a picture leaves its last
// columns or rows unseen. Every built-in picture divides into the grid of its shape.
TEST_F(ArtworkTest, BuiltInPicturesDivideIntoTheirGrid)
{
    for (const char* name : BuiltInPictures) {
        SCOPED_TRACE(name);
        const wxImage image = Picture(name);
        ASSERT_TRUE(image.IsOk());
        const int shape = AspectClass(image);
        const int cols = shape < 0 ? 3 : 4;
        const int rows = shape > 0 ? 3 : 4;
        EXPECT_EQ(image.GetWidth() % cols, 0) << image.GetWidth() << " across " << cols << " columns";
        EXPECT_EQ(image.GetHeight() % rows, 0) << image.GetHeight() << " down " << rows << " rows";
    }
}

// On the usual screens, from 768 pixels high, the pictures are shown at their own size:
// neither scaled nor cut.
TEST_F(ArtworkTest, BuiltInPicturesNeedNoFittingOnCommonScreens)
{
    const int screens[][2] = {{1024, 768}, {1366, 768}, {1280, 1024}, {1920, 1080}};
    for (const char* name : BuiltInPictures)
        for (const auto& screen : screens) {
            SCOPED_TRACE(name);
            const wxImage image = Picture(name);
            ASSERT_TRUE(image.IsOk());
            PixelPick pick;
            ASSERT_TRUE(FittedPick(image.GetSize(), screen[0], screen[1], pick));
            EXPECT_EQ(wxSize(static_cast<int>(pick.columns.size()), static_cast<int>(pick.rows.size())),
                      image.GetSize())
                << screen[0] << "x" << screen[1];
        }
}

// A player places each tile by what it shows: on the board the picture is cut into,
// no tile is one flat colour or nearly so.
TEST_F(ArtworkTest, EveryTileOfABuiltInPictureHasDetail)
{
    for (const char* name : BuiltInPictures) {
        wxImage image = Picture(name);
        ASSERT_TRUE(image.IsOk()) << name;
        const int shape = AspectClass(image);
        const int cols = shape < 0 ? 3 : 4;
        const int rows = shape > 0 ? 3 : 4;
        const int tw = image.GetWidth() / cols, th = image.GetHeight() / rows;
        for (int tile = 0; tile < cols * rows; ++tile) {
            SCOPED_TRACE(std::string(name) + " tile " + std::to_string(tile));
            const int left = (tile % cols) * tw, top = (tile / cols) * th;
            std::map<unsigned long, int> colours;
            double sum = 0, squares = 0;
            for (int y = top; y < top + th; ++y)
                for (int x = left; x < left + tw; ++x) {
                    const unsigned char r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                    ++colours[(unsigned long)r << 16 | g << 8 | b];
                    const double lum = 0.3 * r + 0.6 * g + 0.1 * b;
                    sum += lum;
                    squares += lum * lum;
                }
            const double n = double(tw) * th;
            const double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
            int commonest = 0;
            for (const auto& c : colours)
                commonest = std::max(commonest, c.second);
            EXPECT_LT(commonest, 0.4 * n);
            EXPECT_GT(spread, 12.0);
        }
    }
}

}
