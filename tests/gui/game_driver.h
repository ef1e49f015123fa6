#ifndef PIROLDA_TESTS_GUI_GAME_DRIVER_H
#define PIROLDA_TESTS_GUI_GAME_DRIVER_H

// Drives the real program: the real main frame with its states, real key and mouse events,
// spoken words posted as the recogniser posts them, and the prompts it plays.

#include "app/commands.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "app/prompts.h"
#include "app/status_panel.h"
#include "board/board_view.h"
#include "dialogue/dialog_state.h"
#include "dialogue/picture_choice_state.h"
#include "dialogue/play_state.h"
#include "dialogue/terms_state.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

inline wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

inline std::vector<std::string>& Prompts()
{
    static std::vector<std::string> prompts;
    return prompts;
}

inline void RecordPrompt(const char* name)
{
    Prompts().push_back(name);
}

// Runs a nested event loop, as the program's own loop runs, until done() holds or the time
// is up; the states' own waits dispatch events inside it as they do in the program.
inline bool RunUntil(const std::function<bool()>& done, long timeoutMs)
{
    wxEventLoop loop;
    wxStopWatch clock;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || clock.Time() >= timeoutMs)
            loop.Exit();
    });
    timer.Start(5);
    loop.Run();
    timer.Stop();
    return done();
}

inline void RunFor(long ms)
{
    RunUntil([] { return false; }, ms);
}

// How long a simulated key or pointer action may take to reach the program.
const long InputArrivalMs = 5000;

// Counts the input events that reach any window of the program, so that a simulated key
// or click is waited for until it has arrived, however slow the X server is.
class InputEvents : public wxEventFilter {
public:
    InputEvents() { wxEvtHandler::AddFilter(this); }
    ~InputEvents() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        seen[event.GetEventType()]++;
        return Event_Skip;
    }
    long Seen(wxEventType type) const
    {
        const auto found = seen.find(type);
        return found == seen.end() ? 0 : found->second;
    }
    // Runs sim, then the event loop until an event of that type has come, and a little after.
    template <typename Action>
    void WaitFor(wxEventType type, Action sim, long afterMs)
    {
        const long before = Seen(type);
        sim();
        RunUntil([&] { return Seen(type) > before; }, InputArrivalMs);
        RunFor(afterMs);
    }

private:
    std::map<wxEventType, long> seen;
};

// Opens the frame's states to the tests.
class GameFrame : public MainFrame {
public:
    GameFrame() : MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630) {}
    using MainFrame::currentState;
    using MainFrame::pictureChoiceState;
    using MainFrame::playState;
    using MainFrame::termsState;
};

