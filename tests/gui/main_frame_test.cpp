// The real main frame: key map, spoken words and the dispatcher's rules, with a small
// dialogue state that records what reaches it.
#include "app/commands.h"
#include "app/help_frame.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "app/panes.h"
#include "app/status_panel.h"
#include "dialogue/dialog_state.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/html/htmlwin.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds wxStrings from UTF-8 literals, so the accented Hungarian texts compare equal to what the
// panels and lines hold.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Every prompt name the program asks to play, in order; SetUp clears it before each test.
std::vector<std::string> Prompts;
// Installed as PromptPlayer for the whole suite, so prompts are recorded here instead of played.
void RecordPrompt(const char* name)
{
    Prompts.push_back(name);
}

// Stands in for the game's dialogue state: the frame's dispatcher hands it what it would hand the
// game, and it only counts Start calls and stores each (code, extra) pair it receives.
class RecordingState : public DialogState {
public:
    // All three base constructor arguments are null; neither override calls into the base.
    RecordingState() : DialogState(nullptr, nullptr, nullptr) {}
    void Start() override { starts++; }
    void OnCommand(int code, long extra) override { commands.push_back({code, extra}); }
    int starts = 0;
    std::vector<std::pair<int, long>> commands;
};

// Opens the frame's state and help window to the test.
class TestFrame : public MainFrame {
public:
    // The key-down handler records the direction SensitivityKeyDirection gives for every key that
    // reaches the frame. e.Skip() lets the key go on to the frame's own handling, so the key map
    // still posts its commands while directions is filled.
    TestFrame() : MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630)
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            directions.push_back(SensitivityKeyDirection(e));
            e.Skip();
        });
    }
    using MainFrame::currentState;
    using MainFrame::helpFrame;
    using MainFrame::levelTimer;
    // One entry per key-down; the tests expect 1, -1 or 0.
    std::vector<int> directions;
};

// Shared by every test in the suite. The last test closes it and resets this to null, which is
// what TearDown checks.
TestFrame* Frame = nullptr;

class MainFrameTest : public testing::Test {
protected:
    // PromptPlayer and the audio driver variable are both set before the frame is built, so
    // anything the frame does while it is built already sees them.
    static void SetUpTestSuite()
    {
        PromptPlayer = RecordPrompt;
        setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);  // no microphone, whatever the machine has
        Frame = new TestFrame;
        Frame->Show();
        // Gives the new frame time to appear before any test types into it.
        PumpEvents(200);
    }

    // SpeechPaused is reset because several tests set it. HideHelp returns the focus to the main
    // frame so typed keys reach its key map.
    void SetUp() override
    {
        SpeechPaused = false;
        state = RecordingState();
        // From here on the dispatcher hands its commands to this test's recorder.
        Frame->currentState = &state;
        Prompts.clear();
        HideHelp();
    }

    // The recorder dies with the fixture, so the pointer is cleared to keep later events from
    // reaching a destroyed object. After the last test Frame is already null.
    void TearDown() override
    {
        if (Frame != nullptr)
            Frame->currentState = nullptr;
    }

    // Hides help, raises the main frame and focuses the status panel's first child. That child is
    // the panel's display, so simulated keys then land in the main frame.
    void HideHelp()
    {
        Frame->helpFrame->Show(false);
        Frame->Raise();
        Focus(TheStatusPanel->GetChildren().GetFirst()->GetData());
    }

    // Focus changes arrive asynchronously: this waits up to 2000 ms until the window reports the
    // focus, then pumps a little longer so the focus events themselves are handled.
    void Focus(wxWindow* window)
    {
        window->SetFocus();
        PumpUntil([window] { return wxWindow::FindFocus() == window; }, 2000);
        PumpEvents(50);
    }

    // Calls the recogniser's entry point directly with a word class, then pumps so that whatever
    // the call queues is handled before the test checks.
    void Spoken(int wordClass)
    {
        OnWordRecognized(Frame, wordClass);
        PumpEvents(50);
    }

    // Simulates a real key press and release, so the key goes through whichever window has the
    // focus, exactly as a user's would.
    void Typed(int keyCode, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(keyCode, modifiers);
        PumpEvents(100);
    }

    // The line where the heard word is shown, written by ShowWord.
    wxString WordLine() { return TheStatusPanel->GetItemText(WordItem); }

    RecordingState state;
};

