// On a 1280 x 1024 screen every built-in picture is shown at its natural size: the board's
// last row and last column on the screen are the picture's own, though the grid of three or
// four tiles does not divide every picture.
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const char* const BuiltInPictures[] = {"lepke", "norvela", "dompa", "ubra", "tabrovek"};

// The picture pixel that pixel i of a board `to` pixels long shows when the picture is `from`
// long: the two ends meet and the pixels between are spread evenly, nearest taken.
int Spread(int i, int from, int to)
{
    return to == from ? i : static_cast<int>(std::lround(static_cast<double>(i) * (from - 1) / (to - 1)));
}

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
        game::RunFor(300);

        const int w = TheBoardView->GetViewSize().x, h = TheBoardView->GetViewSize().y;
        const int W = picture.GetWidth(), H = picture.GetHeight();
        // Natural size: only what the grid cannot divide is less.
        ASSERT_GT(w, W - 4);
        ASSERT_GT(h, H - 4);
        const wxPoint origin = TheBoardView->ClientToScreen(wxPoint(0, 0));
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        ASSERT_LE(origin.x + w, screen.GetWidth());
        ASSERT_LE(origin.y + h, screen.GetHeight());
        int wrongInRow = 0, wrongInColumn = 0;
        for (int x = 0; x < w; x++)
            if (!SamePixel(screen, origin.x + x, origin.y + h - 1, picture, Spread(x, W, w), H - 1))
                wrongInRow++;
        for (int y = 0; y < h; y++)
            if (!SamePixel(screen, origin.x + w - 1, origin.y + y, picture, W - 1, Spread(y, H, h)))
                wrongInColumn++;
        EXPECT_EQ(wrongInRow, 0) << "of " << w << " pixels in the last row (board " << w << "x" << h
                                 << ", picture " << W << "x" << H << ")";
        EXPECT_EQ(wrongInColumn, 0) << "of " << h << " pixels in the last column";
        if (wrongInRow != 0 || wrongInColumn != 0)
            SaveScreenshot(std::string("board_edges_") + name);
    }
}

}
