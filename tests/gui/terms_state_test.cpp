// The terms page of the real program: its layout, accepting and declining.
#include "app/drawing_objects.h"
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <memory>

using namespace game;

namespace {

// One game is shared by every test in the suite, so each test starts from whatever state the
// previous one left. The declining test must stay last because it closes the frame.
std::unique_ptr<Game> TheGame;

// Reads only red, green and blue, so the result compares equal to the three-channel colours built
// in the tests.
wxColour Pixel(const wxImage& image, const wxPoint& p)
{
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

class TermsStateTest : public testing::Test {
protected:
    // Built once for the suite, not once per test.
    static void SetUpTestSuite() { TheGame.reset(new Game); }
    static void TearDownTestSuite() { TheGame.reset(); }

    void SetUp() override
    {
        game = TheGame.get();
        // Emptied so each test sees only the sounds it causes itself.
        Prompts().clear();
    }

    // A fresh terms page as the program's current state, leading to its picture choice.
    void ShowFreshTerms()
    {
        // The page is built with the same shared view, animator, fonts and pink drawing tools the
        // program uses, so it draws like the real page.
        terms.reset(new TermsState(game->frame, TheBoardView, TheAnimator, SmallFont, HugeFont,
                                   NormalFont, PinkColour, PinkPen, PinkBrush));
        // Set before Start, so that accepting moves the frame to the picture choice.
        terms->SetNext(game->frame->pictureChoiceState);
        // The frame sends keys, words and mouse events to currentState, so this page now receives
        // them.
        game->frame->currentState = terms.get();
        terms->Start();
        RunFor(50);
        // Clears the prompt Start played during the 50 ms, leaving tests to count only their own.
        Prompts().clear();
    }

    void TearDown() override
    {
        // terms is destroyed after the test, so the program's own page is put back while the
        // temporary one is still current. This is skipped once the game has closed.
        if (game->IsOpen() && game->frame->currentState == terms.get())
            game->frame->currentState = game->frame->termsState;
    }

    Game* game;
    // Each ShowFreshTerms replaces it, destroying the previous page.
    std::unique_ptr<TermsState> terms;
};

TEST_F(TermsStateTest, StartsOnTheTermsPage)
{
    // This must run before any test makes a temporary page current, because it checks the page the
    // program started on.
    EXPECT_EQ(game->Current(), game->frame->termsState);
    // The whole 592x444 view is one cell: cell 0 is valid and cell 1 is not.
    EXPECT_EQ(TheBoardView->GetViewSize(), wxSize(592, 444));
    EXPECT_TRUE(TheBoardView->IsValidCell(0));
    EXPECT_FALSE(TheBoardView->IsValidCell(1));
    EXPECT_EQ(game->Message(), U("Elfogadod a feltételeket?"));
    EXPECT_EQ(game->Hint(), U("igen, rendben, nem   (súgó, segítség)"));
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MessageIconItem), QuestionBitmap);

    // Waits long enough for the page to finish drawing before the screenshot and grab.
    RunFor(300);
    SaveScreenshot("terms");
    const wxImage screen = GrabScreen();
    // Offsets p are taken from the view's top-left corner on the screen.
    const wxPoint o = TheBoardView->ClientToScreen(wxPoint(0, 0));
    const wxColour red(255, 0, 0), yellow(255, 255, 205), pink(255, 220, 220);
    // The red frame, two pixels wide, along the page's edge; light yellow inside it.
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(1, 1), wxPoint(591, 443), wxPoint(100, 1),
                             wxPoint(1, 200), wxPoint(590, 200)})
        EXPECT_EQ(Pixel(screen, o + p), red) << p.x << "," << p.y;
    // (3,3) is the first pixel inside the two-pixel frame.
    EXPECT_EQ(Pixel(screen, o + wxPoint(3, 3)), yellow);
    // The pink sign shows above the centre; the text is black over it.
    int pinkPixels = 0, blackPixels = 0;
    // The scan covers x from 2 to 589 and y from 2 to 441, which skips the red frame.
    for (int y = 2; y < 442; y++) {
        for (int x = 2; x < 590; x++) {
            const wxColour c = Pixel(screen, o + wxPoint(x, y));
            pinkPixels += c == pink;
            // Anything darker than 80 in all channels counts, so the antialiased edges of the text
            // are included.
            blackPixels += c.Red() < 80 && c.Green() < 80 && c.Blue() < 80;
        }
    }
    EXPECT_GT(pinkPixels, 5000);
    EXPECT_GT(blackPixels, 2000);
}

