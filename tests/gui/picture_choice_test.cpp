// The picture choice of the real program, in a working directory of the test's own.
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

using namespace game;

namespace {

const int Thumbnails = 12;
const int BackArrow = 12;
const int ForwardArrow = 15;
const char HintChoice[] = "jobbra, balra, föl, le, rendben   (kilépés, súgó, segítség)";

std::unique_ptr<Game> TheGame;
wxString Files;  // a working directory of many pictures
wxString Empty;  // one without any

int SlotOf(int thumbnail)
{
    return (thumbnail % 3) * 4 + thumbnail / 3;
}

void WritePicture(const wxString& dir, const char* name, int width, int height, int shade)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), shade, 255 - shade, 128);
    const wxString path = dir + wxS("/") + wxString::FromAscii(name);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

std::string Rgb(int red, int green, int blue)
{
    return std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
}

// The colour WritePicture gives a picture of that shade.
std::string ShadeColour(int shade)
{
    return Rgb(shade, 255 - shade, 128);
}

// The colour on the screen in the middle of the board's first tile: the picture's own while
// the game has not begun.
std::string BoardColour()
{
    const wxPoint at = TheBoardView->ClientToScreen(
        wxPoint(TheBoardView->TileCenterX(0), TheBoardView->TileCenterY(0)));
    const wxImage screen = GrabScreen();
    if (!screen.IsOk())
        return "no screen";
    return Rgb(screen.GetRed(at.x, at.y), screen.GetGreen(at.x, at.y), screen.GetBlue(at.x, at.y));
}

void WriteText(const wxString& dir, const char* name, const char* text)
{
    wxFFile file(dir + wxS("/") + wxString::FromAscii(name), wxS("wb"));
    file.Write(text, strlen(text));
}

wxString MakeDir(const char* pattern)
{
    char path[64];
    snprintf(path, sizeof path, "/tmp/%s-XXXXXX", pattern);
    return wxString::FromAscii(mkdtemp(path));
}

class PictureChoiceTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Files = MakeDir("pirolda-choice");
        Empty = MakeDir("pirolda-empty");
        const char* names[] = {"p00.png", "p01.png", "p02.png", "p03.png", "p04.png",
                               "p05.png", "p06.png", "p07.png", "p08.png", "p09.png",
                               "p10.png", "p11.png", "p12.png", "UPPER.PNG"};
        for (int i = 0; i < 14; i++)
            WritePicture(Files, names[i], 120 + i, 80, i * 18);
        WriteText(Files, "broken.jpg", "this is no picture at all");
        WriteText(Files, "notes.txt", "not listed");
        wxMkdir(Files + wxS("/folder.png"));
        wxSetWorkingDirectory(Files);
        TheGame.reset(new Game);
        TheGame->Key(WXK_RETURN);  // accept the terms
        TheGame->WaitMessage("Válassz egy képet!");
    }
    static void TearDownTestSuite() { TheGame.reset(); }

    void SetUp() override
    {
        game = TheGame.get();
        ASSERT_TRUE(game->IsOpen());
        Prompts().clear();
    }

    // Starts the choice again, as the game's return does, in the given directory.
    void Restart(const wxString& dir)
    {
        wxSetWorkingDirectory(dir);
        game->frame->currentState = game->frame->pictureChoiceState;
        game->frame->pictureChoiceState->Start();
        RunFor(50);
    }

    wxString Name(int cell) const { return TheBoardView->GetCellName(cell); }
    bool Shown(int cell) const { return TheBoardView->CellHasImage(cell); }
    int Selected() const
    {
        int found = -1;
        for (int i = 0; i < Thumbnails; i++) {
            if (TheBoardView->IsCellHighlighted(i)) {
                EXPECT_EQ(found, -1) << "two selections";
                found = i;
            }
        }
        return found;
    }
    int ShownCount() const
    {
        int n = 0;
        for (int i = 0; i < Thumbnails; i++)
            n += Shown(i);
        return n;
    }
    // Selects a thumbnail with a click (press and release).
    void Select(int thumbnail)
    {
        game->Click(SlotOf(thumbnail));
        ASSERT_EQ(Selected(), thumbnail);
    }
    void ScrollToStart()
    {
        Select(0);
        for (int i = 0; i < 10 && Shown(BackArrow); i++)
            game->Key('B');
    }

    Game* game;
};

