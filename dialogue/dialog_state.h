#ifndef PIROLDA_DIALOGUE_DIALOG_STATE_H
#define PIROLDA_DIALOGUE_DIALOG_STATE_H

class Animator;
class BoardView;
class MainFrame;

// Set while spoken commands are paused ("nem"); cleared by "igen".
extern bool SpeechPaused;

// A screen of the game: entered with Start, then handed every command the main frame's
// dispatcher does not handle itself.
class DialogState {
public:
    DialogState(MainFrame* frame, BoardView* view, Animator* animator);
    virtual ~DialogState();

    virtual void Start() = 0;
    // code: a command code, possibly flagged CmdSpoken or CmdTyped; extra: the board cell
    // for the mouse codes, -1 for keys and speech, 0 otherwise.
    virtual void OnCommand(int code, long extra) = 0;

    void SetNext(DialogState* state) { next = state; }

    // The state that takes over on CmdNextState; none ends the program.
    DialogState* next;

protected:
    MainFrame* frame;
    BoardView* view;
    Animator* animator;
};

#endif
