/*
 * Runs one game on a picture set beforehand through LoadPicture. Start lays the board out by the
 * picture's shape and asks whether to begin, Shuffle mixes the tiles, and moves then slide through
 * the animator until the board is solved and Win shows the whole picture. phase decides what
 * OnCommand does with each command: confirmation phases map back to the phase they were asked
 * from, while PhaseFinished and PhaseShuffling drop commands. A move asked for while tiles slide
 * is queued, and each CmdSlidesFinished runs the next one. A false YieldToEvents or
 * PauseDispatching makes the method return at once.
 */
#include "dialogue/play_state.h"

#include "app/commands.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "board/animator.h"
#include "board/board_view.h"
#include "board/fit_picture.h"
#include "board/puzzle_board.h"

#include <wx/gdicmn.h>

namespace {

const char HintReady[] = "igen, rendben, nem   (új játék, kilépés, súgó, segítség)";
const char HintPlay[] = "jobbra, balra, föl, le   (új játék, kilépés, súgó, segítség)";
const char HintAfterWin[] = "új játék, kilépés   (súgó, segítség)";

const char QuestionReady[] = "Kezdődhet a játék?";
const char QuestionAfterWin[] = "Most mit tegyünk?";
const char NewGameQuestion[] = "Biztos új játékot akarsz kezdeni?";

const int ShuffleMoves = 3001;
const int SlideMilliseconds = 400;
const long PauseMilliseconds = 1000;  // the shuffle's two looks and the win's highlight

// The phase a confirmation question goes back to on "nem"; -1 for a phase that is none.
int PhaseBeforeQuestion(int phase)
{
    switch (phase) {
    case PhaseConfirmNewGame:
    case PhaseConfirmExitPlaying: return PhasePlaying;
    case PhaseConfirmNewGameReady:
    case PhaseConfirmExitReady: return PhaseReady;
    case PhaseConfirmExitAfterWin: return PhaseAfterWin;
    default: return -1;
    }
}

bool IsNewGameQuestion(int phase)
{
    return phase == PhaseConfirmNewGame || phase == PhaseConfirmNewGameReady;
}

}

PlayState::PlayState(MainFrame* frame, BoardView* view, Animator* animator)
    : DialogState(frame, view, animator), board(new PuzzleBoard), phase(PhaseReady),
      sliding(false)
{
}

PlayState::~PlayState() = default;

bool PlayState::LoadPicture(const wxString& path)
{
    wxBeginBusyCursor();
    // The frame knows its panes and the work area it must stay inside.
    wxSize display = wxGetDisplaySize();
    // Without a frame, the whole display bounds the fitted picture.
    if (frame != nullptr)
        display = frame->PictureFittingDisplay();
    const bool loaded = LoadFittedPicture(path, display.x, display.y, picture);
    wxEndBusyCursor();
    return loaded;
}

void PlayState::Start()
{
    // Start yields below, and a second Start made meanwhile is dropped.
    if (phase == PhaseStarting)
        return;
    phase = PhaseStarting;
    view->SetGap(0);
    view->SetFrameWidth(2);
    int cols = 3, rows = 4;
    const int aspect = AspectClass(picture);
    // A positive aspect class gives 4 columns by 3 rows, zero gives 4 by 4, and a negative one
    // keeps 3 by 4.
    if (aspect > 0) {
        cols = 4;
        rows = 3;
    } else if (aspect == 0) {
        cols = 4;
        rows = 4;
    }
    board->SetBoardSize(cols, rows, false);
    view->SetGridSize(cols, rows);
    view->SetPicture(-1, picture, cols, rows);
    RelayoutFrame();
    view->RedrawAll();
    if (!YieldToEvents())
        return;
    // Commands handled meanwhile act as in play. A question asked keeps the screen, and its
    // "nem" comes back to the start question; a hand-over keeps its phase.
    switch (phase) {
    case PhaseConfirmExitPlaying: phase = PhaseConfirmExitReady; break;
    case PhaseConfirmNewGame: phase = PhaseConfirmNewGameReady; break;
    case PhaseStarting:
    case PhasePlaying: ShowPhase(PhaseReady); break;  // PhasePlaying: a question answered "nem"
    default: break;
    }
}

