// Picture files on their way to thumbnails and tiles: transparency, reduced decoding, odd
// shapes.
#include "board/board_view.h"
#include "board/fit_picture.h"
#include "picture/picture_scale.h"
#include "tests/support/whole_picture.h"

#include "app/drawing_objects.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/frame.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

class ProbeView : public BoardView {
public:
    explicit ProbeView(wxWindow* parent) : BoardView(parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 400)) {}
    wxImage CellImage(int i) const { return cells[i]->bitmap.ConvertToImage(); }
};

// A pixel as "rgb(r, g, b)", which a failed comparison prints.
wxString Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
        .GetAsString(wxC2S_CSS_SYNTAX);
}

wxString Rgb(int r, int g, int b)
{
    return wxColour(r, g, b).GetAsString(wxC2S_CSS_SYNTAX);
}

// Gradients over a checkerboard of 200-pixel squares, with a little noise.
wxImage Photo(int width, int height)
{
    wxImage image(width, height, false);
    unsigned char* p = image.GetData();
    unsigned state = 99;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            state = state * 1103515245u + 12345u;
            const int lift = ((x / 200 + y / 200) % 2) * 80 + static_cast<int>(state >> 30);
            *p++ = static_cast<unsigned char>(x * 160 / width + lift);
            *p++ = static_cast<unsigned char>(y * 160 / height + lift);
            *p++ = static_cast<unsigned char>((x + y) * 160 / (width + height) + lift);
        }
    return image;
}

// The mean distance of two pictures of one size, over every pixel and channel.
double MeanDistance(const wxImage& a, const wxImage& b)
{
    const size_t n = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
    double total = 0;
    for (size_t i = 0; i < n; i++)
        total += std::abs(a.GetData()[i] - b.GetData()[i]);
    return total / n;
}

class PictureFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CreateGdiObjects();
        char dir[] = "/tmp/pirolda-pictures-XXXXXX";
        Dir = wxString::FromAscii(mkdtemp(dir));
    }
    static void TearDownTestSuite()
    {
        wxFileName::Rmdir(Dir, wxPATH_RMDIR_RECURSIVE);
        DeleteGdiObjects();
    }
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("pictures"), wxPoint(0, 0), wxSize(700, 560));
        view = new ProbeView(frame);
        new wxWindow(frame, wxID_ANY, wxPoint(690, 550), wxSize(4, 4));
        frame->Show();
        PumpEvents(50);
    }
    void TearDown() override
    {
        frame->Destroy();
        PumpEvents(50);
    }
    // The picture choice's grid.
    void ChoiceGrid()
    {
        view->SetViewSize(592, 444);
        view->SetGridSize(4, 4);
        view->SetGap(2);
        view->SetFrameWidth(3);
    }
    wxString Save(const wxImage& image, const char* name, wxBitmapType type)
    {
        const wxString path = Dir + wxS("/") + wxString::FromAscii(name);
        EXPECT_TRUE(image.SaveFile(path, type)) << name;
        return path;
    }

    static wxString Dir;
    wxFrame* frame = nullptr;
    ProbeView* view = nullptr;
};

wxString PictureFilesTest::Dir;

}

