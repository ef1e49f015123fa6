/*
 * Builds and runs the game's main window. The constructor creates the drawing objects, help
 * window, panes, recogniser, board view, animator and dialogue states in that order; the
 * destructor stops the recogniser before tearing them down. Listening and deaf events from the
 * recogniser drive the microphone display and a level timer that feeds the status panel's meter.
 * Layout sizes the client area around the board view, with the two panes above it, and painting
 * draws the lines between them. Closing goes through a goodbye timer and Destroy, guarded by the
 * closing, destroyAsked and sayingGoodbye flags.
 */
#include "app/main_frame.h"

#include "app/commands.h"
#include "app/drawing_objects.h"
#include "app/help_frame.h"
#include "app/panes.h"
#include "app/prompts.h"
#include "app/resource_images.h"
#include "app/status_panel.h"
#include "board/board_view.h"
#include "board/fit_picture.h"
#include "dialogue/dialog_state.h"
#include "dialogue/picture_choice_state.h"
#include "dialogue/play_state.h"
#include "dialogue/terms_state.h"
#include "platform/native_window_loss.h"
#include "recognizer/recognizer_thread.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stopwatch.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_PAINT(MainFrame::OnPaint)
    EVT_KEY_DOWN(MainFrame::OnKeyDown)
    EVT_LEFT_DCLICK(MainFrame::OnLeftDClick)
    EVT_LEFT_DOWN(MainFrame::OnLeftDown)
    EVT_MOTION(MainFrame::OnMotion)
    EVT_LEAVE_WINDOW(MainFrame::OnLeaveWindow)
    EVT_LEFT_UP(MainFrame::OnLeftUp)
    EVT_COMMAND(wxID_ANY, EvtRecognizerListening, MainFrame::OnListening)
    EVT_COMMAND(wxID_ANY, EvtRecognizerDeaf, MainFrame::OnDeaf)
    EVT_COMMAND(MainFrameId, EvtGameCommand, MainFrame::OnCommandEvent)
    EVT_TIMER(TimerId, MainFrame::OnLevelTimer)
    EVT_TIMER(GoodbyeTimerId, MainFrame::OnGoodbyeTimer)
    EVT_ERASE_BACKGROUND(MainFrame::OnEraseBackground)
wxEND_EVENT_TABLE()

namespace {
const int LevelTimerMilliseconds = 50;
const float DefaultSensitivity = 30.0f;  // dB
// The panes' texts need this width: a narrower board (a tall picture) stands centred below
// panes of this width. It is the narrowest picture the fitting widens to.
const int MinPaneWidth = 460;
const int GoodbyeLookMilliseconds = 20;  // how often the goodbye looks whether its prompt ended
}

MainFrame::MainFrame(wxWindow* parent, const wxString& title, int x, int y, int width,
                     int height)
    : wxFrame(parent, MainFrameId, title, wxPoint(x, y), wxSize(width, height),
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxSUNKEN_BORDER |
                  wxCLIP_CHILDREN,
              wxString::FromAscii(wxFrameNameStr))
{
    closing = false;
    destroyAsked = false;
    sayingGoodbye = false;
    goodbyeTimer = nullptr;
    CloseOnNativeWindowLoss(this);
    SetIcons(LoadResourceIcons("i_pirolda"));
    wxLog::EnableLogging(false);
    CreateGdiObjects();

    helpFrame = new HelpFrame(nullptr, -1, wxGetTranslation(wxString::FromUTF8("Pirolda Súgó")),
                              wxDefaultPosition, wxSize(600, 450));
    helpFrame->SetIcons(LoadResourceIcons("i_piroldah"));

    recognizer = nullptr;
    levelTimer = nullptr;
    playState = nullptr;
    pictureChoiceState = nullptr;
    termsState = nullptr;
    currentState = nullptr;
    recognizerState = RecognizerStopped;
    savedSensitivity = DefaultSensitivity;

    // The animator takes TheBoardView, and CreateStates takes both, so these calls stay after
    // CreateBoardView and CreateAnimator.
    CreateStatusPanel(this);
    CreateHeaderPane(this);
    StartRecognizer();
    CreateBoardView(this);
    CreateAnimator(this, TheBoardView);
    CreateStates();

    // Runs while the recogniser listens (OnListening starts it).
    levelTimer = new wxTimer(this, TimerId);
    TheBoardView->SetFocus();
}