// Each key in the table must post exactly one command with extra -1. Shift does not change the
// mapping: 'j' and Shift+'j' both post 0x81. Arrows share codes with letters, for example
// WXK_RIGHT with 'j' and WXK_DOWN with 'l'.
TEST_F(MainFrameTest, KeysPostTypedCommandsWithExtraMinusOne)
{
    const struct { int key; int modifiers; int command; } cases[] = {
        {'j', wxMOD_NONE, 0x81}, {'j', wxMOD_SHIFT, 0x81}, {WXK_RIGHT, wxMOD_NONE, 0x81},
        {'b', wxMOD_NONE, 0x82}, {WXK_LEFT, wxMOD_NONE, 0x82},
        {'f', wxMOD_SHIFT, 0x83}, {WXK_UP, wxMOD_NONE, 0x83},
        {'l', wxMOD_NONE, 0x84}, {WXK_DOWN, wxMOD_NONE, 0x84},
        {'r', wxMOD_NONE, 0x86}, {'i', wxMOD_NONE, 0x87}, {'n', wxMOD_SHIFT, 0x88},
        {'k', wxMOD_NONE, 0x89}, {'u', wxMOD_NONE, 0x8C},
        {WXK_RETURN, wxMOD_NONE, 0x93}, {WXK_NUMPAD_ENTER, wxMOD_NONE, 0x93},
    };
    // Cleared per case, so the size check proves that one key posts one command.
    for (const auto& c : cases) {
        state.commands.clear();
        Typed(c.key, c.modifiers);
        ASSERT_EQ(state.commands.size(), 1u) << "key " << c.key;
        EXPECT_EQ(state.commands[0].first, c.command) << "key " << c.key;
        EXPECT_EQ(state.commands[0].second, -1);
    }
    // Keys outside the map post nothing.
    state.commands.clear();
    // Plain '=' is seen as a sensitivity key with direction 0 in the next test, yet it posts
    // nothing here either.
    Typed('x');
    Typed('=');
    Typed(WXK_F5);
    EXPECT_TRUE(state.commands.empty());
}

// Both plus keys and both minus keys are sensitivity keys; they post no command, and
// without a recogniser they change nothing.
TEST_F(MainFrameTest, PlusAndMinusKeysOfBothKeyboardsAreSensitivityKeys)
{
    // Expected directions: 1 up, -1 down, and 0 for plain '=', which is a sensitivity key that
    // moves nothing.
    const struct { int key; int modifiers; int direction; } cases[] = {
        {WXK_NUMPAD_ADD, wxMOD_NONE, 1},
        {'=', wxMOD_SHIFT, 1},
        {WXK_NUMPAD_SUBTRACT, wxMOD_NONE, -1},
        {'-', wxMOD_NONE, -1},
        {'=', wxMOD_NONE, 0},
    };
    // Puts other text on the message line first, so the final check proves the sensitivity keys
    // rewrote it.
    ShowInfo(U("Kezdődhet a játék?"));
    for (const auto& c : cases) {
        Frame->directions.clear();
        state.commands.clear();
        Typed(c.key, c.modifiers);
        // Asserted, so that a key which never reached the frame's key-down handler fails here
        // rather than reading a stale back().
        ASSERT_FALSE(Frame->directions.empty()) << "key " << c.key;
        EXPECT_EQ(Frame->directions.back(), c.direction) << "key " << c.key;
        EXPECT_TRUE(state.commands.empty());
    }
    // Up twice and down twice from the default: the message line shows the value read back.
    EXPECT_EQ(TheStatusPanel->GetItemText(MessageItem), U("Érzékenység: 30 dB"));
}