TEST_F(PictureChoiceTest, ListsBuiltInPicturesThenPictureFilesWithoutTheDamagedOne)
{
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
    EXPECT_EQ(TheBoardView->GetViewSize(), wxSize(592, 444));
    const char* builtIn[] = {"resource\\lepke", "resource\\norvela", "resource\\dompa",
                             "resource\\ubra", "resource\\tabrovek"};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(Name(i), wxString::FromAscii(builtIn[i]));
    EXPECT_EQ(ShownCount(), Thumbnails);
    EXPECT_FALSE(Shown(BackArrow));
    EXPECT_TRUE(Shown(ForwardArrow));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(game->Hint(), U(HintChoice));
    game->MoveAway();
    RunFor(200);
    SaveScreenshot("choice");

    // Scroll through the whole list by columns: every picture file once, in one order.
    std::vector<wxString> seen;
    for (int i = 0; i < Thumbnails; i++)
        seen.push_back(Name(i));
    Select(9);
    while (Shown(ForwardArrow)) {
        std::vector<wxString> before;
        for (int i = 0; i < Thumbnails; i++)
            before.push_back(Name(i));
        game->Key('J');
        EXPECT_TRUE(Shown(BackArrow));
        for (int i = 0; i + 3 < Thumbnails; i++)
            EXPECT_EQ(Name(i), before[i + 3]) << "cell " << i;
        for (int i = 9; i < Thumbnails; i++)
            if (Shown(i))
                seen.push_back(Name(i));
    }
    std::set<wxString> files(seen.begin() + 5, seen.end());
    EXPECT_EQ(files.size(), seen.size() - 5);
    EXPECT_EQ(files.size(), 14u);
    // By name as a person reads them, the capitals among them; the broken one dropped.
    for (int k = 0; k <= 12; k++)
        EXPECT_EQ(seen[5 + k], wxString::Format(wxS("./p%02d.png"), k));
    EXPECT_EQ(seen[18], wxS("./UPPER.PNG"));
    // The last page: 19 entries from 9 on; "jobbra" in its last column changes nothing.
    EXPECT_EQ(ShownCount(), 10);
    EXPECT_EQ(Selected(), 9);
    Prompts().clear();
    game->Key('J');
    EXPECT_EQ(Name(0), seen[9]);
    EXPECT_EQ(Selected(), 9);
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(PictureChoiceTest, ArrowsHighlightUnderThePointerAndScrollOnRelease)
{
    ScrollToStart();
    const wxString firstName = Name(0);
    game->MoveTo(ForwardArrow);
    EXPECT_TRUE(TheBoardView->IsCellHighlighted(ForwardArrow));
    game->MoveAway();
    EXPECT_FALSE(TheBoardView->IsCellHighlighted(ForwardArrow));

    game->Press(ForwardArrow);
    EXPECT_EQ(Name(0), firstName);  // a press alone does not scroll
    game->Release();
    EXPECT_EQ(Name(0), wxS("resource\\ubra"));
    EXPECT_TRUE(Shown(BackArrow));
    game->Click(BackArrow);
    EXPECT_EQ(Name(0), firstName);
    EXPECT_FALSE(Shown(BackArrow));
    EXPECT_TRUE(Prompts().empty());

    // A forward scroll onto a short page moves the selection onto its last picture.
    for (int i = 0; i < 2; i++)
        game->Click(ForwardArrow);
    Select(11);
    game->Click(ForwardArrow);
    EXPECT_EQ(ShownCount(), 10);
    EXPECT_EQ(Selected(), 9);
}

TEST_F(PictureChoiceTest, APageShorterThanRememberedKeepsTheSelectionOnIt)
{
    // On the last page (from entry 9 on), then files go: the page holds two pictures.
    Select(1);
    for (const char* name : {"p04.png", "p05.png", "p06.png", "p07.png", "p08.png",
                             "p09.png", "p10.png", "p11.png", "p12.png"})
        wxRemoveFile(Files + wxS("/") + wxString::FromAscii(name));
    Restart(Files);
    EXPECT_EQ(ShownCount(), 2);
    EXPECT_EQ(Selected(), 1);
    game->Key('L');
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Prompts().empty());
    // Back by a column: the page before fills normally.
    game->Key('B');
    EXPECT_EQ(ShownCount(), 5);
    EXPECT_EQ(Selected(), 1);
    // The first page: the built-in pictures, p00 to p03 and UPPER.PNG; broken.jpg is gone.
    ScrollToStart();
    EXPECT_EQ(ShownCount(), 10);
}