MainFrame::~MainFrame()
{
    // Set first so that each handler dispatched during the teardown, as while the capture device
    // closes, returns at once.
    closing = true;
    // Closing the capture device waits for its queued buffers (up to 1.28 s, dispatching):
    // that time counts towards the prompt's two seconds instead of following them.
    const wxStopWatch sinceClose;
    StopRecognizer();
    WaitForPrompt(sinceClose.Time());
    delete levelTimer;
    delete goodbyeTimer;
    delete helpFrame;
    DeleteStates();
    DeleteBoardView();
    DeleteAnimator();
    DeleteStatusPanel();
    DeleteHeaderBitmaps();
    DeleteGdiObjects();
    // The header pane goes with the frame's other children; forget it now so that no
    // later frame takes the dead window for its own.
    TheHeaderPane = nullptr;
}

void MainFrame::CloseAfterGoodbye()
{
    // Only the first call starts the goodbye. Its timer then looks every 20 ms whether the frame
    // may close.
    if (closing || destroyAsked || sayingGoodbye)
        return;
    sayingGoodbye = true;
    goodbyeClock.Start();
    goodbyeTimer = new wxTimer(this, GoodbyeTimerId);
    goodbyeTimer->Start(GoodbyeLookMilliseconds);
}

void MainFrame::OnGoodbyeTimer(wxTimerEvent&)
{
    if (closing)
        return;
    const long shown = goodbyeClock.Time();
    // Keeps waiting while less than GoodbyeShownMs has passed or a prompt still plays, but never
    // past GoodbyeLongestMs.
    if (shown < GoodbyeLongestMs && (shown < GoodbyeShownMs || IsPromptPlaying()))
        return;
    // Stopped before Close so that no further tick arrives. Close(false) lets the close be vetoed.
    goodbyeTimer->Stop();
    Close(false);
}

bool MainFrame::Destroy()
{
    if (closing || destroyAsked)
        return true;
    destroyAsked = true;
    // Off the screen as the close begins: the recogniser's stop and the end of a prompt
    // that still plays go on unseen.
    Hide();
    helpFrame->Hide();
    return wxFrame::Destroy();
}

void MainFrame::Relayout()
{
    const wxPoint o = GetClientAreaOrigin();
    const wxSize view = TheBoardView != nullptr ? TheBoardView->GetViewSize() : wxSize(-1, -1);
    const int hH = TheHeaderPane != nullptr ? HeaderPaneHeight() : 0;
    const int sH = TheStatusPanel != nullptr ? StatusPanelHeight() : 0;
    // A board of unknown size (-1) leaves -1 for the panes; otherwise the panes are at least
    // MinPaneWidth wide. For example, a 300-pixel board gets 460-pixel panes and sits (460-300)/2
    // = 80 pixels in.
    const int paneWidth = view.x < 0 ? view.x : std::max(view.x, MinPaneWidth);
    const wxSize before = GetSize();
    // Example: panes 460 wide, a board 400 high, a header of 40 and a status panel of 30 give a
    // client area of 464 by 480.
    SetClientSize(wxSize(paneWidth, view.y) + AroundBoard());
    if (TheHeaderPane != nullptr)
        TheHeaderPane->SetSize(o.x + 2, o.y + 2, paneWidth, hH, wxSIZE_ALLOW_MINUS_ONE);
    if (TheStatusPanel != nullptr)
        TheStatusPanel->SetSize(o.x + 2, o.y + hH + 5, paneWidth, sH, wxSIZE_ALLOW_MINUS_ONE);
    if (TheBoardView != nullptr)
        TheBoardView->SetSize(o.x + 2 + (paneWidth - view.x) / 2, TheBoardView->GetPosition().y,
                              view.x, view.y);
    if (GetSize() != before)
        KeepOnScreen();
}