// The value is right-aligned in two characters: 5 gives " 5", while 70 and -1 already fill both
// places.
TEST_F(MainFrameTest, SensitivityMessageIsPaddedToTwoCharacters)
{
    EXPECT_EQ(SensitivityMessage(70.0f), U("Érzékenység: 70 dB"));
    EXPECT_EQ(SensitivityMessage(5.0f), U("Érzékenység:  5 dB"));
    EXPECT_EQ(SensitivityMessage(-1.0f), U("Érzékenység: -1 dB"));
}

// Recogniser classes post codes in the 0x41 range, unlike the 0x81 codes of keys, always with
// extra -1. Classes 3 and 5 post the same 0x43 but show different words, "fel" and "föl", because
// the line shows the word as heard. Known words play no prompt.
TEST_F(MainFrameTest, RecognizerClassesBecomeSpokenWords)
{
    const struct { int wordClass; int code; const char* word; } cases[] = {
        {1, 0x41, "jobbra"}, {2, 0x42, "balra"}, {3, 0x43, "fel"}, {4, 0x44, "le"},
        {5, 0x43, "föl"}, {7, 0x46, "rendben"}, {8, 0x47, "igen"}, {9, 0x48, "nem"},
        {10, 0x4C, "új játék"}, {11, 0x49, "kilépés"},
    };
    for (const auto& c : cases) {
        state.commands.clear();
        Spoken(c.wordClass);
        EXPECT_EQ(WordLine(), U(c.word)) << c.wordClass;
        ASSERT_EQ(state.commands.size(), 1u) << c.wordClass;
        EXPECT_EQ(state.commands[0].first, c.code);
        EXPECT_EQ(state.commands[0].second, -1);
    }
    EXPECT_TRUE(Prompts.empty());
}

TEST_F(MainFrameTest, UnknownWordsAnswerHeUnlessSpeechIsPaused)
{
    // Class 6 falls in a gap of the table, 14 is above it and -3 is below it. ShowWord(1) first
    // changes the line, so each pass proves it was rewritten to "nem értem...", with one "he.wav".
    for (int wordClass : {0, 6, 14, -3}) {
        Prompts.clear();
        ShowWord(1);
        Spoken(wordClass);
        EXPECT_EQ(WordLine(), U("nem értem..."));
        EXPECT_EQ(Prompts, std::vector<std::string>{"he.wav"}) << wordClass;
    }
    // While paused the unknown word is still shown, but no prompt plays and the state gets
    // nothing.
    SpeechPaused = true;
    Prompts.clear();
    Spoken(0);
    EXPECT_EQ(WordLine(), U("nem értem..."));
    EXPECT_TRUE(Prompts.empty());
    EXPECT_TRUE(state.commands.empty());
}

// A pause does not keep words from the state; the state decides what to do with them.
TEST_F(MainFrameTest, SpokenWordsReachTheStateWhilePaused)
{
    SpeechPaused = true;
    Spoken(1);
    EXPECT_EQ(WordLine(), U("jobbra"));
    ASSERT_EQ(state.commands.size(), 1u);
    EXPECT_EQ(state.commands[0].first, 0x41);
}

// Class 13 opens help instead of reaching the state. IsHelpActive is polled because the new window
// gets the focus asynchronously.
TEST_F(MainFrameTest, SpokenHelpWordOpensHelpAndShowsTheWordAsHeard)
{
    Spoken(13);
    EXPECT_EQ(WordLine(), U("segítség"));
    EXPECT_TRUE(Frame->helpFrame->IsShown());
    PumpUntil([] { return Frame->helpFrame->IsHelpActive(); }, 2000);
    EXPECT_TRUE(Frame->helpFrame->IsHelpActive());
    EXPECT_TRUE(state.commands.empty());
}

