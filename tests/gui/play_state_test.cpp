// Games in the real program: the start question, the shuffle, a game won by undoing the
// shuffle's moves, the questions of every phase and the speech pause.
#include "board/animator.h"
#include "board/puzzle_board.h"
#include "board/shuffle_random.h"
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <memory>

using namespace game;

namespace {

const char HintReady[] = "igen, rendben, nem   (új játék, kilépés, súgó, segítség)";
const char HintPlay[] = "jobbra, balra, föl, le   (új játék, kilépés, súgó, segítség)";
const char HintAfterWin[] = "új játék, kilépés   (súgó, segítség)";
const char HintConfirm[] = "igen, nem   (súgó, segítség)";
const char ResumeHint[] = "beszédfelismerés visszakapcsolása: \"igen\"";
const int ShuffleMoves = 3001;

// Draws that make the shuffle's tile moves: up, down, left, right (the way a tile goes).
const int Up = 0, Down = 10000, Left = 20000, Right = 30000;
// A few moves that stay, then left and right in turn, which undo each other.
const int Lasting[] = {Down, Down, Right, Right, Up};
int DrawIndex = 0;
int ScriptedDraw()
{
    const int n = sizeof Lasting / sizeof Lasting[0];
    const int i = DrawIndex++;
    return i < n ? Lasting[i] : ((i - n) % 2 == 0 ? Left : Right);
}

std::unique_ptr<Game> TheGame;

class PlayStateTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetShuffleRandomSource(ScriptedDraw);
        TheGame.reset(new Game);
        TheGame->Key(WXK_RETURN);  // the terms
        ASSERT_TRUE(TheGame->WaitMessage("Válassz egy képet!"));
        TheGame->Key(WXK_RETURN);  // the first built-in picture
        ASSERT_TRUE(TheGame->WaitMessage("Kezdődhet a játék?"));
    }
    static void TearDownTestSuite()
    {
        TheGame.reset();
        SetShuffleRandomSource(nullptr);
    }

    void SetUp() override
    {
        game = TheGame.get();
        ASSERT_TRUE(game->IsOpen());
        Prompts().clear();
        MeasureGrid();
    }

    // The game's tiles, from the view.
    void MeasureGrid()
    {
        cols = TheBoardView->CellAtPoint(wxPoint(TheBoardView->GetViewSize().x - 1, 0)) + 1;
        count = 0;
        while (TheBoardView->IsValidCell(count))
            count++;
    }

    void ExpectLines(const char* message, const char* hint)
    {
        EXPECT_EQ(game->Message(), U(message));
        EXPECT_EQ(game->Hint(), U(hint));
    }

    bool SlidesDone()
    {
        for (int i = 0; i < count; i++)
            if (!TheBoardView->IsCellInPlace(i))
                return false;
        return true;
    }
    // Until no tile has moved for a while: a queued move starts only after the previous
    // slide's end has been handled, so the tiles can all be still for a moment between.
    void WaitSlides()
    {
        wxStopWatch still;
        EXPECT_TRUE(RunUntil([&] {
            if (!SlidesDone())
                still.Start();
            return still.Time() > 250;
        }, 8000));
    }

    // The view shows the board: each tile in its cell, the hole hidden.
    void ExpectView(const PuzzleBoard& board)
    {
        for (int i = 0; i < count; i++) {
            const int t = board.tiles[i];
            if (t < 0)
                EXPECT_FALSE(TheBoardView->CellHasImage(-t)) << "hole tile " << -t;
            else
                EXPECT_EQ(TheBoardView->GetCellSlot(t), i) << "tile " << t;
        }
    }

    // The same shuffle on a board of our own, one move at a time; the hole's way with
    // every step that goes straight back cancelled.
    std::vector<int> ShuffledHolePath(PuzzleBoard& board)
    {
        board.SetBoardSize(cols, count / cols, false);
        DrawIndex = 0;
        std::vector<int> path{board.FindHole()};
        for (int i = 0; i < ShuffleMoves; i++) {
            board.ShuffleBoard(1);
            const int hole = board.FindHole();
            if (path.size() >= 2 && path[path.size() - 2] == hole)
                path.pop_back();
            else
                path.push_back(hole);
        }
        return path;
    }

    // Where the view shows the hole: the one slot that no shown tile stands in.
    int HoleSlot()
    {
        std::vector<bool> taken(count, false);
        for (int i = 0; i < count; i++) {
            const int slot = TheBoardView->GetCellSlot(i);  // -1 for the hidden hole tile
            if (slot >= 0 && slot < count)
                taken[slot] = true;
        }
        int hole = -1;
        for (int slot = 0; slot < count; slot++) {
            if (!taken[slot]) {
                EXPECT_EQ(hole, -1) << "two empty slots";
                hole = slot;
            }
        }
        return hole;
    }
    std::vector<int> CellSlots()
    {
        std::vector<int> slots;
        for (int i = 0; i < count; i++)
            slots.push_back(TheBoardView->GetCellSlot(i));
        return slots;
    }

    // A move that no tile can make with the hole at "hole": a direction with no tile on
    // that side, or, with the hole inside the board, a press on a corner that does not
    // touch it.
    void ImpossibleMove(int hole)
    {
        if (hole % cols == cols - 1)
            game->Key('B');
        else if (hole % cols == 0)
            game->Key('J');
        else if (hole < cols)
            game->Key('L');
        else if (hole >= count - cols)
            game->Key('F');
        else
            game->Press(0), game->Release();
    }

    // The key that moves the tile in cell "from" into the hole at "hole".
    int KeyFor(int hole, int from)
    {
        if (from == hole + 1) return 'B';
        if (from == hole - 1) return 'J';
        if (from == hole + cols) return 'F';
        return 'L';
    }

    // Starts the shuffle with a click; a key typed during it is ignored.
    void ClickToShuffle()
    {
        MeasureGrid();
        DrawIndex = 0;
        wxTimer during;
        wxString shownDuring;
        during.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            shownDuring = game->Message();
            wxCommandEvent event(EvtGameCommand, MainFrameId);
            event.SetInt(CmdTyped | CmdRight);
            event.SetExtraLong(-1);
            static_cast<wxEvtHandler*>(game->frame)->AddPendingEvent(event);
        });
        during.StartOnce(500);
        game->Click(5);
        ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék!"));
        EXPECT_EQ(shownDuring, U("Megkeverem a darabokat..."));
        EXPECT_TRUE(Prompts().empty());
    }

    Game* game;
    int cols = 0;
    int count = 0;
};