// The one frame of a test program; its destructor closes it and waits for it to go.
class Game {
public:
    Game()
    {
        PromptPlayer = RecordPrompt;
        SpeechPaused = false;
        frame = new GameFrame;
        // What the status lines showed when the program closed.
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            closingMessage = Message();
            closingHint = Hint();
            closingIcon = TheStatusPanel->GetItemIcon(MessageIconItem);
            closingShown = frame->IsShown();
            closingLinesOffScreen = LinesOffScreen();
            event.Skip();
        });
        frame->Show();
        frame->Raise();
        TheBoardView->SetFocus();
        RunUntil([] { return wxWindow::FindFocus() == TheBoardView; }, 2000);
        RunFor(100);
    }
    ~Game() { Close(); }

    // Closes the frame unless the program has closed it; true once it is gone.
    bool Close()
    {
        if (IsOpen())
            frame->Close(true);
        return WaitClosed();
    }

    bool IsOpen() const { return !wxTopLevelWindows.IsEmpty() && TheBoardView != nullptr; }
    bool WaitClosed() { return RunUntil([this] { return !IsOpen(); }, 8000); }

    void Key(int keyCode)
    {
        input.WaitFor(wxEVT_KEY_UP, [&] { wxUIActionSimulator().Char(keyCode); }, 80);
    }

    // A word as the recogniser hands it on: CmdSpoken | word, extra -1.
    void Say(int word) { SayTogether({word}); }
    // Words heard in quick succession: all are queued before the first is handled.
    void SayTogether(std::initializer_list<int> words)
    {
        for (int word : words) {
            wxCommandEvent event(EvtGameCommand, MainFrameId);
            event.SetInt(CmdSpoken | word);
            event.SetExtraLong(-1);
            static_cast<wxEvtHandler*>(frame)->AddPendingEvent(event);
        }
        RunFor(60);
    }

    wxPoint SlotCentre(int slot) const
    {
        return TheBoardView->ClientToScreen(
            wxPoint(TheBoardView->TileCenterX(slot), TheBoardView->TileCenterY(slot)));
    }

    void MoveTo(int slot)
    {
        const wxPoint to = SlotCentre(slot);
        if (wxGetMousePosition() == to)
            return RunFor(80);
        input.WaitFor(wxEVT_MOTION, [&] { wxUIActionSimulator().MouseMove(to); }, 80);
    }
    // Outside the window altogether: no window of the program sees the pointer arrive.
    void MoveAway()
    {
        const wxPoint away(1200, 1000);
        wxUIActionSimulator().MouseMove(away);
        RunUntil([&] { return wxGetMousePosition() == away; }, InputArrivalMs);
        RunFor(80);
    }
    void Click(int slot)
    {
        MoveTo(slot);
        input.WaitFor(wxEVT_LEFT_UP, [] { wxUIActionSimulator().MouseClick(); }, 80);
    }
    void Press(int slot)
    {
        MoveTo(slot);
        input.WaitFor(wxEVT_LEFT_DOWN, [] { wxUIActionSimulator().MouseDown(); }, 80);
    }
    void Release()
    {
        input.WaitFor(wxEVT_LEFT_UP, [] { wxUIActionSimulator().MouseUp(); }, 80);
    }
    void DoubleClick(int slot)
    {
        MoveTo(slot);
        input.WaitFor(wxEVT_LEFT_DCLICK, [] { wxUIActionSimulator().MouseDblClick(); }, 100);
    }

    wxString Message() const { return TheStatusPanel->GetItemText(MessageItem); }
    wxString Hint() const { return TheStatusPanel->GetItemText(HintItem); }
    wxString WordLine() const { return TheStatusPanel->GetItemText(WordItem); }
    bool WaitMessage(const char* text, long ms = 4000)
    {
        const wxString want = U(text);
        return RunUntil([&] { return Message() == want; }, ms);
    }

    DialogState* Current() const { return frame->currentState; }

    InputEvents input;
    GameFrame* frame;
    // The pixels of the status panel's left half (the message and hint lines with their
    // icons) that the screen does not show as the panel drew them.
    static int LinesOffScreen()
    {
        const wxImage drawn = TheStatusPanel->GetBackBuffer().ConvertToImage();
        const wxRect lines(TheStatusPanel->GetScreenPosition(),
                           wxSize(drawn.GetWidth() / 2, drawn.GetHeight()));
        const wxImage screen = GrabScreen().GetSubImage(lines);
        int differing = 0;
        for (int y = 0; y < lines.height; y++)
            for (int x = 0; x < lines.width; x++)
                differing += screen.GetRed(x, y) != drawn.GetRed(x, y) ||
                             screen.GetGreen(x, y) != drawn.GetGreen(x, y) ||
                             screen.GetBlue(x, y) != drawn.GetBlue(x, y);
        return differing;
    }

    // What the status lines held and the screen showed when the program closed.
    wxString closingMessage;
    wxString closingHint;
    const wxBitmap* closingIcon = nullptr;
    bool closingShown = false;
    int closingLinesOffScreen = -1;
};

// A fresh folder under /tmp for a suite's picture files; name goes into its own name.
inline wxString MakePictureFolder(const char* name)
{
    std::string path = std::string("/tmp/pirolda-") + name + "-XXXXXX";
    return wxString::FromAscii(mkdtemp(&path[0]));
}

// A game started in folder and taken past the terms to the picture choice.
inline std::unique_ptr<Game> GameAtPictureChoice(const wxString& folder)
{
    wxSetWorkingDirectory(folder);
    std::unique_ptr<Game> game(new Game);
    game->Key(WXK_RETURN);  // accept the terms
    game->WaitMessage("Válassz egy képet!");
    return game;
}

// Ends the game, then removes its folder with the files in it.
inline void EndGameInFolder(std::unique_ptr<Game>& game, const wxString& folder)
{
    game.reset();
    wxSetWorkingDirectory(wxS("/tmp"));
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

}

#endif