// The client area's size beyond the board view: the two panes and the frame lines.
wxSize MainFrame::AroundBoard() const
{
    const int hH = TheHeaderPane != nullptr ? HeaderPaneHeight() : 0;
    const int sH = TheStatusPanel != nullptr ? StatusPanelHeight() : 0;
    // The 4 is a 2-pixel border on each side. The 10 is 2 above the header, 3 between each pair of
    // parts and 2 below the board.
    return wxSize(4, hH + sH + 10);
}

wxRect MainFrame::WorkArea() const
{
    int display = wxDisplay::GetFromWindow(this);
    if (display == wxNOT_FOUND)
        display = 0;
    return wxDisplay(static_cast<unsigned>(display)).GetClientArea();
}

// Moves the whole frame into the work area, never cutting it; a frame larger than the
// area keeps its top left corner (and so its title bar) inside.
void MainFrame::KeepOnScreen()
{
    const wxRect area = WorkArea();
    const wxRect frame = GetRect();
    // Clamps against the right edge first, so the left edge wins for a frame wider than the area.
    // Example: area 0..1919, frame 2000 wide at x 100: min(100, -80) = -80, then max(0, -80) = 0.
    const int x = std::max(area.x, std::min(frame.x, area.GetRight() + 1 - frame.width));
    const int y = std::max(area.y, std::min(frame.y, area.GetBottom() + 1 - frame.height));
    if (x != frame.x || y != frame.y)
        Move(x, y);
}

wxSize MainFrame::PictureFittingDisplay() const
{
    const wxSize display = wxGetDisplaySize();
    const wxRect area = WorkArea();
    const wxSize around = GetSize() - GetClientSize() + AroundBoard();
    // Takes the decorations and the space around the board from the work area. The height may
    // exceed the area by DisplayHeightReserve, but neither side exceeds the display.
    return wxSize(std::min(display.x, area.width - around.x),
                  std::min(display.y, area.height - around.y + DisplayHeightReserve));
}

void MainFrame::OnPaint(wxPaintEvent& event)
{
    if (closing)
        return;
    wxPaintDC dc(this);
    const wxPoint o = GetClientAreaOrigin();
    const wxSize none(-1, -1);
    const wxSize h = TheHeaderPane != nullptr ? TheHeaderPane->GetSize() : none;
    const wxSize s = TheStatusPanel != nullptr ? TheStatusPanel->GetSize() : none;
    const wxSize v = TheBoardView != nullptr ? TheBoardView->GetSize() : none;
    // A board narrower than the panes leaves a margin on either side of it.
    const int margin = std::max(0, h.x - v.x);

    dc.SetPen(*LightYellowPen);
    dc.SetBrush(*LightYellowBrush);
    // Each light-yellow 1-pixel frame fills the ring between a part and the red lines.
    DrawFrame(dc, o.x + 1, o.y + 1, h.x + 2, h.y + 2, 1);
    DrawFrame(dc, o.x + 1, o.y + h.y + 4, s.x + 2, s.y + 2, 1);
    DrawFrame(dc, o.x + 1 + margin / 2, o.y + h.y + s.y + 7, v.x + 2, v.y + 2, 1);
    if (margin > 0) {
        // Fills the margins beside a narrow board: margin/2 on the left and margin - margin/2 on
        // the right, so 161 splits into 80 and 81.
        dc.DrawRectangle(o.x + 1, o.y + h.y + s.y + 7, margin / 2, v.y + 2);
        dc.DrawRectangle(o.x + 3 + margin / 2 + v.x, o.y + h.y + s.y + 7, margin - margin / 2,
                         v.y + 2);
    }

    dc.SetPen(*RedPen);
    dc.SetBrush(*RedBrush);
    const int inner = v.x + margin;
    // A red outer border around everything, then one red line below the header and one below the
    // status panel.
    DrawFrame(dc, o.x, o.y, inner + 4, h.y + s.y + v.y + 10, 1);
    dc.DrawRectangle(o.x + 1, o.y + h.y + 3, inner + 2, 1);
    dc.DrawRectangle(o.x + 1, o.y + h.y + s.y + 6, inner + 2, 1);
    event.Skip();
}