TEST_F(PlayStateTest, TheStartQuestion)
{
    ExpectLines("Kezdődhet a játék?", HintReady);
    for (int i = 0; i < count; i++) {
        EXPECT_TRUE(TheBoardView->CellHasImage(i));
        EXPECT_EQ(TheBoardView->GetCellSlot(i), i);
    }
    game->Key('L');
    EXPECT_EQ(Prompts(), std::vector<std::string>{"hiba.wav"});

    // The exit question, and "nem" back to the start question.
    Prompts().clear();
    game->Key('K');
    ExpectLines("Biztos ki akarsz lépni?", HintConfirm);
    game->Say(CmdRight);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"biztos.wav", "hiba.wav"}));
    game->Say(CmdNo);
    ExpectLines("Kezdődhet a játék?", HintReady);

    // "nem" returns to the picture choice without pausing speech, once: a second word
    // before the choice takes over does not hand over again.
    game->frame->playState->OnCommand(CmdSpoken | CmdNo, -1);
    game->frame->playState->OnCommand(CmdTyped | CmdNewGame, -1);
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
    RunFor(200);
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
    EXPECT_FALSE(SpeechPaused);
    game->Key(WXK_RETURN);
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?"));
}

// Posts a spoken word as soon as the next state is switched to, so that the word is
// handled while the game's start yields.
class WordOnNextState : public wxEventFilter {
public:
    explicit WordOnNextState(Game* game, int word) : game(game), word(word) { wxEvtHandler::AddFilter(this); }
    ~WordOnNextState() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (!posted && event.GetEventType() == EvtGameCommand &&
            static_cast<wxCommandEvent&>(event).GetInt() == CmdNextState) {
            posted = true;
            wxCommandEvent spoken(EvtGameCommand, MainFrameId);
            spoken.SetInt(CmdSpoken | word);
            spoken.SetExtraLong(-1);
            static_cast<wxEvtHandler*>(game->frame)->AddPendingEvent(spoken);
        }
        return Event_Skip;
    }
    bool posted = false;

private:
    Game* game;
    int word;
};

