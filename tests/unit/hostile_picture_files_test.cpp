// Picture files found by a hostile campaign, loaded as the list and the board load them:
// the valid ones upright and pixel for pixel as ImageMagick reads them (its reading kept as
// NAME.expected.png beside each), the others refused, and none costs memory the file does
// not hold.
#include "board/fit_picture.h"
#include "picture/picture_file.h"
#include "tests/support/toolkit_environment.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const testing::Environment* const TheToolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

std::string Fixture(const std::string& name)
{
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/" + name;
}

long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, wanted.size(), wanted) == 0)
            return std::stol(line.substr(wanted.size()));
    return -1;
}

// From here on the peak counts from the present resident size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

const PixelPickPlan Thumbnail = [](const wxSize& full, PixelPick& pick) {
    pick = NearestPick(full, 137, 103);
    return true;
};

const PixelPickPlan Whole = [](const wxSize& full, PixelPick& pick) {
    pick = NearestPick(full, full.GetWidth(), full.GetHeight());
    return true;
};

struct Loaded {
    bool thumbnail, board;
    long peakKib;  // above the resident size before, for both loads
};

Loaded LoadBothWays(const std::string& path)
{
    const wxString file = wxString::FromUTF8(path);
    const long before = StatusKib("VmRSS");
    ResetPeak();
    wxImage thumbnail, board;
    Loaded loaded;
    loaded.thumbnail = LoadPickedPicture(file, Thumbnail, thumbnail);
    loaded.board = LoadFittedPicture(file, 1280, 1024, board);
    loaded.peakKib = StatusKib("VmHWM") - before;
    return loaded;
}

}

TEST(HostilePictureFiles, ValidOnesShowUprightAsImageMagickReadsThem)
{
    // A CMYK JPEG differs by the rounding of its conversion to RGB at most.
    const struct { const char* name; int tolerance; } files[] = {
        {"hostile/bmp-rle8-runs-past-row-end-97px.bmp", 0}, {"hostile/bmp-rle8-end-of-line-rows-600x400.bmp", 0},
        {"hostile/tiff-no-strip-byte-counts.tif", 0}, {"hostile/tiff-orientation-6.tif", 0},
        {"cmyk-progressive.jpg", 1}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = Fixture(std::string("data/pictures/") + file.name);
        wxImage expected(wxString::FromUTF8(path.substr(0, path.rfind('.')) + ".expected.png"), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(expected.IsOk());
        wxImage picture;
        ASSERT_TRUE(LoadPickedPicture(wxString::FromUTF8(path), Whole, picture));
        ASSERT_EQ(picture.GetSize(), expected.GetSize());
        const size_t bytes = 3u * picture.GetWidth() * picture.GetHeight();
        size_t differing = 0;
        for (size_t i = 0; i < bytes; i++)
            differing += std::abs(picture.GetData()[i] - expected.GetData()[i]) > file.tolerance;
        EXPECT_EQ(differing, 0u);
        const Loaded loaded = LoadBothWays(path);
        EXPECT_TRUE(loaded.thumbnail);
        EXPECT_TRUE(loaded.board);
    }
}

// Thousands of empty scans (a pass over the whole picture each), and 2 KB claiming 7071 x
// 7071 in progressive scans, which the decoder keeps whole: 300 MB of coefficients.
TEST(HostilePictureFiles, JpegsWhoseCostTheirDataDoesNotBoundAreRefusedCheaply)
{
    for (const char* name : {"jpeg-progressive-3000-empty-scans-124KB.jpg", "jpeg-progressive-7071x7071-2KB.jpg"}) {
        SCOPED_TRACE(name);
        const Loaded loaded = LoadBothWays(Fixture(std::string("fuzz/picture/regressions/") + name));
        EXPECT_FALSE(loaded.thumbnail);
        EXPECT_FALSE(loaded.board);
        EXPECT_LT(loaded.peakKib, 100 * 1024);
    }
}

// The kept CMYK picture with its frame header claiming 7071 x 7071: 400 MB of coefficients
// for 16 KB of data, which the toolkit's handler once decoded whole.
TEST(HostilePictureFiles, ACmykJpegClaimingAHugeSizeIsRefusedCheaply)
{
    std::ifstream in(Fixture("data/pictures/cmyk-progressive.jpg"), std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frame = jpeg.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, "\x1B\x9F\x1B\x9F");
    const std::string path = testing::TempDir() + "cmyk-7071x7071.jpg";
    std::ofstream(path, std::ios::binary) << jpeg;
    const Loaded loaded = LoadBothWays(path);
    EXPECT_FALSE(loaded.thumbnail);
    EXPECT_FALSE(loaded.board);
    EXPECT_LT(loaded.peakKib, 100 * 1024);
    std::remove(path.c_str());
}
