// Events that reach the main frame while its destructor waits (for the recogniser and for
// the last prompt, dispatching all the while): commands, the listening notice and more
// close requests by every road change nothing, the frame stays off the screen and is
// destroyed once. SDL's disk driver is the speaker, so that the prompt really plays.
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "app/prompts.h"
#include "app/status_panel.h"
#include "dialogue/dialog_state.h"
#include "tests/gui/game_driver.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <cstdlib>
#include <vector>

namespace {

class RecordingState : public DialogState {
public:
    RecordingState() : DialogState(nullptr, nullptr, nullptr) {}
    void Start() override { starts++; }
    void OnCommand(int code, long) override { codes.push_back(code); }
    int starts = 0;
    std::vector<int> codes;
};

// Set once the derived part is gone: the frame is then inside MainFrame's own destructor.
bool InBaseDestructor = false;

class TestFrame : public MainFrame {
public:
    explicit TestFrame(DialogState* state) : MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630)
    {
        currentState = state;
    }
    ~TestFrame() override { InBaseDestructor = true; }
};

void Post(MainFrame* frame, int code)
{
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(code);
    event.SetExtraLong(-1);
    frame->GetEventHandler()->AddPendingEvent(event);
}

TEST(MainFrameClose, EventsDuringTheDestructorsWaitChangeNothing)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "main_frame_close_out.raw", 1);
    RecordingState state;  // no next state: CmdNextState would close the frame again
    MainFrame* frame = new TestFrame(&state);
    frame->Show();
    PumpEvents(300);
    ShowWord(CmdLeft);
    const wxString word = TheStatusPanel->GetItemText(WordItem);
    const wxBitmap* micOff = MicOffBitmap;  // the icons go with the frame
    ASSERT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), micOff);

    int destroyed = 0;
    frame->Bind(wxEVT_DESTROY, [&destroyed, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            destroyed++;
        event.Skip();
    });

    // What arrives during the wait: a spoken word, a typed command, the end of the chain,
    // the listening notice, a state's close, a forced close and a window manager's close.
    int ticksInWait = 0;
    int shownInWait = 0;
    std::vector<wxString> wordLines, messages;
    std::vector<const wxBitmap*> micIcons;
    wxTimer sender;
    sender.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!InBaseDestructor || destroyed > 0)
            return;
        ticksInWait++;
        shownInWait += frame->IsShown();
        wordLines.push_back(TheStatusPanel->GetItemText(WordItem));
        micIcons.push_back(TheStatusPanel->GetItemIcon(MicTopItem));
        Post(frame, CmdSpoken | CmdRight);
        Post(frame, CmdTyped | CmdDown);
        Post(frame, CmdNextState);
        wxCommandEvent listening(EvtRecognizerListening, 1);
        frame->GetEventHandler()->AddPendingEvent(listening);
        frame->Close(false);
        frame->Close(true);
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
        close.SetEventObject(frame);
        close.SetCanVeto(true);
        frame->GetEventHandler()->ProcessEvent(close);
    });
    sender.Start(20);

    // The goodbye clip (1.44 s) keeps the destructor waiting; the program's own loop deletes
    // the frame (a yield inside a yield dispatches nothing).
    PlayPrompt("kar.wav");
    ASSERT_TRUE(IsPromptPlaying());
    frame->Close(false);
    ASSERT_TRUE(game::RunUntil([] { return wxTopLevelWindows.IsEmpty(); }, 8000));
    game::RunFor(100);
    sender.Stop();

    EXPECT_GT(ticksInWait, 10);
    EXPECT_EQ(shownInWait, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(state.codes.empty());
    EXPECT_EQ(state.starts, 0);
    for (const wxString& line : wordLines)
        EXPECT_EQ(line, word);
    for (const wxBitmap* icon : micIcons)
        EXPECT_EQ(icon, micOff);
}

}