// Each question asked while the game starts keeps the screen, and its "nem" goes to the
// start question; "igen" to the new-game question goes back to the choice.
TEST_F(PlayStateTest, AQuestionAskedWhileTheGameStartsStaysAndItsNoGoesToTheStartQuestion)
{
    const struct { int word; const char* question; } cases[] = {
        {CmdExit, "Biztos ki akarsz lépni?"},
        {CmdNewGame, "Biztos új játékot akarsz kezdeni?"},
    };
    for (const auto& c : cases) {
        game->Key('U');
        ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
        {
            WordOnNextState duringStart(game, c.word);
            game->Key(WXK_RETURN);
            RunFor(400);
            EXPECT_TRUE(duringStart.posted);
        }
        EXPECT_EQ(game->Current(), game->frame->playState);
        ExpectLines(c.question, HintConfirm);
        game->Say(CmdNo);
        ExpectLines("Kezdődhet a játék?", HintReady);
        for (int i = 0; i < count; i++)
            EXPECT_EQ(TheBoardView->GetCellSlot(i), i);
    }

    game->Key('U');
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
    {
        WordOnNextState duringStart(game, CmdNewGame);
        game->Key(WXK_RETURN);
        RunFor(400);
    }
    ExpectLines("Biztos új játékot akarsz kezdeni?", HintConfirm);
    game->Say(CmdYes);
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
    EXPECT_EQ(game->Current(), game->frame->pictureChoiceState);
    game->Key(WXK_RETURN);
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?"));
}