TEST_F(PictureChoiceTest, SelectionMovesOverTheFiveBuiltInPictures)
{
    ScrollToStart();
    Restart(Empty);
    EXPECT_EQ(ShownCount(), 5);
    EXPECT_FALSE(Shown(BackArrow));
    EXPECT_FALSE(Shown(ForwardArrow));
    const struct { int from; int key; int to; } moves[] = {
        {2, 'J', 4}, {4, 'L', 2}, {1, 'L', 2}, {3, 'F', 3}, {0, 'B', 0}, {1, 'F', 0},
        {4, WXK_LEFT, 1}, {0, WXK_DOWN, 1}, {3, 'J', 3},
    };
    for (const auto& m : moves) {
        Select(m.from);
        game->Key(m.key);
        EXPECT_EQ(Selected(), m.to) << m.from << " " << m.key;
    }
    EXPECT_TRUE(Prompts().empty());
    game->Say(CmdRight);
    EXPECT_EQ(Selected(), 3);
    game->Say(CmdOk);
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?"));
    EXPECT_EQ(game->Current(), game->frame->playState);
    game->Say(CmdNo);  // back from the start question
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
    EXPECT_EQ(Selected(), 3);
    EXPECT_FALSE(SpeechPaused);
    // Other words and keys are rejected.
    Prompts().clear();
    game->Key('U');
    game->Say(CmdNewGame);
    game->MoveTo(5);
    EXPECT_EQ(Prompts(), std::vector<std::string>(2, "hiba.wav"));
}

TEST_F(PictureChoiceTest, ThePictureDecidesTheTiles)
{
    Restart(Empty);
    WritePicture(Empty, "square.png", 100, 100, 10);
    WritePicture(Empty, "tall.png", 60, 100, 20);
    WritePicture(Empty, "wide.png", 150, 60, 30);
    Restart(Empty);
    const struct { const char* name; int cols; int rows; int shade; } cases[] = {
        {"./square.png", 4, 4, 10}, {"./tall.png", 3, 4, 20}, {"./wide.png", 4, 3, 30},
    };
    for (const auto& c : cases) {
        int thumbnail = -1;
        for (int i = 0; i < Thumbnails; i++)
            if (Name(i) == wxString::FromAscii(c.name))
                thumbnail = i;
        ASSERT_GE(thumbnail, 0) << c.name;
        game->DoubleClick(SlotOf(thumbnail));
        ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?")) << c.name;
        EXPECT_EQ(game->Current(), game->frame->playState);
        EXPECT_TRUE(TheBoardView->IsValidCell(c.cols * c.rows - 1)) << c.name;
        EXPECT_FALSE(TheBoardView->IsValidCell(c.cols * c.rows)) << c.name;
        EXPECT_EQ(TheBoardView->CellAtPoint(wxPoint(TheBoardView->GetViewSize().x - 1, 0)),
                  c.cols - 1);
        for (int t = 0; t < c.cols * c.rows; t++)
            EXPECT_EQ(TheBoardView->GetCellSlot(t), t);  // whole, the hole tile too
        EXPECT_EQ(BoardColour(), ShadeColour(c.shade)) << c.name;
        game->Key('U');  // back to the choice at once
        ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
        EXPECT_EQ(Selected(), thumbnail);
    }
    // A picture that went bad after its thumbnail loaded keeps the choice open, silently.
    Select(5);
    const wxString name = Name(5);
    WriteText(Empty, static_cast<const char*>(name.Mid(2).utf8_str()), "gone bad");
    Prompts().clear();
    game->Key(WXK_RETURN);
    RunFor(100);
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
    EXPECT_EQ(game->Message(), U("Válassz egy képet!"));
    EXPECT_TRUE(Prompts().empty());
}

// Words that come while a scroll's page loads: the command that takes over the screen
// keeps it, and the rest of the loading does not write over it.
class CommandsWhilePageLoads : public PictureChoiceTest {
protected:
    static const int PageShadeStep = 20;  // qN.png has the shade N times this

    void SetUp() override
    {
        PictureChoiceTest::SetUp();
        if (Pages.empty()) {
            Pages = MakeDir("pirolda-pages");
            const char* names[] = {"q0.png", "q1.png", "q2.png", "q3.png", "q4.png",
                                   "q5.png", "q6.png", "q7.png", "q8.png", "q9.png"};
            for (int i = 0; i < 10; i++)
                WritePicture(Pages, names[i], 60, 100, i * PageShadeStep);
        }
        Restart(Pages);
        ScrollToStart();
        Select(9);
        ASSERT_TRUE(Shown(ForwardArrow));
        for (int i = 0; i < Thumbnails; i++)
            before.push_back(Name(i));
        Prompts().clear();
    }