void PlayState::Shuffle()
{
    // PhaseShuffling makes OnCommand drop every command through both pauses.
    phase = PhaseShuffling;
    SetHint(wxString());
    SetInfo(Translated("Megkeverem a darabokat..."));
    SetAllHighlighted(true);
    view->RedrawAll();
    if (!YieldToEvents() || !PauseDispatching(PauseMilliseconds))
        return;
    // The second look shows the board as the model holds it, with the gap cell hidden and unlit.
    SyncView(false);
    view->RedrawAll();
    if (!YieldToEvents() || !PauseDispatching(PauseMilliseconds))
        return;
    board->ShuffleBoard(ShuffleMoves);
    SyncView(false);
    view->RedrawAll();
    SetInfo(Translated("Kezdődhet a játék!"));
    SetHint(Translated(HintPlay));
    phase = PhasePlaying;
    // Moves queued before the shuffle are dropped, and sliding is cleared so the first move runs
    // at once.
    sliding = false;
    moveQueue.Clear();
}

void PlayState::SyncView(bool slide)
{
    // tiles[i] is the cell shown in slot i; a negative entry marks the gap, cell -t, which is
    // hidden, unlit and put in place at once.
    for (int i = 0; i < static_cast<int>(board->tiles.GetCount()); i++) {
        const int t = board->tiles[i];
        if (t < 0) {
            view->SetCellHasImage(-t, false, false);
            view->SetCellHighlighted(-t, false, false);
            view->MoveCell(-t, i, true);
            continue;
        }
        view->SetCellHasImage(t, true, false);
        // A cell already in its slot is skipped, so only moved tiles slide and play the sound.
        if (view->GetCellSlot(t) == i)
            continue;
        if (!slide) {
            view->MoveCell(t, i, true);
        } else if (view->MoveCell(t, i, false)) {
            // The first slide starts at the animator's next tick; the others wait their turn.
            animator->AddJob(t, StartCellMove, AnimStep, i, SlideMilliseconds, sliding ? -1 : 0, true);
            sliding = true;
            PlayPrompt("tol.wav");
        }
    }
}

void PlayState::AfterMove()
{
    SyncView(true);
    // The win waits for the slides: OnSlidesFinished finds PhaseSolved and calls Win.
    if (board->IsSolved()) {
        phase = PhaseSolved;
        ShowInfoOnly(Translated("Éljen, éljen!"));
        SetHint(wxString());
    } else {
        SetInfo(wxString());
    }
}

bool PlayState::RequestMove(int move)
{
    // While tiles slide, the move is queued and false tells the caller to skip AfterMove;
    // OnSlidesFinished runs the move later.
    if (sliding) {
        moveQueue.Add(move);
        return false;
    }
    return DoMove(move);
}

bool PlayState::DoMove(int move)
{
    // A non-negative move is the cell under the pointer; negative values name the four directions.
    if (move >= 0)
        return board->MoveTileAt(move);
    switch (move) {
    case MoveLeft: return board->MoveLeft();
    case MoveRight: return board->MoveRight();
    case MoveUp: return board->MoveUp();
    case MoveDown: return board->MoveDown();
    default: return false;
    }
}

void PlayState::SetAllHighlighted(bool on)
{
    for (int i = 0; i < static_cast<int>(board->tiles.GetCount()); i++)
        view->SetCellHighlighted(i, on, false);
}

void PlayState::UnhighlightAll()
{
    SetAllHighlighted(false);
    view->RedrawAll();
}

void PlayState::ShowAndHighlightAll()
{
    // Every cell gets its image, the gap's too, so the whole picture shows.
    for (int i = 0; i < static_cast<int>(board->tiles.GetCount()); i++)
        view->SetCellHasImage(i, true, false);
    SetAllHighlighted(true);
    view->RedrawAll();
}

void PlayState::Win()
{
    PlayPrompt("kesz.wav");
    ShowAndHighlightAll();
    if (!YieldToEvents() || !PauseDispatching(PauseMilliseconds))
        return;
    UnhighlightAll();
    if (!YieldToEvents())
        return;
    ShowPhase(PhaseAfterWin);
}

void PlayState::OnSlidesFinished()
{
    if (phase == PhaseSolved) {
        Win();
        return;
    }
    // Queue empty: the slides are over and new moves run at once.
    if (moveQueue.IsEmpty()) {
        sliding = false;
        return;
    }
    const int move = moveQueue[0];
    moveQueue.RemoveAt(0);
    // A queued move that no longer applies posts the signal again, so the next queued move is
    // tried.
    if (DoMove(move))
        AfterMove();
    else
        Post(CmdSlidesFinished);
}

