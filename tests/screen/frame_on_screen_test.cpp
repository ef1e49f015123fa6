// On the screen the test runs on (a small one: see CMakeLists.txt), the frame fitted to each
// built-in picture and to large square, wide and tall pictures and a portrait photo lies
// wholly inside the display's work area and on the screen, with its client area and its
// decorations; the board keeps each picture's shape, and shows a built-in picture whole.
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filename.h>

#include <string>

namespace {

struct PictureCase {
    const char* name;
    int width;   // 0: a built-in picture
    int height;
};

const PictureCase Pictures[] = {
    {"lepke", 0, 0}, {"norvela", 0, 0}, {"dompa", 0, 0}, {"ubra", 0, 0}, {"tabrovek", 0, 0},
    {"square", 1146, 1146}, {"wide", 6000, 4000}, {"tall", 1500, 4000}, {"photo", 3000, 4000},
};

// A picture file of that size in the temporary folder; its path.
wxString MakePicture(const PictureCase& c)
{
    wxImage image(c.width, c.height);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x += 7)
            image.SetRGB(x, y, static_cast<unsigned char>(x), static_cast<unsigned char>(y), 90);
    // The process id keeps the runs for two screen sizes, side by side, apart.
    const wxString path = wxFileName::GetTempDir() + wxString::Format(wxS("/pirolda-%lu-"),
                          wxGetProcessId()) + wxString::FromAscii(c.name) + wxS(".jpg");
    image.SaveFile(path, wxBITMAP_TYPE_JPEG);
    return path;
}

bool Inside(const wxRect& outer, const wxRect& inner)
{
    return outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

// One frame for every picture, as a player choosing one picture after another.
TEST(FrameOnScreen, AfterEachPictureIsFitted)
{
    game::Game game;
    PlayState* play = game.frame->playState;
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    const wxRect area = wxDisplay(0u).GetClientArea();
    for (const PictureCase& c : Pictures) {
        SCOPED_TRACE(c.name);
        const wxString path = c.width == 0 ? wxS("resource\\") + wxString::FromAscii(c.name)
                                           : MakePicture(c);
        wxSize own(c.width, c.height);
        if (c.width == 0) {
            wxImage picture;
            ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(SourcePath(std::string("resources/bitmaps/") +
                                                                       c.name + ".png")),
                                         wxBITMAP_TYPE_PNG));
            own = picture.GetSize();
        }
        ASSERT_TRUE(play->LoadPicture(path));
        if (c.width != 0)
            wxRemoveFile(path);
        game.frame->currentState = play;
        play->Start();
        game::RunFor(300);

        const wxRect frame = game.frame->GetScreenRect();
        const wxRect client(game.frame->ClientToScreen(wxPoint(0, 0)), game.frame->GetClientSize());
        SaveScreenshot(std::string("frame_on_screen_") + c.name);
        EXPECT_TRUE(Inside(area, frame)) << "frame " << frame.x << "," << frame.y << " "
                                         << frame.width << "x" << frame.height;
        EXPECT_TRUE(Inside(screen, client)) << "client " << client.x << "," << client.y << " "
                                            << client.width << "x" << client.height;
        EXPECT_TRUE(Inside(frame, client));
        // The board keeps the picture's shape, less what the grid cuts off, and so its
        // portrait, square or landscape grid; a built-in picture is shown whole.
        const wxSize view = TheBoardView->GetViewSize();
        const int cols = view.x / TheBoardView->TileWidth(), rows = view.y / TheBoardView->TileHeight();
        EXPECT_NEAR(static_cast<double>(view.x) / view.y, static_cast<double>(own.x) / own.y, 0.02)
            << view.x << "x" << view.y;
        const double ratio = static_cast<double>(own.x) / own.y;
        EXPECT_EQ(cols, ratio <= 0.8 ? 3 : 4);
        EXPECT_EQ(rows, ratio >= 1.25 ? 3 : 4);
        if (c.width == 0) {
            EXPECT_EQ(view, own) << view.x << "x" << view.y;
        }
    }
}

}
