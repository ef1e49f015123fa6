#ifndef PIROLDA_APP_MAIN_FRAME_H
#define PIROLDA_APP_MAIN_FRAME_H

#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

class DialogState;
class HelpFrame;
class PictureChoiceState;
class PlayState;
class RecognizerThread;
class TermsState;

enum RecognizerRunState {
    RecognizerStarting = 0,
    RecognizerListening = 1,
    RecognizerStopping = 2,
    RecognizerStopped = 3,
};

// The main window: builds and owns every long-lived object, lays out the header pane, the
// status panel and the board view one above the other, and turns every game input into a
// command that its one dispatcher hands on.
class MainFrame : public wxFrame {
public:
    MainFrame(wxWindow* parent, const wxString& title, int x, int y, int width, int height);
    ~MainFrame() override;

    // Sizes the client area to the board view and the panes and places the panes; a frame
    // that changed size is moved back into the work area of its display where it left it.
    void Relayout();
    // The state that receives the commands; none before and after the chain.
    const DialogState* CurrentState() const { return currentState; }

    // The display size that the picture fitting rule is to be applied to: the display's,
    // made smaller where the rule would leave the frame, with its panes and the window
    // manager's decorations, larger than the work area of the frame's display.
    wxSize PictureFittingDisplay() const;

    // The game's own end (a confirmed exit, the terms declined): the frame stays on the
    // screen, showing the goodbye that the state wrote, while the goodbye prompt plays (at
    // least GoodbyeShownMs, at most GoodbyeLongestMs), and takes no more input; then it
    // closes. A close from outside meanwhile closes it at once.
    void CloseAfterGoodbye();
    static constexpr long GoodbyeShownMs = 1000;
    static constexpr long GoodbyeLongestMs = 2000;

    // Every close road ends here (the close box, a signal, the end of the goodbye); only
    // the first request hides and destroys the frame, later ones and any that come while
    // the destructor waits are ignored.
    bool Destroy() override;

protected:
    int recognizerState;
    float savedSensitivity;  // dB, applied to a new recogniser and saved from an old one
    RecognizerThread* recognizer;
    wxTimer* levelTimer;
    HelpFrame* helpFrame;
    PlayState* playState;
    PictureChoiceState* pictureChoiceState;
    TermsState* termsState;
    DialogState* currentState;  // receives the commands; none before and after the chain
    wxString sensitivityText;
    bool closing;  // set by the destructor: every handler returns at once
    bool destroyAsked;  // the frame is already on its way out: commands are ignored
    bool sayingGoodbye;  // the game's own goodbye is on the screen: input is ignored
    wxTimer* goodbyeTimer;
    wxStopWatch goodbyeClock;

private:
    // The work area of the display the frame is on.
    wxRect WorkArea() const;
    wxSize AroundBoard() const;
    void KeepOnScreen();
    void StartRecognizer();
    void StopRecognizer();
    void CreateStates();
    void DeleteStates();
    void StepSensitivity(float stepDb);
    void PostCommand(int code, long extra);
    // Posts code with the board cell under the event's position; nothing over no cell.
    void PostMouseCommand(int code, const wxMouseEvent& event);
    // Mouse events of the frame's own lines carry frame coordinates: only those the board
    // view passes on count.
    bool IsOwnEvent(const wxMouseEvent& event) const { return event.GetEventObject() == this; }

    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnListening(wxCommandEvent& event);
    void OnDeaf(wxCommandEvent& event);
    void OnCommandEvent(wxCommandEvent& event);
    void OnLevelTimer(wxTimerEvent& event);
    void OnGoodbyeTimer(wxTimerEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The recogniser's result callback: posts CmdSpoken | the word code of the word class to
// the frame given as user data. Safe to call from the recogniser thread.
void OnWordRecognized(wxEvtHandler* userData, int wordClass);

// +1 for either plus key (number pad or main keyboard), -1 for either minus key, else 0.
int SensitivityKeyDirection(const wxKeyEvent& event);

// The sensitivity message for a value in dB: "Érzékenység: %2.0f dB", translated.
wxString SensitivityMessage(float sensitivityDb);

#endif