TEST_F(PlayStateTest, AGameFromShuffleToWin)
{
    ClickToShuffle();
    ExpectLines("Kezdődhet a játék!", HintPlay);
    PuzzleBoard board;
    std::vector<int> path = ShuffledHolePath(board);
    ASSERT_GE(path.size(), 4u);
    ASSERT_FALSE(board.IsSolved());
    ExpectView(board);
    for (int i = 0; i < count; i++)
        EXPECT_EQ(TheBoardView->IsCellHighlighted(i), TheBoardView->CellHasImage(i));

    // Rejected during play: "igen" without a pause; the mouse only ever moves by a press.
    game->Say(CmdYes);
    game->DoubleClick(0);
    game->MoveTo(1);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"hiba.wav"});
    ExpectView(board);

    // The new-game question and its "nem"; the exit question and its "nem".
    Prompts().clear();
    game->Key('U');
    ExpectLines("Biztos új játékot akarsz kezdeni?", HintConfirm);
    game->Key('L');
    game->Key('N');
    ExpectLines("", HintPlay);
    game->Say(CmdExit);
    ExpectLines("Biztos ki akarsz lépni?", HintConfirm);
    game->Say(CmdNo);
    ExpectLines("", HintPlay);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"biztos.wav", "hiba.wav", "biztos.wav"}));

    // The speech pause: spoken words are shown and ignored, keys still move.
    Prompts().clear();
    game->Key('N');
    EXPECT_TRUE(SpeechPaused);
    ExpectLines("", ResumeHint);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(HintIconItem), LipsOffBitmap);
    for (int word : {CmdRight, CmdLeft, CmdUp, CmdDown, CmdExit, CmdNewGame, CmdOk})
        game->Say(word);
    EXPECT_EQ(game->WordLine(), U("rendben"));
    EXPECT_TRUE(Prompts().empty());
    ExpectView(board);
    game->Key('N');
    EXPECT_TRUE(SpeechPaused);
    EXPECT_EQ(game->Hint(), U(ResumeHint));
    game->Key('R');  // rejected, silently while paused
    EXPECT_TRUE(Prompts().empty());

    // A key's slide is stepped at the animator's first tick after it, not a tick later.
    size_t step = path.size() - 1;
    TheAnimator->Stop();
    const int moving = TheBoardView->CellAtSlot(path[step - 1]);
    game->Key(KeyFor(path[step], path[step - 1]));
    EXPECT_FALSE(TheBoardView->IsCellInPlace(moving));
    EXPECT_EQ(TheBoardView->GetCellProgress(moving), 0.0f);
    TheAnimator->Tick(20);
    EXPECT_GT(TheBoardView->GetCellProgress(moving), 0.0f);
    TheAnimator->Start();
    WaitSlides();
    step--;
    Prompts().clear();

    // Undo the shuffle: three quick keys (the first slides, the others wait their turn)...
    wxUIActionSimulator sim;
    for (int k = 0; k < 3; k++, step--)
        sim.Char(KeyFor(path[step], path[step - 1]));
    RunFor(200);
    SaveScreenshot("play-mid-slide");
    EXPECT_FALSE(SlidesDone());
    WaitSlides();
    EXPECT_EQ(Prompts(), std::vector<std::string>(3, "tol.wav"));
    game->Say(CmdYes);  // speech back; the hint returns, the message stays
    EXPECT_FALSE(SpeechPaused);
    EXPECT_EQ(game->Hint(), U(HintPlay));
    EXPECT_EQ(TheStatusPanel->GetItemIcon(HintIconItem), LipsBitmap);

    EXPECT_EQ(HoleSlot(), path[step]);

    // ...an impossible move changes nothing and plays nothing...
    Prompts().clear();
    const std::vector<int> slots = CellSlots();
    ImpossibleMove(path[step]);
    WaitSlides();
    EXPECT_EQ(CellSlots(), slots);
    EXPECT_EQ(HoleSlot(), path[step]);
    EXPECT_TRUE(Prompts().empty());
    // ...then the rest by the mouse.
    while (step > 1) {
        game->Press(path[step - 1]);
        game->Release();
        WaitSlides();
        step--;
    }
    Prompts().clear();
    game->Press(path[0]);
    game->Release();
    EXPECT_EQ(game->Message(), U("Éljen, éljen!"));
    EXPECT_EQ(game->Hint(), wxString());
    // During the win's second every tile is shown and framed: looked at from a timer that
    // the win's own wait lets run.
    int framed = -1;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (Prompts().size() < 2)
            return;
        look.Stop();
        SaveScreenshot("win");
        framed = 0;
        for (int i = 0; i < count; i++)
            framed += TheBoardView->CellHasImage(i) && TheBoardView->IsCellHighlighted(i) &&
                      TheBoardView->GetCellSlot(i) == i;
    });
    look.Start(100);
    game->Say(CmdExit);  // dropped while the winning tile slides
    ASSERT_TRUE(game->WaitMessage("Most mit tegyünk?", 3000));
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"tol.wav", "kesz.wav"}));
    EXPECT_EQ(framed, count);
    EXPECT_EQ(game->Hint(), U(HintAfterWin));
    for (int i = 0; i < count; i++)
        EXPECT_FALSE(TheBoardView->IsCellHighlighted(i));

    // After the win: "nem" pauses, the exit question, "le" rejected; Enter: a new picture.
    Prompts().clear();
    game->Say(CmdNo);
    EXPECT_TRUE(SpeechPaused);
    game->Key('I');
    EXPECT_FALSE(SpeechPaused);
    ExpectLines("Most mit tegyünk?", HintAfterWin);
    game->Key('K');
    ExpectLines("Biztos ki akarsz lépni?", HintConfirm);
    game->Key('N');
    ExpectLines("Most mit tegyünk?", HintAfterWin);
    game->Key('L');
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"biztos.wav", "hiba.wav"}));
    game->Key(WXK_RETURN);
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));
}

TEST_F(PlayStateTest, ASecondGameThenNewGameAndExit)
{
    game->Key(WXK_RETURN);
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?"));
    ClickToShuffle();
    PuzzleBoard board;
    ShuffledHolePath(board);
    ExpectView(board);

    // "új játék" from play asks first; "igen" goes back to the choice.
    game->Say(CmdNewGame);
    ExpectLines("Biztos új játékot akarsz kezdeni?", HintConfirm);
    game->Say(CmdYes);
    ASSERT_TRUE(game->WaitMessage("Válassz egy képet!"));

    game->Key(WXK_RETURN);
    ASSERT_TRUE(game->WaitMessage("Kezdődhet a játék?"));
    Prompts().clear();
    game->Key('K');
    game->Key('I');
    EXPECT_TRUE(game->WaitClosed());
    EXPECT_EQ(game->closingMessage, U("Szia!"));
    // The player saw the goodbye: the frame was on the screen, showing the lines drawn.
    EXPECT_TRUE(game->closingShown);
    EXPECT_EQ(game->closingLinesOffScreen, 0);
    EXPECT_EQ(game->closingHint, wxString());
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"biztos.wav", "kar.wav"}));
}

}
