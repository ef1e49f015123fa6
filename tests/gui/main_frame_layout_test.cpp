// The main frame's layout with a 592 x 444 board view: client area, pane places and the
// frame lines painted between them, read back from the screen; and the mouse codes.
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/panes.h"
#include "app/status_panel.h"
#include "board/board_view.h"
#include "dialogue/dialog_state.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <utility>
#include <vector>

namespace {

// Keeps every command the dispatcher passes on, with its extra value, in order of arrival, so a
// test can read the codes back.
class RecordingState : public DialogState {
public:
    RecordingState() : DialogState(nullptr, nullptr, nullptr) {}
    void Start() override {}
    void OnCommand(int code, long extra) override { commands.push_back({code, extra}); }
    std::vector<std::pair<int, long>> commands;
};

// Opens currentState to the tests, so commands can be sent to a recording state instead of the
// game's own states.
class TestFrame : public MainFrame {
public:
    TestFrame() : MainFrame(nullptr, wxS("Pirolda"), 150, 50, 800, 630) {}
    using MainFrame::currentState;
};

// One frame is shared by the whole suite, so a test that changes the board size must set it back
// for the tests after it.
TestFrame* Frame = nullptr;

class LayoutTest : public testing::Test {
protected:
    // The board view gets its 592 x 444 size before Relayout, and the frame's size follows from
    // it: width 592 + 2 + 2 = 596; height 30 + 50 + 444 for the three panes plus 10 lines of frame
    // = 534.
    static void SetUpTestSuite()
    {
        Frame = new TestFrame;
        TheBoardView->SetViewSize(592, 444);
        Frame->Relayout();
        Frame->Show();
        PumpEvents(300);
    }
    static void TearDownTestSuite()
    {
        // Destroy only schedules the deletion; the loop is pumped until no top-level window is
        // left.
        Frame->Destroy();
        PumpUntil([] { return wxTopLevelWindows.GetCount() == 0; }, 5000);
    }
};

// Compares exact channel values with no tolerance, so any blending or scaling of the screen makes
// these checks fail.
bool Is(const wxImage& image, int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    return image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
}

TEST_F(LayoutTest, PanesTileTheClientArea)
{
    EXPECT_EQ(Frame->GetClientAreaOrigin(), wxPoint(0, 0));
    // Each pane starts 3 pixels below the one above it: header 2..31, line at 33, status panel
    // 35..84, line at 86, board 88..531.
    EXPECT_EQ(Frame->GetClientSize(), wxSize(596, 534));
    EXPECT_EQ(TheHeaderPane->GetRect(), wxRect(2, 2, 592, 30));
    EXPECT_EQ(TheStatusPanel->GetRect(), wxRect(2, 35, 592, 50));
    EXPECT_EQ(TheBoardView->GetRect(), wxRect(2, 88, 592, 444));
}

// Light-yellow frames at (1, 1) 594 x 32, (1, 34) 594 x 52 and (1, 87) 594 x 446; red lines
// at y 33 and 86 and the red outer frame at (0, 0) 596 x 534.
TEST_F(LayoutTest, FrameLinesAreWhereThePanesLeaveRoom)
{
    Frame->Refresh();
    PumpEvents(200);
    SaveScreenshot("main_frame_layout");
    const wxPoint origin = Frame->ClientToScreen(wxPoint(0, 0));
    // The grab is cut to the client area, so the coordinates below count from the client's top
    // left corner.
    const wxImage screen = GrabScreen().GetSubImage(wxRect(origin, wxSize(596, 534)));

    auto red = [&](int x, int y) { return Is(screen, x, y, 255, 0, 0); };
    auto yellow = [&](int x, int y) { return Is(screen, x, y, 255, 255, 205); };
    for (int x = 0; x < 596; x++) {
        EXPECT_TRUE(red(x, 0) && red(x, 533)) << x;
        EXPECT_TRUE(red(x, 33) && red(x, 86)) << x;
        if (x >= 1 && x <= 594) {
            EXPECT_TRUE(yellow(x, 1) && yellow(x, 32)) << x;
            EXPECT_TRUE(yellow(x, 34) && yellow(x, 85)) << x;
            EXPECT_TRUE(yellow(x, 87) && yellow(x, 532)) << x;
        }
    }
    for (int y = 0; y < 534; y++) {
        EXPECT_TRUE(red(0, y) && red(595, y)) << y;
        // Rows 33 and 86 are skipped because the red separators cross the yellow side columns
        // there.
        if (y >= 1 && y <= 532 && y != 33 && y != 86) {
            EXPECT_TRUE(yellow(1, y) && yellow(594, y)) << y;
        }
    }
}

// A board narrower than the panes' texts need (a tall picture): the panes keep 460 pixels,
// the board stands centred below them, and light yellow fills the room on either side.
TEST_F(LayoutTest, NarrowBoardStandsCentredBelowFullPanes)
{
    // With a 246 wide board the panes keep 460: the client is 460 + 4 = 464 wide and the board's x
    // is 2 + (460 - 246) / 2 = 109. Its right edge is 109 + 246 = 355, which is why yellow is
    // expected at x <= 108 and at x >= 355.
    TheBoardView->SetViewSize(246, 444);
    Frame->Relayout();
    Frame->Refresh();
    PumpEvents(300);
    SaveScreenshot("main_frame_layout_narrow");
    EXPECT_EQ(Frame->GetClientSize(), wxSize(464, 534));
    EXPECT_EQ(TheHeaderPane->GetRect(), wxRect(2, 2, 460, 30));
    EXPECT_EQ(TheStatusPanel->GetRect(), wxRect(2, 35, 460, 50));
    EXPECT_EQ(TheBoardView->GetRect(), wxRect(109, 88, 246, 444));

    const wxPoint origin = Frame->ClientToScreen(wxPoint(0, 0));
    const wxImage screen = GrabScreen().GetSubImage(wxRect(origin, wxSize(464, 534)));
    for (int y = 87; y <= 532; y++) {
        EXPECT_TRUE(Is(screen, 0, y, 255, 0, 0) && Is(screen, 463, y, 255, 0, 0)) << y;
        for (int x = 1; x <= 462; x++) {
            if (x <= 108 || x >= 355) {
                // ASSERT stops at the first wrong pixel instead of reporting every one of tens of
                // thousands.
                ASSERT_TRUE(Is(screen, x, y, 255, 255, 205)) << x << "," << y;
            }
        }
    }
    for (int x = 0; x < 464; x++)
        EXPECT_TRUE(Is(screen, x, 0, 255, 0, 0) && Is(screen, x, 533, 255, 0, 0)) << x;

    // Sets the shared frame back to the size the other tests expect.
    TheBoardView->SetViewSize(592, 444);
    Frame->Relayout();
    PumpEvents(200);
    EXPECT_EQ(TheBoardView->GetRect(), wxRect(2, 88, 592, 444));
}

TEST_F(LayoutTest, HeaderAndStatusPanelShowTheirItems)
{
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), MicOffBitmap);
    const wxPoint origin = TheStatusPanel->ClientToScreen(wxPoint(0, 0));
    const wxImage shown = GrabScreen().GetSubImage(wxRect(origin, wxSize(592, 50)));
    // Columns 560 to 591 hold the microphone icon; every third row of them is compared with the
    // panel's back buffer.
    const wxImage buffer = TheStatusPanel->GetBackBuffer().ConvertToImage();
    // What is on the screen is the back buffer, microphone icon included.
    for (int y = 0; y < 50; y += 3)
        for (int x = 560; x < 592; x++)
            ASSERT_TRUE(Is(shown, x, y, buffer.GetRed(x, y), buffer.GetGreen(x, y),
                           buffer.GetBlue(x, y)))
                << x << "," << y;
}

