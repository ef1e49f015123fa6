// The picture choice's page fill yields before each thumbnail: a command that comes while
// a scroll's page loads acts before the next thumbnail, in a working directory of pictures
// large enough that each thumbnail takes a while.
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <wx/filename.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace game;

namespace {

const int Thumbnails = 12;
const int BackArrow = 12;
const int PictureFiles = 15;
const int BuiltInPictures = 5;

std::unique_ptr<Game> TheGame;
wxString Pictures;  // the working directory, removed at the end
std::vector<wxString> Entries;  // the list in its order: the built-in pictures, the files

int SlotOf(int thumbnail)
{
    return (thumbnail % 3) * 4 + thumbnail / 3;
}

wxString Name(int cell)
{
    return TheBoardView->GetCellName(cell);
}

// Runs act once, from a timer that fires while the fill yields, as soon as ready() holds.
class WhileFilling {
public:
    WhileFilling(std::function<bool()> ready, std::function<void()> act)
        : ready(std::move(ready)), act(std::move(act))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (acted || !this->ready())
                return;
            acted = true;
            this->act();
        });
        timer.Start(1);
    }
    ~WhileFilling() { timer.Stop(); }
    bool acted = false;

private:
    std::function<bool()> ready;
    std::function<void()> act;
    wxTimer timer;
};

void Post(int code)
{
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(code);
    event.SetExtraLong(-1);
    static_cast<wxEvtHandler*>(TheGame->frame)->AddPendingEvent(event);
}

class PageFillTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char path[] = "/tmp/pirolda-fill-XXXXXX";
        Pictures = wxString::FromAscii(mkdtemp(path));
        const wxString& dir = Pictures;
        for (const char* name : {"resource\\lepke", "resource\\norvela", "resource\\dompa",
                                 "resource\\ubra", "resource\\tabrovek"})
            Entries.push_back(wxString::FromAscii(name));
        for (int i = 0; i < PictureFiles; i++) {
            // Noise: the file must be decoded in full for its thumbnail.
            wxImage image(1600, 1200);
            unsigned char* data = image.GetData();
            for (unsigned k = 0; k < 1600u * 1200u * 3u; k++)
                data[k] = static_cast<unsigned char>((k * 7919u + i * 104729u) >> 3);
            const wxString name = wxString::Format(wxS("f%02d.png"), i);
            ASSERT_TRUE(image.SaveFile(dir + wxS("/") + name, wxBITMAP_TYPE_PNG));
            Entries.push_back(wxS("./") + name);
        }
        wxSetWorkingDirectory(dir);
        TheGame.reset(new Game);
        TheGame->Key(WXK_RETURN);  // the terms
        ASSERT_TRUE(TheGame->WaitMessage("Válassz egy képet!", 20000));
    }
    static void TearDownTestSuite()
    {
        TheGame.reset();
        wxFileName::Rmdir(Pictures, wxPATH_RMDIR_RECURSIVE);
    }

    void SetUp() override
    {
        game = TheGame.get();
        ASSERT_TRUE(game->IsOpen());
        // The first page, the selection in its last column.
        game->Click(SlotOf(0));
        for (int i = 0; i < 10 && TheBoardView->CellHasImage(BackArrow); i++) {
            game->Key('B');
            ASSERT_TRUE(game->WaitMessage("Válassz egy képet!", 20000));
        }
        game->Click(SlotOf(9));
        ASSERT_EQ(Name(0), Entries[0]);
        Prompts().clear();
    }

    // The page shows the list from entry start on.
    void ExpectPage(size_t start)
    {
        for (int i = 0; i < Thumbnails; i++)
            EXPECT_EQ(Name(i), Entries[start + i]) << "cell " << i;
    }

    Game* game;
};

TEST_F(PageFillTest, AnExitQuestionStopsTheFillBeforeTheNextThumbnail)
{
    std::vector<wxString> atExit;
    WhileFilling exit([] { return Name(9) == Entries[12]; }, [&atExit] {
        Post(CmdSpoken | CmdExit);
        for (int i = 0; i < Thumbnails; i++)
            atExit.push_back(Name(i));
    });
    game->Key('J');  // scrolls by a column: cells 9 to 11 load new pictures
    RunFor(300);
    ASSERT_TRUE(exit.acted);
    EXPECT_EQ(game->Message(), U("Biztos ki akarsz lépni?"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"biztos.wav"});
    // Nothing loaded after the question came.
    for (int i = 0; i < Thumbnails; i++)
        EXPECT_EQ(Name(i), atExit[i]) << "cell " << i;
    EXPECT_NE(Name(11), Entries[14]);

    game->Say(CmdNo);  // the scroll is finished now
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!", 20000));
    ExpectPage(3);
    EXPECT_TRUE(TheBoardView->CellHasImage(BackArrow));
}

TEST_F(PageFillTest, AScrollDuringAFillBeginsItAgainFromTheNewPageStart)
{
    WhileFilling again([] { return Name(9) == Entries[12]; }, [] { Post(CmdSpoken | CmdRight); });
    game->Key('J');
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!", 20000));
    ASSERT_TRUE(again.acted);
    RunFor(200);
    EXPECT_EQ(game->Message(), U("Válassz egy képet!"));
    ExpectPage(6);
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(PageFillTest, AnAcceptDuringAFillStartsTheGame)
{
    WhileFilling accept([] { return Name(9) == Entries[12]; }, [] { Post(CmdSpoken | CmdOk); });
    game->Key('J');
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?", 20000));
    ASSERT_TRUE(accept.acted);
    RunFor(300);
    EXPECT_EQ(game->Current(), game->frame->playState);
    EXPECT_EQ(game->Message(), U("Kezdődhet a játék?"));
    game->Key('U');
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!", 20000));
}

}
