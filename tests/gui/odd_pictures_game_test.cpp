// Very thin pictures in the real program: a board of tiles or the choice left open, never
// an empty board.
#include "tests/gui/game_driver.h"

#include <memory>

using namespace game;

namespace {

const int Thumbnails = 12;

int SlotOf(int thumbnail)
{
    return (thumbnail % 3) * 4 + thumbnail / 3;
}

class OddPicturesGameTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = MakePictureFolder("odd");
        const struct { const char* name; int width, height; } pictures[] = {
            {"tall.png", 10, 2000}, {"taller.png", 30, 5000}, {"thread.png", 1, 2000},
            {"flat.png", 20000, 1}};
        for (const auto& p : pictures) {
            wxImage image(p.width, p.height);
            image.SetRGB(wxRect(0, 0, p.width, p.height), 30, 90, 160);
            ASSERT_TRUE(image.SaveFile(Dir + wxS("/") + wxString::FromAscii(p.name), wxBITMAP_TYPE_PNG));
        }
        TheGame = GameAtPictureChoice(Dir);
    }
    static void TearDownTestSuite() { EndGameInFolder(TheGame, Dir); }

    // Double-clicks the thumbnail of the picture file of that name.
    void Choose(const char* name)
    {
        int thumbnail = -1;
        for (int i = 0; i < Thumbnails; i++)
            if (TheBoardView->GetCellName(i).AfterLast('/') == wxString::FromAscii(name))
                thumbnail = i;
        ASSERT_GE(thumbnail, 0) << name;
        TheGame->DoubleClick(SlotOf(thumbnail));
    }

    static wxString Dir;
    static std::unique_ptr<Game> TheGame;
};

wxString OddPicturesGameTest::Dir;
std::unique_ptr<Game> OddPicturesGameTest::TheGame;

}

TEST_F(OddPicturesGameTest, VeryThinPicturesGiveABoardOfTiles)
{
    for (const char* name : {"tall.png", "taller.png"}) {
        SCOPED_TRACE(name);
        Choose(name);
        ASSERT_TRUE(TheGame->WaitMessage("Kezdődhet a játék?"));
        // Shrunk whole to 914 high, 4 or 5 pixels wide, cut into 3 columns of 4 rows.
        EXPECT_EQ(TheBoardView->GetViewSize(), wxSize(3, 912));
        for (int t = 0; t < 12; t++) {
            EXPECT_TRUE(TheBoardView->CellHasImage(t)) << t;
            EXPECT_EQ(TheBoardView->GetCellSlot(t), t);
        }
        TheGame->Key('U');  // back to the choice
        ASSERT_TRUE(TheGame->WaitMessage("Válassz egy képet!"));
    }
}

// Too flat for a row, or too thin for a column once shrunk to the screen's height.
TEST_F(OddPicturesGameTest, APictureTooThinToFitLeavesTheChoiceOpen)
{
    for (const char* name : {"flat.png", "thread.png"}) {
        SCOPED_TRACE(name);
        const wxSize before = TheBoardView->GetViewSize();
        Choose(name);
        RunFor(300);
        EXPECT_EQ(TheGame->Current(), TheGame->frame->pictureChoiceState);
        EXPECT_EQ(TheGame->Message(), U("Válassz egy képet!"));
        EXPECT_EQ(TheBoardView->GetViewSize(), before);
    }
}