    static wxString Pages;
    std::vector<wxString> before;
};

wxString CommandsWhilePageLoads::Pages;

TEST_F(CommandsWhilePageLoads, AnAcceptStartsTheGameOnThePictureSelected)
{
    game->SayTogether({CmdRight, CmdOk});
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?"));
    RunFor(300);
    EXPECT_EQ(game->Current(), game->frame->playState);
    // The first page held the five built-in pictures and q0 to q6 with q4 selected; the
    // scroll by a column moved the selection onto q7.
    EXPECT_EQ(BoardColour(), ShadeColour(7 * PageShadeStep));
    EXPECT_EQ(game->Message(), U("Kezdődhet a játék?"));
    EXPECT_EQ(game->Hint(), U("igen, rendben, nem   (új játék, kilépés, súgó, segítség)"));
    // The tall picture on 3 x 4 tiles, none of them a thumbnail.
    EXPECT_TRUE(TheBoardView->IsValidCell(11));
    EXPECT_FALSE(TheBoardView->IsValidCell(12));
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(Name(i), wxString()) << "cell " << i;
        EXPECT_EQ(TheBoardView->GetCellSlot(i), i);
    }
    game->Key('U');
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
}

TEST_F(CommandsWhilePageLoads, TheExitQuestionStaysAndItsNoFinishesTheScroll)
{
    game->SayTogether({CmdRight, CmdExit});
    RunFor(300);
    EXPECT_EQ(game->Message(), U("Biztos ki akarsz lépni?"));
    EXPECT_EQ(game->Hint(), U("igen, nem   (súgó, segítség)"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"biztos.wav"});
    game->Say(CmdNo);
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
    EXPECT_EQ(game->Hint(), U(HintChoice));
    EXPECT_EQ(Selected(), 9);
    for (int i = 0; i + 3 < Thumbnails; i++)
        EXPECT_EQ(Name(i), before[i + 3]) << "cell " << i;
    EXPECT_TRUE(Shown(BackArrow));
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
}

TEST_F(PictureChoiceTest, ExitQuestionAndSpeechPause)
{
    game->Key('K');
    EXPECT_EQ(game->Message(), U("Biztos ki akarsz lépni?"));
    EXPECT_EQ(game->Hint(), U("igen, nem   (súgó, segítség)"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"biztos.wav"});
    game->Say(CmdDown);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"biztos.wav", "hiba.wav"}));
    game->Say(CmdNo);
    EXPECT_EQ(game->Message(), U("Válassz egy képet!"));
    EXPECT_EQ(game->Hint(), U(HintChoice));
    EXPECT_FALSE(SpeechPaused);

    // "nem" without a question pauses speech: spoken words are swallowed, keys still work.
    Prompts().clear();
    game->Say(CmdNo);
    EXPECT_TRUE(SpeechPaused);
    EXPECT_EQ(game->Hint(), U("beszédfelismerés visszakapcsolása: \"igen\""));
    game->Say(CmdExit);
    EXPECT_EQ(game->WordLine(), U("kilépés"));
    EXPECT_EQ(game->Message(), U("Válassz egy képet!"));
    game->Key('K');
    EXPECT_EQ(game->Message(), U("Biztos ki akarsz lépni?"));
    game->Key('L');  // rejected, but silent while speech is paused
    EXPECT_EQ(Prompts(), std::vector<std::string>{"biztos.wav"});
    game->Say(CmdYes);  // resumes speech; the question stays
    EXPECT_FALSE(SpeechPaused);
    EXPECT_EQ(game->Hint(), U("igen, nem   (súgó, segítség)"));
    EXPECT_EQ(game->Message(), U("Biztos ki akarsz lépni?"));

    Prompts().clear();
    game->Say(CmdYes);
    EXPECT_TRUE(game->WaitClosed());
    EXPECT_EQ(game->closingMessage, U("Szia!"));
    // The player saw the goodbye: the frame was on the screen, showing the lines drawn.
    EXPECT_TRUE(game->closingShown);
    EXPECT_EQ(game->closingLinesOffScreen, 0);
    EXPECT_EQ(game->closingHint, wxString());
    EXPECT_EQ(Prompts(), std::vector<std::string>{"kar.wav"});
}

}
