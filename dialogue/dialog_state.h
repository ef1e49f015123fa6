#ifndef PIROLDA_DIALOGUE_DIALOG_STATE_H
#define PIROLDA_DIALOGUE_DIALOG_STATE_H

#include <wx/string.h>

#include <memory>

class Animator;
class BoardView;
class MainFrame;

// The exit question of the picture choice and of the game.
extern const char ExitQuestion[];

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
    // True while the frame hands its commands to this state (always without a frame).
    bool IsCurrent() const;

    // Posts code to the frame, to be handled on a later turn of the event loop.
    void Post(int code);
    // Posts CmdNextState when there is a next state.
    void GoNext();

    // "nem" (spoken or typed) pauses speech; true when the code was consumed.
    bool PauseOnNo(int code);
    // While speech is paused: "igen" resumes it and other spoken words are swallowed;
    // true when the code was consumed.
    bool ResumeOnYes(int code);

    // The message and hint lines; the Set forms remember the text for later re-showing.
    void SetQuestion(const wxString& text);
    void SetInfo(const wxString& text);
    void SetHint(const wxString& text);
    void ShowQuestionOnly(const wxString& text);
    void ShowInfoOnly(const wxString& text);
    void ShowHintOnly(const wxString& text);

    // A question answered with "igen" or "nem", with "biztos.wav".
    void AskConfirmation(const char* question);
    // "Szia!" and "kar.wav", then the frame closes; the busy cursor stays to the end.
    void SayGoodbye();

    // The answer to a rejected command: "hiba.wav" for user input while speech is not
    // paused, silence for everything else.
    void RejectCommand(int code);

    // The state that takes over on CmdNextState; none ends the program.
    DialogState* next;

protected:
    // The program's text, translated; an empty text stays empty.
    static wxString Translated(const char* utf8);
    // One turn of the event loop, so that what was drawn is painted; and a wait of the
    // given time while the loop goes on. The loop may close the frame meanwhile, which
    // deletes the states: both return false when this state is gone, and the caller must
    // then return at once without touching any member.
    bool YieldToEvents();
    bool PauseDispatching(long milliseconds);
    // The frame fits the view's new size; closes it once the goodbye has been seen and
    // heard. Nothing without a frame.
    void RelayoutFrame();
    void CloseFrame();

    MainFrame* frame;
    BoardView* view;
    Animator* animator;
    wxString storedHint;
    wxString storedMessage;

private:
    std::shared_ptr<bool> alive;  // false once the state is deleted
};

#endif