TEST_F(LayoutTest, BoardMouseActionsPostCellCodes)
{
    RecordingState state;
    Frame->currentState = &state;
    // The grid size sets the tile centres, and the test checks that the centre of tile 5 maps back
    // to cell 5 before clicking it.
    TheBoardView->SetGridSize(4, 3);
    const int cell = TheBoardView->CellAtPoint(wxPoint(TheBoardView->TileCenterX(5),
                                                        TheBoardView->TileCenterY(5)));
    ASSERT_EQ(cell, 5);

    wxUIActionSimulator sim;
    sim.MouseMove(TheBoardView->ClientToScreen(
        wxPoint(TheBoardView->TileCenterX(5), TheBoardView->TileCenterY(5))));
    PumpEvents(100);
    sim.MouseClick();
    PumpEvents(200);
    std::vector<int> codes;
    // The number of move codes depends on the pointer's path, so only the other codes are checked
    // for their order.
    for (const auto& c : state.commands)
        if (c.first != CmdMouseMove)
            codes.push_back(c.first);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], CmdMouseDown);
    EXPECT_EQ(codes[1], CmdMouseUp);
    for (const auto& c : state.commands)
        EXPECT_EQ(c.second, 5);

    // Out of the board view: the leave code with 0.
    state.commands.clear();
    // Client point (300, 10) lies in the header pane, outside the board view.
    sim.MouseMove(Frame->ClientToScreen(wxPoint(300, 10)));
    PumpEvents(200);
    ASSERT_FALSE(state.commands.empty());
    EXPECT_EQ(state.commands.back(), std::make_pair(int(CmdMouseLeave), 0L));
    // The recording state is local, so the shared frame must stop pointing at it before the test
    // returns.
    Frame->currentState = nullptr;
}

}