void PlayState::ShowPhase(int newPhase)
{
    phase = newPhase;
    if (newPhase == PhaseReady) {
        SetQuestion(Translated(QuestionReady));
        SetHint(Translated(HintReady));
    } else if (newPhase == PhaseAfterWin) {
        SetQuestion(Translated(QuestionAfterWin));
        SetHint(Translated(HintAfterWin));
    } else {
        // Every other phase, PhasePlaying among them, clears the question and shows the play hint.
        SetQuestion(wxString());
        SetHint(Translated(HintPlay));
    }
}

void PlayState::AskQuestion(int newPhase, const char* question)
{
    phase = newPhase;
    AskConfirmation(question);
}

// Finished at once, so that a second command before the choice takes over cannot hand
// over again (which would start this game anew and skip the choice).
void PlayState::LeaveForChoice()
{
    phase = PhaseFinished;
    GoNext();
}

void PlayState::OnCommand(int code, long extra)
{
    // Mouse codes from CmdMouseDoubleClick through CmdMouseLeave are dropped by whole code, before
    // the phase is looked at.
    if (code >= CmdMouseDoubleClick && code <= CmdMouseLeave)
        return;
    if (phase == PhaseFinished || phase == PhaseShuffling || !board)
        return;
    // Checked before the PhaseSolved test, so the end of the last slides still reaches Win.
    if ((code & CmdWordMask) == CmdSlidesFinished) {
        OnSlidesFinished();
        return;
    }
    // Once solved, other commands are dropped until Win sets PhaseAfterWin.
    if (phase == PhaseSolved || ResumeOnYes(code))
        return;
    if (PhaseBeforeQuestion(phase) >= 0) {
        AnswerQuestion(code);
        return;
    }
    if (phase == PhaseReady) {
        OnStartQuestion(code);  // where "nem" has a meaning of its own
        return;
    }
    // The question phases and the start question handle "nem" themselves, so PauseOnNo comes after
    // them.
    if (PauseOnNo(code))
        return;
    if (phase == PhaseAfterWin)
        OnAfterWin(code);
    else
        OnPlay(code, extra);  // PhasePlaying, and PhaseStarting while Start yields
}

// "igen" leaves for the choice or says goodbye; "nem" goes back where it was asked.
void PlayState::AnswerQuestion(int code)
{
    const int word = code & CmdWordMask;
    if (word == CmdYes && IsNewGameQuestion(phase)) {
        LeaveForChoice();
    } else if (word == CmdYes) {
        phase = PhaseFinished;
        SayGoodbye();
    } else if (word == CmdNo) {
        // OnCommand calls this only in a question phase, so the phase passed here is never -1.
        ShowPhase(PhaseBeforeQuestion(phase));
    } else {
        RejectCommand(code);
    }
}

void PlayState::OnStartQuestion(int code)
{
    const int word = code & CmdWordMask;
    // A click or Enter also starts the shuffle; "nem" goes back to the choice of picture without
    // asking.
    if (word == CmdOk || word == CmdYes || word == CmdMouseDown || word == CmdEnter)
        Shuffle();
    else if (word == CmdNo || word == CmdNewGame)
        LeaveForChoice();
    else if (word == CmdExit)
        AskQuestion(PhaseConfirmExitReady, ExitQuestion);
    else
        RejectCommand(code);
}

// After the win a new game needs no confirmation: the game is over.
void PlayState::OnAfterWin(int code)
{
    const int word = code & CmdWordMask;
    if (word == CmdNewGame || word == CmdMouseDown || word == CmdEnter)
        LeaveForChoice();
    else if (word == CmdExit)
        AskQuestion(PhaseConfirmExitAfterWin, ExitQuestion);
    else
        RejectCommand(code);
}

void PlayState::OnPlay(int code, long extra)
{
    int move = 0;
    switch (code & CmdWordMask) {
    case CmdExit: AskQuestion(PhaseConfirmExitPlaying, ExitQuestion); return;
    case CmdNewGame: AskQuestion(PhaseConfirmNewGame, NewGameQuestion); return;
    case CmdMouseDown:
        if (extra < 0)
            return;  // no cell under the pointer
        move = static_cast<int>(extra);
        break;
    case CmdLeft: move = MoveLeft; break;
    case CmdRight: move = MoveRight; break;
    case CmdUp: move = MoveUp; break;
    case CmdDown: move = MoveDown; break;
    default: RejectCommand(code); return;
    }
    if (RequestMove(move))
        AfterMove();
}