// While paused, class 12 only shows "súgó", but 's' and F1 still open help. HideHelp before each
// key makes each of them open help anew.
TEST_F(MainFrameTest, WhilePausedSpokenHelpIsIgnoredButTheKeysOpenIt)
{
    SpeechPaused = true;
    Spoken(12);
    EXPECT_EQ(WordLine(), U("súgó"));
    EXPECT_FALSE(Frame->helpFrame->IsShown());
    for (int key : {int('s'), int(WXK_F1)}) {
        HideHelp();
        Typed(key);
        EXPECT_TRUE(Frame->helpFrame->IsShown()) << key;
    }
    EXPECT_TRUE(state.commands.empty());
}

// The help page's scroll position in scroll units.
int HelpPageTop()
{
    // The first child of the help frame is taken as its page; with none, -1 is returned so the
    // comparisons with 0 fail.
    wxWindowList& children = Frame->helpFrame->GetChildren();
    wxHtmlWindow* page = children.IsEmpty() ? nullptr
                                            : dynamic_cast<wxHtmlWindow*>(children.GetFirst()->GetData());
    int x = 0, y = -1;
    if (page != nullptr)
        page->GetViewStart(&x, &y);
    return y;
}

// Through the dispatcher: "le" and "fel" turn the help page, "rendben" hides it; the other
// words do nothing; the game gets none of them.
TEST_F(MainFrameTest, WhileHelpHasTheFocusSpokenWordsGoToItOnly)
{
    // Help opens at the top of its page, scroll position 0.
    Typed('s');
    ASSERT_TRUE(PumpUntil([] { return Frame->helpFrame->IsHelpActive(); }, 2000));
    ASSERT_EQ(HelpPageTop(), 0);
    // Classes 8, 9, 12 and 11 do nothing in help, and class 3 ("fel") at the top cannot scroll
    // higher, so the page stays at 0 and the window stays shown.
    for (int wordClass : {8, 9, 12, 11, 3})
        Spoken(wordClass);
    EXPECT_TRUE(Frame->helpFrame->IsShown());
    EXPECT_EQ(HelpPageTop(), 0);
    // Trace: the first "le" gives turned > 0, a second "le" goes further, "fel" comes back to
    // turned, and "föl" (class 5) returns to 0, acting as "fel".
    Spoken(4);
    const int turned = HelpPageTop();
    EXPECT_GT(turned, 0);
    Spoken(4);
    EXPECT_GT(HelpPageTop(), turned);
    Spoken(3);
    EXPECT_EQ(HelpPageTop(), turned);
    Spoken(5);
    EXPECT_EQ(HelpPageTop(), 0);
    EXPECT_TRUE(Frame->helpFrame->IsShown());
    // "rendben" hides help; the hide is polled because it is not immediate.
    Spoken(7);
    EXPECT_TRUE(PumpUntil([] { return !Frame->helpFrame->IsShown(); }, 2000));
    EXPECT_TRUE(state.commands.empty());

    // Help is reopened so the paused case below runs with help holding the focus.
    Typed('s');
    ASSERT_TRUE(PumpUntil([] { return Frame->helpFrame->IsHelpActive(); }, 2000));

    // With speech paused the words reach the state as usual.
    SpeechPaused = true;
    Spoken(4);
    ASSERT_EQ(state.commands.size(), 1u);
    EXPECT_EQ(state.commands[0].first, 0x44);
}

// A second call for help moves the focus back to an already shown help window without moving it:
// the rect before and after must be equal.
TEST_F(MainFrameTest, HelpAgainRefocusesAShownHelpWindowWithoutMovingIt)
{
    Typed(WXK_F1);
    ASSERT_TRUE(PumpUntil([] { return Frame->helpFrame->IsHelpActive(); }, 2000));
    const wxRect placed = Frame->helpFrame->GetRect();
    Frame->Raise();
    Focus(TheStatusPanel->GetChildren().GetFirst()->GetData());
    ASSERT_FALSE(Frame->helpFrame->IsHelpActive());
    Spoken(12);
    EXPECT_TRUE(PumpUntil([] { return Frame->helpFrame->IsHelpActive(); }, 2000));
    EXPECT_EQ(Frame->helpFrame->GetRect(), placed);
}