// Transparent parts show the light-yellow background in the thumbnail and on the tiles alike.
TEST_F(PictureFilesTest, AHalfTransparentPictureShowsTheSameInThumbnailAndTiles)
{
    // Three bands: opaque red, half-transparent blue, fully transparent green.
    wxImage picture(240, 180);
    picture.SetAlpha();
    for (int y = 0; y < 180; y++)
        for (int x = 0; x < 240; x++) {
            const int band = x / 80;
            picture.SetRGB(x, y, band == 0 ? 200 : 20, band == 2 ? 250 : 30, band == 1 ? 220 : 40);
            picture.SetAlpha(x, y, band == 0 ? 255 : band == 1 ? 128 : 0);
        }
    const wxString path = Save(picture, "half.png", wxBITMAP_TYPE_PNG);
    const wxString expected[] = {Rgb(200, 30, 40),
                                 Rgb((20 * 128 + 255 * 127 + 127) / 255,
                                     (30 * 128 + 255 * 127 + 127) / 255,
                                     (220 * 128 + 205 * 127 + 127) / 255),
                                 Rgb(255, 255, 205)};

    ChoiceGrid();
    ASSERT_TRUE(view->SetCellPicture(0, path));
    const wxImage thumbnail = view->CellImage(0);  // 137 x 102 at (4, 4)
    wxImage fitted;
    ASSERT_TRUE(LoadFittedPicture(path, 1280, 1024, fitted));
    ASSERT_EQ(fitted.GetSize(), wxSize(459, 344));
    view->SetGap(0);
    view->SetFrameWidth(2);
    view->SetGridSize(4, 3);
    ASSERT_TRUE(view->SetPicture(-1, fitted, 4, 3));
    const wxImage tile = view->CellImage(4);  // the tile at (0, 114): 114 wide
    for (int band = 0; band < 3; band++) {
        SCOPED_TRACE(band);
        const int x = 80 * band + 40;  // the band's middle, in the picture's own pixels
        const wxString inThumbnail = Pixel(thumbnail, 4 + x * 137 / 240, 4 + 50);
        const wxString inTiles = Pixel(view->CellImage(x * 459 / 240 / 114), x * 459 / 240 % 114, 60);
        EXPECT_EQ(inThumbnail, inTiles);
        EXPECT_EQ(inThumbnail, expected[band]);
    }
    EXPECT_EQ(Pixel(tile, 10, 10), expected[0]);
}

// A JPEG thumbnail decoded at a reduced scale has the size the full picture gives it, and
// nearly its pixels.
TEST_F(PictureFilesTest, AJpegThumbnailHasTheFullPicturesSizeAndNearlyItsPixels)
{
    ChoiceGrid();
    const struct { int width, height; } sizes[] = {{1603, 1201}, {4000, 3000}, {333, 900}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        const wxString path = Save(Photo(size.width, size.height), "photo.jpg", wxBITMAP_TYPE_JPEG);
        wxImage full;
        ASSERT_TRUE(LoadWholePicture(path, full));
        ASSERT_TRUE(view->SetPicture(1, full, -1, -1));
        const wxImage fromFull = view->CellImage(1);
        ASSERT_TRUE(view->SetCellPicture(0, path));
        const wxImage reduced = view->CellImage(0);
        ASSERT_EQ(reduced.GetSize(), fromFull.GetSize());
        EXPECT_LT(MeanDistance(reduced, fromFull), 2.0);
        view->SetCellName(0, wxString());
    }
}