TEST_F(TermsStateTest, RejectedCommandsPlayTheErrorPromptAndTheTermsStay)
{
    ShowFreshTerms();
    // Three keys and three words, each rejected with one hiba.wav, give six entries.
    for (int key : {'J', 'K', 'U'})
        game->Key(key);
    for (int word : {CmdRight, CmdExit, CmdNewGame})
        game->Say(word);
    EXPECT_EQ(Prompts(), std::vector<std::string>(6, "hiba.wav"));
    Prompts().clear();
    // Clicking, hovering and leaving are silent and do not move the page on.
    game->Click(0);
    game->MoveTo(0);
    game->MoveAway();
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(game->Current(), terms.get());
    EXPECT_EQ(game->Message(), U("Elfogadod a feltételeket?"));
}

TEST_F(TermsStateTest, IgenRendbenEnterAndDoubleClickAccept)
{
    const std::vector<std::function<void()>> accepts = {
        [&] { game->Key('I'); },
        [&] { game->Say(CmdOk); },
        [&] { game->Key(WXK_RETURN); },
        [&] { game->DoubleClick(0); },
    };
    // Each way of accepting gets its own fresh page, because accepting moves the frame away from
    // it.
    for (size_t i = 0; i < accepts.size(); i++) {
        ShowFreshTerms();
        accepts[i]();
        RunFor(100);
        EXPECT_EQ(Prompts(), std::vector<std::string>{"eljen.wav"}) << i;
        EXPECT_EQ(game->Current(), game->frame->pictureChoiceState) << i;
        // The picture choice takes over after the transition, so its message is awaited for up to
        // 3000 ms.
        EXPECT_TRUE(RunUntil([&] { return game->Message() == U("Válassz egy képet!"); }, 3000));
        EXPECT_EQ(game->Hint(), U("jobbra, balra, föl, le, rendben   (kilépés, súgó, segítség)"));
    }
}

// Once answered, the page ignores what arrives before the picture choice takes over.
TEST_F(TermsStateTest, AnswersOnlyOnce)
{
    ShowFreshTerms();
    // Calls go straight to OnCommand, bypassing the frame; the second argument is -1 each time.
    terms->OnCommand(CmdTyped | CmdYes, -1);
    terms->OnCommand(CmdTyped | CmdNo, -1);
    terms->OnCommand(CmdTyped | CmdRight, -1);
    // Only the first answer plays a prompt; the later no and right play nothing, not even
    // hiba.wav.
    EXPECT_EQ(Prompts(), std::vector<std::string>{"eljen.wav"});
    RunFor(100);
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
}

// Last: declining ends the program.
TEST_F(TermsStateTest, NemSaysKarAndEndsTheProgram)
{
    // Uses the program's own page, because declining closes the shared game.
    game->frame->currentState = game->frame->termsState;
    // The pointer is read before the key, while the game is still open.
    const wxBitmap* info = InfoBitmap;
    game->Key('N');
    EXPECT_TRUE(game->WaitClosed());
    EXPECT_EQ(game->closingMessage, U("Kár..."));
    // The player saw the goodbye: the frame was on the screen, showing the lines drawn.
    EXPECT_TRUE(game->closingShown);
    // None of the goodbye lines fell outside the frame.
    EXPECT_EQ(game->closingLinesOffScreen, 0);
    EXPECT_EQ(game->closingIcon, info);
    EXPECT_EQ(game->closingHint, wxString());
    EXPECT_EQ(Prompts(), std::vector<std::string>{"kar.wav"});
}

}