// Codes posted by the program itself reach the state with their extra as set. The same event
// object is posted twice: AddPendingEvent queues a copy, so changing it afterwards does not alter
// the first. The first one's extra was never set and arrives as 0.
TEST_F(MainFrameTest, ProgramCodesPassUnchanged)
{
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(CmdSlidesFinished);
    Frame->GetEventHandler()->AddPendingEvent(event);
    event.SetInt(CmdMouseDown);
    event.SetExtraLong(7);
    Frame->GetEventHandler()->AddPendingEvent(event);
    PumpEvents(50);
    ASSERT_EQ(state.commands.size(), 2u);
    EXPECT_EQ(state.commands[0], std::make_pair(int(CmdSlidesFinished), 0L));
    EXPECT_EQ(state.commands[1], std::make_pair(int(CmdMouseDown), 7L));
}

// The next-state command is queued before the spoken word, and events are handled in order. The
// word therefore reaches the second state after its single Start, and the first state gets
// nothing.
TEST_F(MainFrameTest, NextStateStartsTheNextOne)
{
    RecordingState second;
    state.SetNext(&second);
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(CmdNextState);
    Frame->GetEventHandler()->AddPendingEvent(event);
    Spoken(1);
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(Frame->currentState, &second);
    ASSERT_EQ(second.commands.size(), 1u);
    EXPECT_EQ(second.commands[0].first, 0x41);
    EXPECT_TRUE(state.commands.empty());
}

// Listening turns both icons on and starts the level timer. Deafness turns them off; the level set
// to 100 must then fall to 0 before the timer stops, within 10 s.
TEST_F(MainFrameTest, ListeningTurnsTheMicrophonesAndTheLevelMeterOnAndDeafnessOff)
{
    // No microphone here: nothing listens, so the level timer rests.
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), MicOffBitmap);
    EXPECT_FALSE(Frame->levelTimer->IsRunning());
    // Posted as the recogniser would post it, through the frame's queue.
    wxCommandEvent event(EvtRecognizerListening, 1234);
    Frame->GetEventHandler()->AddPendingEvent(event);
    PumpEvents(50);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), MicBitmap);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicBottomItem), MicBitmap);
    EXPECT_TRUE(Frame->levelTimer->IsRunning());

    // A lost stream: the icons go off, the meter runs down and then the timer stops.
    TheStatusPanel->SetLevel(100);
    wxCommandEvent deaf(EvtRecognizerDeaf, 1234);
    Frame->GetEventHandler()->AddPendingEvent(deaf);
    PumpEvents(50);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), MicOffBitmap);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicBottomItem), MicOffBitmap);
    EXPECT_TRUE(PumpUntil([] { return !Frame->levelTimer->IsRunning(); }, 10000));
    EXPECT_EQ(TheStatusPanel->GetLevel(), 0.0f);
}

// Last: the end of the chain closes the frame; commands queued behind it are dropped, and
// events that arrive while the frame is torn down change nothing.
TEST_F(MainFrameTest, NextStateWithoutOneClosesTheFrame)
{
    bool destroyed = false;
    Frame->Bind(wxEVT_DESTROY, [&destroyed](wxWindowDestroyEvent& e) {
        destroyed = true;
        e.Skip();
    });
    wxCommandEvent event(EvtGameCommand, MainFrameId);
    event.SetInt(CmdNextState);
    Frame->GetEventHandler()->AddPendingEvent(event);
    // Called without pumping in between, so both words are queued behind the close and must be
    // dropped: no command and no prompt.
    OnWordRecognized(Frame, 1);
    OnWordRecognized(Frame, 8);
    // No top-level windows left means the help frame went as well.
    ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.GetCount() == 0; }, 5000));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(state.commands.empty());
    EXPECT_TRUE(Prompts.empty());
    // The frame's teardown also clears both pane globals.
    EXPECT_EQ(TheStatusPanel, nullptr);
    EXPECT_EQ(TheHeaderPane, nullptr);
    // Lets TearDown skip the frame that no longer exists.
    Frame = nullptr;
}

}