TEST_F(PictureFilesTest, AJpegPictureForTheGameHasTheFittedSizeAndNearlyItsPixels)
{
    const struct { int width, height, displayWidth, displayHeight; } cases[] = {
        {6000, 4000, 1280, 1024}, {2400, 1800, 1024, 768}, {300, 200, 1280, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const wxString path = Save(Photo(c.width, c.height), "game.jpg", wxBITMAP_TYPE_JPEG);
        wxImage full;
        ASSERT_TRUE(LoadWholePicture(path, full));
        PixelPick pick;
        ASSERT_TRUE(FittedPick(full.GetSize(), c.displayWidth, c.displayHeight, pick));
        full = PickPixels(WholePicture(full), pick);
        wxImage fitted;
        ASSERT_TRUE(LoadFittedPicture(path, c.displayWidth, c.displayHeight, fitted));
        ASSERT_EQ(fitted.GetSize(), full.GetSize());
        EXPECT_LT(MeanDistance(fitted, full), 2.0);
    }
}

// Thin pictures are fitted in one scale or refused, and a refusal leaves the picture alone.
TEST_F(PictureFilesTest, ThinPicturesAreFittedOrRefused)
{
    // Enlarged to 460 wide, then shrunk whole to 914 high: 10 x 2000 keeps 4 columns,
    // 30 x 5000 keeps 5; one pixel wide keeps none, and 20000 x 1 no row.
    const struct { int width, height, fittedWidth; } cases[] = {
        {10, 2000, 4}, {30, 5000, 5}, {1, 2000, 0}, {1, 5000, 0}, {20000, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        wxImage thin(c.width, c.height);
        thin.SetRGB(wxRect(0, 0, c.width, c.height), 90, 140, 30);
        const wxString path = Save(thin, "thin.png", wxBITMAP_TYPE_PNG);
        wxImage picture(7, 7);
        const bool fits = c.fittedWidth > 0;
        EXPECT_EQ(LoadFittedPicture(path, 1280, 1024, picture), fits);
        EXPECT_EQ(picture.GetSize(), fits ? wxSize(c.fittedWidth, 914) : wxSize(7, 7));
        if (fits) {
            EXPECT_EQ(Pixel(picture, c.fittedWidth - 1, 913), Rgb(90, 140, 30));
        }
    }
}

namespace {

// Which of the oriented photos' four colours a pixel is nearest to: red top left, green top
// right, blue bottom left, white bottom right.
char Quadrant(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    if (r > 160 && g > 160 && b > 160)
        return 'w';
    return r > 160 && g < 96 && b < 96 ? 'r' : g > 160 && r < 96 && b < 96 ? 'g' : b > 160 && r < 96 && g < 96 ? 'b' : '?';
}

// The four quadrants' colours of a picture (or of the part of it at left, top of that size).
std::string Quadrants(const wxImage& image, int left, int top, int width, int height)
{
    std::string seen;
    for (int row = 0; row < 2; row++)
        for (int column = 0; column < 2; column++)
            seen += Quadrant(image, left + width * (2 * column + 1) / 4, top + height * (2 * row + 1) / 4);
    return seen;
}

wxString OrientedPhoto(int orientation)
{
    const char* source = std::getenv("PIROLDA_SOURCE_DIR");
    return wxString::FromUTF8(source ? source : ".") +
           wxString::Format(wxS("/tests/data/pictures/oriented-%d.jpg"), orientation);
}

}

// A photo stored turned, as a phone stores it, shows upright in the list and on the board
// whatever its Exif orientation.
TEST_F(PictureFilesTest, PhotosShowUprightByTheirOrientation)
{
    ChoiceGrid();
    for (int orientation = 1; orientation <= 8; orientation++) {
        SCOPED_TRACE(orientation);
        const wxString path = OrientedPhoto(orientation);
        wxImage board;
        ASSERT_TRUE(LoadFittedPicture(path, 1280, 1024, board));
        EXPECT_EQ(board.GetSize(), wxSize(460, 345));
        EXPECT_EQ(Quadrants(board, 0, 0, 460, 345), "rgbw");
        ASSERT_TRUE(view->SetCellPicture(0, path));
        const wxImage cell = view->CellImage(0);  // the thumbnail inside a frame of 4 pixels
        EXPECT_GT(cell.GetWidth(), cell.GetHeight());
        EXPECT_EQ(Quadrants(cell, 4, 4, cell.GetWidth() - 8, cell.GetHeight() - 8), "rgbw");
        view->SetCellName(0, wxString());
    }
}

// A phone photo stored 900 x 1200, turned a quarter: shown 1200 x 900, its pixels those of
// the stored picture turned clockwise.
TEST_F(PictureFilesTest, AQuarterTurnedPhotoShowsTurnedAtItsSize)
{
    wxFile fixture(OrientedPhoto(6));
    ASSERT_TRUE(fixture.IsOpened());
    std::string tagged(static_cast<size_t>(fixture.Length()), '\0');
    ASSERT_EQ(fixture.Read(&tagged[0], tagged.size()), static_cast<ssize_t>(tagged.size()));
    const size_t exifLength = 2 + (static_cast<unsigned char>(tagged[4]) << 8 | static_cast<unsigned char>(tagged[5]));
    ASSERT_EQ(tagged.substr(2, 2), "\xff\xe1");
    const wxString plain = Save(Photo(900, 1200), "plain.jpg", wxBITMAP_TYPE_JPEG);
    wxFile plainFile(plain);
    std::string photo(static_cast<size_t>(plainFile.Length()), '\0');
    ASSERT_EQ(plainFile.Read(&photo[0], photo.size()), static_cast<ssize_t>(photo.size()));
    photo.insert(2, tagged.substr(2, exifLength));
    const wxString path = Dir + wxS("/turned.jpg");
    wxFile turned(path, wxFile::write);
    ASSERT_TRUE(turned.Write(photo.data(), photo.size()));
    turned.Close();

    wxImage stored(plain, wxBITMAP_TYPE_JPEG);
    ASSERT_TRUE(stored.IsOk());
    const wxImage upright = stored.Rotate90(true);
    wxImage board;
    ASSERT_TRUE(LoadFittedPicture(path, 1280, 1024, board));
    ASSERT_EQ(board.GetSize(), wxSize(1200, 900));
    EXPECT_EQ(MeanDistance(board, upright), 0.0);
}
