// On a 1280 x 1024 screen every built-in picture is shown whole at its natural size: the
// board's last row and last column on the screen are the picture's own (its size divides
// into its grid, so the cutting into tiles leaves nothing out).
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each name is used twice below: as a resource after "resource\\" for the game to load, and as a
// PNG under resources/bitmaps/ for the reference pixels.
const char* const BuiltInPictures[] = {"lepke", "norvela", "dompa", "ubra", "tabrovek"};

// Only red, green and blue are compared, so any alpha in the picture is ignored.
bool SamePixel(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by)
{
    return a.GetRed(ax, ay) == b.GetRed(bx, by) && a.GetGreen(ax, ay) == b.GetGreen(bx, by) &&
           a.GetBlue(ax, ay) == b.GetBlue(bx, by);
}

TEST(BoardEdges, TheLastRowAndColumnOfEveryBuiltInPictureAreOnTheScreen)
{
    game::Game game;
    PlayState* play = game.frame->playState;
    for (const char* name : BuiltInPictures) {
        SCOPED_TRACE(name);
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(SourcePath(std::string("resources/bitmaps/") +
                                                                   name + ".png")),
                                     wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(play->LoadPicture(wxS("resource\\") + wxString::FromAscii(name)));
        game.frame->currentState = play;
        play->Start();
        // Running the event loop for 300 ms lets the board be laid out and painted before the
        // screen is grabbed.
        game::RunFor(300);

        const int w = TheBoardView->GetViewSize().x, h = TheBoardView->GetViewSize().y;
        const int W = picture.GetWidth(), H = picture.GetHeight();
        // Equal sizes make the board's last row h - 1 and last column w - 1 the picture's own last
        // row and column.
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
        const wxPoint origin = TheBoardView->ClientToScreen(wxPoint(0, 0));
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        // The board must lie wholly on the grabbed screen, or the pixel reads below would fall
        // outside the screen image.
        ASSERT_LE(origin.x + w, screen.GetWidth());
        ASSERT_LE(origin.y + h, screen.GetHeight());
        // Mismatches are counted rather than stopping at the first one, so a failure reports how
        // many edge pixels differ.
        int wrongInRow = 0, wrongInColumn = 0;
        for (int x = 0; x < w; x++)
            if (!SamePixel(screen, origin.x + x, origin.y + h - 1, picture, x, H - 1))
                wrongInRow++;
        for (int y = 0; y < h; y++)
            if (!SamePixel(screen, origin.x + w - 1, origin.y + y, picture, W - 1, y))
                wrongInColumn++;
        EXPECT_EQ(wrongInRow, 0) << "of " << w << " pixels in the last row (board " << w << "x" << h
                                 << ", picture " << W << "x" << H << ")";
        EXPECT_EQ(wrongInColumn, 0) << "of " << h << " pixels in the last column";
        // A screenshot is saved only when an edge differs.
        if (wrongInRow != 0 || wrongInColumn != 0)
            SaveScreenshot(std::string("board_edges_") + name);
    }
}

}
