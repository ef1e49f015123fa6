// A game in the real main frame steered by spoken words: the recogniser thread hears them
// through the capture layer from SDL's disk driver, whose input file the wrapper script
// makes (PIROLDA_VOICE_STREAM: the words of SpokenWords, after a lead of silence in
// which the keys start the game).
#include "app/help_frame.h"
#include "tests/gui/game_driver.h"

#include <wx/html/htmlwin.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace game;

namespace {

const long WordTimeoutMs = 20000;  // the first word follows a long lead, the rest come every few seconds

// The hole's slot, from the view: the one slot that no pictured cell stands in.
int HoleSlot()
{
    int count = 0;
    while (TheBoardView->IsValidCell(count))
        count++;
    std::vector<bool> taken(count, false);
    for (int i = 0; i < count; i++)
        if (TheBoardView->CellHasImage(i) && TheBoardView->GetCellSlot(i) >= 0 &&
            TheBoardView->GetCellSlot(i) < count)
            taken[TheBoardView->GetCellSlot(i)] = true;
    for (int slot = 0; slot < count; slot++)
        if (!taken[slot])
            return slot;
    return -1;
}

int Columns()
{
    return TheBoardView->CellAtPoint(wxPoint(TheBoardView->GetViewSize().x - 1, 0)) + 1;
}

int Cells()
{
    int count = 0;
    while (TheBoardView->IsValidCell(count))
        count++;
    return count;
}

bool SlidesDone()
{
    for (int i = 0; TheBoardView->IsValidCell(i); i++)
        if (!TheBoardView->IsCellInPlace(i))
            return false;
    return true;
}

wxHtmlWindow* HelpPage(wxWindow* help)
{
    for (wxWindow* child : help->GetChildren())
        if (wxHtmlWindow* page = dynamic_cast<wxHtmlWindow*>(child))
            return page;
    return nullptr;
}

struct FrameFields : MainFrame {
    static HelpFrame* Help(MainFrame* frame) { return frame->*(&FrameFields::helpFrame); }
};

TEST(VoicePlay, SpokenWordsMoveTilesPauseAndSteerTheHelp)
{
    ASSERT_NE(std::getenv("PIROLDA_VOICE_STREAM"), nullptr);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", std::getenv("PIROLDA_VOICE_STREAM"), 1);

    Game game;
    game.Key(WXK_RETURN);
    ASSERT_TRUE(game.WaitMessage("Válassz egy képet!"));
    game.Key(WXK_RETURN);
    ASSERT_TRUE(game.WaitMessage("Kezdődhet a játék?"));
    game.Key('I');
    ASSERT_TRUE(game.WaitMessage("Kezdődhet a játék!", 8000));
    ASSERT_TRUE(RunUntil(SlidesDone, 4000));

    // The hole away from the left column and the bottom row, so that every spoken move
    // can be made.
    const int cols = Columns();
    const int rows = Cells() / cols;
    // One key at a time: a key pressed during the other's slide would wait for that
    // slide's end, and the second wait could end before it began.
    if (HoleSlot() % cols == 0) {
        game.Key('B');
        ASSERT_TRUE(RunUntil(SlidesDone, 4000));
        RunFor(200);  // the end of the slide reaches the play state
    }
    if (HoleSlot() / cols == rows - 1)
        game.Key('L');
    ASSERT_TRUE(RunUntil(SlidesDone, 4000));
    ASSERT_GE(HoleSlot(), 0);
    ASSERT_NE(HoleSlot() % cols, 0);
    ASSERT_NE(HoleSlot() / cols, rows - 1);

    float loudest = 0.0f;
    auto hear = [&](const char* word) {
        const wxString want = U(word);
        return RunUntil([&] {
            loudest = std::max(loudest, TheStatusPanel->GetLevel());
            return game.WordLine() == want;
        }, WordTimeoutMs);
    };

    // Each direction slides one tile into the hole ("tol.wav"); the hole goes the other way.
    const struct { const char* word; int holeStep; } moves[] = {
        {"jobbra", -1}, {"balra", +1}, {"fel", +cols}, {"le", -cols},
    };
    for (const auto& m : moves) {
        const int hole = HoleSlot();
        Prompts().clear();
        ASSERT_TRUE(hear(m.word)) << m.word << " heard: " << game.WordLine().utf8_string() << " loudest " << loudest;
        EXPECT_TRUE(RunUntil([] { return !Prompts().empty(); }, 1000)) << m.word;
        EXPECT_EQ(Prompts(), std::vector<std::string>{"tol.wav"}) << m.word;
        EXPECT_TRUE(RunUntil(SlidesDone, 2000));
        EXPECT_EQ(HoleSlot(), hole + m.holeStep) << m.word;
    }
    EXPECT_GT(loudest, 0.3f);  // the meter moved with the words

    ASSERT_TRUE(hear("nem"));
    EXPECT_TRUE(SpeechPaused);
    ASSERT_TRUE(hear("igen"));
    EXPECT_FALSE(SpeechPaused);

    HelpFrame* help = FrameFields::Help(game.frame);
    ASSERT_TRUE(hear("súgó"));
    EXPECT_TRUE(RunUntil([&] { return help->IsShown() && help->IsHelpActive(); }, 2000));
    wxHtmlWindow* page = HelpPage(help);
    ASSERT_NE(page, nullptr);
    const int top = page->GetViewStart().y;
    const int hole = HoleSlot();
    ASSERT_TRUE(hear("le"));
    EXPECT_TRUE(RunUntil([&] { return page->GetViewStart().y > top; }, 2000));
    EXPECT_EQ(HoleSlot(), hole);  // the help took the word, not the game
    ASSERT_TRUE(hear("rendben"));
    EXPECT_TRUE(RunUntil([&] { return !help->IsShown(); }, 2000));
}

}  // namespace