void MainFrame::OnLevelTimer(wxTimerEvent&)
{
    if (closing || TheStatusPanel == nullptr || recognizer == nullptr)
        return;
    TheStatusPanel->SetLevel(recognizer->GetInputLevel());
    // Deaf, the meter runs down to empty; then the timer rests until listening resumes.
    if (recognizerState != RecognizerListening && TheStatusPanel->GetLevel() <= 0.0f)
        levelTimer->Stop();
}

void MainFrame::OnListening(wxCommandEvent&)
{
    if (closing)
        return;
    recognizerState = RecognizerListening;
    ShowMicrophoneReady();
    if (levelTimer != nullptr && !levelTimer->IsRunning())
        levelTimer->Start(LevelTimerMilliseconds);
}

void MainFrame::OnDeaf(wxCommandEvent&)
{
    if (closing)
        return;
    // Deaf returns the state to starting, not stopped. So StartRecognizer starts no second thread,
    // and the level timer stops once the meter is empty.
    recognizerState = RecognizerStarting;
    ShowMicrophoneOff();
}

void MainFrame::StartRecognizer()
{
    if (closing || recognizerState != RecognizerStopped)
        return;
    recognizerState = RecognizerStarting;
    if (recognizer == nullptr)
        recognizer = new RecognizerThread;
    recognizer->SetCallback(this, OnWordRecognized);
    recognizer->StartListening();
    // A saved value from an earlier run is restored; a negative one adopts the recogniser's own
    // default.
    if (savedSensitivity >= 0)
        recognizer->SetSensitivity(savedSensitivity);
    else
        savedSensitivity = recognizer->GetSensitivity();
}

void MainFrame::StopRecognizer()
{
    recognizerState = RecognizerStopping;
    if (recognizer != nullptr) {
        // Saved so that a later StartRecognizer restores it. EndAndJoin waits for the thread
        // before the thread object is deleted.
        savedSensitivity = recognizer->GetSensitivity();
        recognizer->StopListening();
        recognizer->EndAndJoin();
        delete recognizer;
        recognizer = nullptr;
    }
    recognizerState = RecognizerStopped;
}

void MainFrame::CreateStates()
{
    if (termsState == nullptr)
        termsState = new TermsState(this, TheBoardView, TheAnimator, SmallFont, HugeFont,
                                    NormalFont, PinkColour, PinkPen, PinkBrush);
    if (pictureChoiceState == nullptr)
        pictureChoiceState = new PictureChoiceState(this, TheBoardView, TheAnimator);
    if (playState == nullptr)
        playState = new PlayState(this, TheBoardView, TheAnimator);
    // Terms lead to picture choice, which then alternates with play; the game begins in the terms
    // state.
    termsState->SetNext(pictureChoiceState);
    playState->SetNext(pictureChoiceState);
    pictureChoiceState->SetNext(playState);
    currentState = termsState;
    currentState->Start();
}

void MainFrame::DeleteStates()
{
    // Cleared first, so OnCommandEvent, which returns on a null state, sends no command to a
    // deleted state.
    currentState = nullptr;
    delete playState;
    playState = nullptr;
    delete pictureChoiceState;
    pictureChoiceState = nullptr;
    delete termsState;
    termsState = nullptr;
}

void MainFrame::OnEraseBackground(wxEraseEvent&)
{
}
