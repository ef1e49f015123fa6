// A phone photo in the real program: stored 4000 x 3000 and turned a quarter by its Exif
// orientation (6), it is upright 3000 x 4000 and is played as a portrait picture, 3 columns
// by 4 rows, shown upright and in its own shape.
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <wx/file.h>

#include <memory>
#include <string>

using namespace game;

namespace {

const int Thumbnails = 12;

int SlotOf(int thumbnail)
{
    return (thumbnail % 3) * 4 + thumbnail / 3;
}

// Upright: red top left, green top right, blue bottom left, white bottom right.
wxImage Quarters(int width, int height)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width / 2, height / 2), 220, 30, 30);
    image.SetRGB(wxRect(width / 2, 0, width - width / 2, height / 2), 30, 200, 30);
    image.SetRGB(wxRect(0, height / 2, width / 2, height - height / 2), 30, 30, 220);
    image.SetRGB(wxRect(width / 2, height / 2, width - width / 2, height - height / 2), 250, 250, 250);
    return image;
}

std::string ReadFile(const wxString& path)
{
    wxFile file(path);
    std::string bytes(file.IsOpened() ? static_cast<size_t>(file.Length()) : 0, '\0');
    if (!bytes.empty() && file.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
        bytes.clear();
    return bytes;
}

// A JPEG file of the upright picture as a phone stores it: turned back a quarter, with the
// Exif segment of the orientation-6 fixture that turns it upright again.
bool SavePhoneJpeg(const wxImage& upright, const wxString& path)
{
    const std::string tagged = ReadFile(wxString::FromUTF8(SourcePath("tests/data/pictures/oriented-6.jpg")));
    if (tagged.size() < 6 || tagged.substr(2, 2) != "\xff\xe1")
        return false;
    const size_t exifLength = 2 + (static_cast<unsigned char>(tagged[4]) << 8 | static_cast<unsigned char>(tagged[5]));
    const wxString plain = path + wxS(".plain");
    if (!upright.Rotate90(false).SaveFile(plain, wxBITMAP_TYPE_JPEG))
        return false;
    std::string photo = ReadFile(plain);
    wxRemoveFile(plain);
    if (photo.size() < 2)
        return false;
    photo.insert(2, tagged.substr(2, exifLength));
    wxFile out(path, wxFile::write);
    return out.IsOpened() && out.Write(photo.data(), photo.size()) == photo.size();
}

// Which of the four colours a pixel is nearest to.
char Colour(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    if (r > 160 && g > 160 && b > 160)
        return 'w';
    return r > 160 && g < 96 && b < 96 ? 'r' : g > 160 && r < 96 && b < 96 ? 'g' : b > 160 && r < 96 && g < 96 ? 'b' : '?';
}

class PortraitPhotoGameTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = MakePictureFolder("photo");
        ASSERT_TRUE(SavePhoneJpeg(Quarters(3000, 4000), Dir + wxS("/phone.jpg")));
        TheGame = GameAtPictureChoice(Dir);
    }
    static void TearDownTestSuite() { EndGameInFolder(TheGame, Dir); }

    static wxString Dir;
    static std::unique_ptr<Game> TheGame;
};

wxString PortraitPhotoGameTest::Dir;
std::unique_ptr<Game> PortraitPhotoGameTest::TheGame;

}

TEST_F(PortraitPhotoGameTest, IsPlayedUprightInThreeColumnsByFourRows)
{
    int thumbnail = -1;
    for (int i = 0; i < Thumbnails; i++)
        if (TheBoardView->GetCellName(i).AfterLast('/') == wxS("phone.jpg"))
            thumbnail = i;
    ASSERT_GE(thumbnail, 0);
    TheGame->DoubleClick(SlotOf(thumbnail));
    ASSERT_TRUE(TheGame->WaitMessage("Kezdődhet a játék?"));

    int cells = 0;
    while (TheBoardView->IsValidCell(cells))
        cells++;
    const wxSize view = TheBoardView->GetViewSize();
    EXPECT_EQ(cells, 12);
    EXPECT_EQ(TheBoardView->CellAtPoint(wxPoint(view.x - 1, 0)), 2);  // 3 columns
    EXPECT_EQ(TheBoardView->CellAtPoint(wxPoint(0, view.y - 1)), 9);  // 4 rows
    // The photo's own shape, 3 : 4, less what the grid cuts off.
    EXPECT_NEAR(static_cast<double>(view.x) / view.y, 0.75, 0.01) << view.x << "x" << view.y;

    // Upright on the screen: each quarter of the board shows its colour.
    RunFor(200);
    const wxImage screen = GrabScreen();
    ASSERT_TRUE(screen.IsOk());
    const wxPoint origin = TheBoardView->ClientToScreen(wxPoint(0, 0));
    std::string seen;
    for (int row = 0; row < 2; row++)
        for (int column = 0; column < 2; column++)
            seen += Colour(screen, origin.x + view.x * (2 * column + 1) / 4,
                           origin.y + view.y * (2 * row + 1) / 4);
    EXPECT_EQ(seen, "rgbw");
    SaveScreenshot("portrait_photo_game");

    // And it is played: shuffled into the same 3 x 4 board.
    TheGame->Key('I');
    ASSERT_TRUE(TheGame->WaitMessage("Kezdődhet a játék!", 8000));
    EXPECT_EQ(TheBoardView->GetViewSize(), view);
    EXPECT_FALSE(TheBoardView->IsValidCell(12));
}
