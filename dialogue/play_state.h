#ifndef PIROLDA_DIALOGUE_PLAY_STATE_H
#define PIROLDA_DIALOGUE_PLAY_STATE_H

#include "dialogue/dialog_state.h"

#include <wx/dynarray.h>
#include <wx/image.h>

#include <memory>

class PuzzleBoard;

// Phases of a game.
enum PlayPhase {
    PhaseStarting = 0,            // Start is running
    PhaseReady = 1,               // the picture is shown whole; "Kezdődhet a játék?"
    PhaseShuffling = 2,
    PhasePlaying = 3,
    PhaseSolved = 4,              // the winning slide still runs
    PhaseAfterWin = 5,            // "Most mit tegyünk?"
    PhaseConfirmNewGame = 6,
    PhaseConfirmExitReady = 7,    // the exit question, asked from each phase
    PhaseConfirmExitPlaying = 8,
    PhaseConfirmExitAfterWin = 9,
    PhaseFinished = 10,           // handed over: everything is ignored until the next Start
    PhaseConfirmNewGameReady = 11,  // the new-game question asked while the game started
};

// Move codes: a board cell (0 or more) moves its tile into the hole when next to it; the
// directions name the way a tile travels.
enum MoveCode {
    MoveLeft = -1,
    MoveRight = -2,
    MoveUp = -3,
    MoveDown = -4,
};

// One game: the picture whole, the shuffle, moves that slide tiles (queued while a tile
// slides), the win, and the new-game and exit questions.
class PlayState : public DialogState {
public:
    PlayState(MainFrame* frame, BoardView* view, Animator* animator);
    ~PlayState() override;

    // Loads and fits the picture of the next game; false when it cannot be loaded.
    bool LoadPicture(const wxString& path);

    void Start() override;
    void OnCommand(int code, long extra) override;

protected:
    void Shuffle();
    // Every tile to its board cell, sliding (with "tol.wav") or at once; the hole hidden.
    void SyncView(bool slide);
    void AfterMove();
    bool RequestMove(int move);
    bool DoMove(int move);
    void UnhighlightAll();
    void ShowAndHighlightAll();

    std::unique_ptr<PuzzleBoard> board;
    wxImage picture;
    int phase;
    bool sliding;
    wxArrayInt moveQueue;

private:
    void SetAllHighlighted(bool on);
    void Win();
    void OnSlidesFinished();
    // Enters a phase that asks no confirmation, with its question and hint.
    void ShowPhase(int newPhase);
    // A confirmation question, asked in the given phase.
    void AskQuestion(int newPhase, const char* question);
    void LeaveForChoice();

    // The rows of the handler for each phase that takes commands.
    void AnswerQuestion(int code);
    void OnStartQuestion(int code);
    void OnAfterWin(int code);
    void OnPlay(int code, long extra);
};

#endif
