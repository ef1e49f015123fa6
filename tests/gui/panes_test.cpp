// The header pane and the status panel with their items, icons and status lines.
#include "app/drawing_objects.h"
#include "app/panes.h"
#include "app/status_panel.h"
#include "dialogue/dialog_state.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Builds a fresh frame holding both panes for each test and tears it all down afterwards, so no
// test depends on another.
class PanesTest : public testing::Test {
protected:
    // Trace of the layout: the client area is 404 by 90; the header sits at y 2 with height 30 and
    // the status panel at y 35 with height 50, both 400 wide, so 35 + 50 = 85 fits inside 90.
    void SetUp() override
    {
        CreateGdiObjects();
        frame = new wxFrame(nullptr, -1, wxS("panes"), wxPoint(10, 10), wxDefaultSize,
                            wxCAPTION | wxCLIP_CHILDREN);
        frame->SetClientSize(404, 90);
        CreateStatusPanel(frame);
        CreateHeaderPane(frame);
        TheHeaderPane->SetSize(2, 2, 400, HeaderPaneHeight());
        TheStatusPanel->SetSize(2, 35, 400, StatusPanelHeight());
        frame->Show();
        PumpEvents(50);
        SpeechPaused = false;
    }

    // Undoes SetUp in reverse: status panel, header bitmaps, then the frame. The pump lets the
    // frame's destruction happen before the GDI objects are deleted last.
    void TearDown() override
    {
        SpeechPaused = false;
        DeleteStatusPanel();
        DeleteHeaderBitmaps();
        frame->Destroy();
        PumpEvents(20);
        // The header pane was a child of the frame and is not deleted by a call of its own, so its
        // pointer is cleared by hand.
        TheHeaderPane = nullptr;  // went with the frame
        DeleteGdiObjects();
    }

    // Watches the status panel's display for repainted areas.
    void WatchRepaints()
    {
        // The panel's first child is the window that actually paints.
        wxWindow* display = TheStatusPanel->GetChildren().GetFirst()->GetData();
        // Collects the union of every update region. Skip keeps the panel's own painting running.
        display->Bind(wxEVT_PAINT, [this, display](wxPaintEvent& e) {
            if (repainted.IsEmpty())
                repainted = display->GetUpdateRegion();
            else
                repainted.Union(display->GetUpdateRegion());
            e.Skip();
        });
        // Paints still pending from SetUp are flushed and forgotten, so only later repaints count.
        PumpEvents(50);
        repainted.Clear();
    }

    // The bounding box of everything repainted since the last call, an empty rect if nothing was;
    // each call starts the collection again.
    wxRect Repainted()
    {
        PumpEvents(80);
        wxRect box = repainted.IsEmpty() ? wxRect() : repainted.GetBox();
        repainted.Clear();
        return box;
    }

    wxFrame* frame = nullptr;
    wxRegion repainted;
};

// The microphone icons start off and turn on only with ShowMicrophoneReady. The hint icon starts
// empty.
TEST_F(PanesTest, PanesHaveTheirHeightsItemsAndIcons)
{
    EXPECT_EQ(HeaderPaneHeight(), 30);
    EXPECT_EQ(StatusPanelHeight(), 50);
    EXPECT_EQ(TheHeaderPane->GetItemText(TitleItem), U("P I R O L D A  1.5"));
    EXPECT_FALSE(TheHeaderPane->GetItemText(CreditItem).empty());
    EXPECT_EQ(TheHeaderPane->GetItemIcon(LogoItem), HeaderLogoBitmap);
    EXPECT_EQ(TheHeaderPane->GetItemIcon(SignItem), HeaderSignBitmap);
    EXPECT_TRUE(HeaderLogoBitmap->IsOk());
    EXPECT_TRUE(HeaderSignBitmap->IsOk());

    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), MicOffBitmap);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicBottomItem), MicOffBitmap);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(HintIconItem), nullptr);
    EXPECT_TRUE(TheStatusPanel->GetItemText(MessageItem).empty());
    for (wxBitmap* icon : {MicBitmap, MicOffBitmap, LipsBitmap, LipsOffBitmap, InfoBitmap,
                           QuestionBitmap, ArrowRightBitmap, ArrowLeftBitmap})
        EXPECT_TRUE(icon->IsOk());

    ShowMicrophoneReady();
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicTopItem), MicBitmap);
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MicBottomItem), MicBitmap);
}

// At 400 pixels the upper microphone icon covers columns 377 to 392, rows 7 to 22: the
// pixels there are those of "micd" ANDed with the light-yellow background.
TEST_F(PanesTest, MicrophoneIconSitsAtTheRightEdge)
{
    // Reads the panel's back buffer rather than the screen, so the check does not depend on the
    // window being visible.
    wxImage buffer = TheStatusPanel->GetBackBuffer().ConvertToImage();
    wxImage icon = MicOffBitmap->ConvertToImage();
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Masks 255, 255 and 205 are the channels of the light-yellow background, so red and
            // green keep the icon's value and blue is cut to at most 205.
            EXPECT_EQ(buffer.GetRed(377 + x, 7 + y), icon.GetRed(x, y) & 255);
            EXPECT_EQ(buffer.GetGreen(377 + x, 7 + y), icon.GetGreen(x, y) & 255);
            EXPECT_EQ(buffer.GetBlue(377 + x, 7 + y), icon.GetBlue(x, y) & 205);
        }
}

// Switching from question to info with the same text changes only the icon, so the single
// repainted area is the 16 by 16 icon at (7, 7). Empty text clears the icon as well.
TEST_F(PanesTest, QuestionAndInfoDifferOnlyInTheIcon)
{
    WatchRepaints();
    ShowQuestion(U("Kezdődhet a játék?"));
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MessageIconItem), QuestionBitmap);
    Repainted();
    ShowInfo(U("Kezdődhet a játék?"));
    EXPECT_EQ(TheStatusPanel->GetItemText(MessageItem), U("Kezdődhet a játék?"));
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MessageIconItem), InfoBitmap);
    EXPECT_EQ(Repainted(), wxRect(7, 7, 16, 16));

    ShowInfo(wxString());
    EXPECT_TRUE(TheStatusPanel->GetItemText(MessageItem).empty());
    EXPECT_EQ(TheStatusPanel->GetItemIcon(MessageIconItem), nullptr);
}

// An empty hint still shows the lips icon. While paused, every hint, empty or not, is replaced by
// the resume text with the crossed-out lips.
TEST_F(PanesTest, HintShowsLipsOrTheResumeHintWhilePaused)
{
    ShowHint(wxString());
    EXPECT_TRUE(TheStatusPanel->GetItemText(HintItem).empty());
    EXPECT_EQ(TheStatusPanel->GetItemIcon(HintIconItem), LipsBitmap);

    ShowHint(U("jobbra, balra, föl, le"));
    EXPECT_EQ(TheStatusPanel->GetItemText(HintItem), U("jobbra, balra, föl, le"));

    SpeechPaused = true;
    for (const char* text : {"jobbra, balra, föl, le", ""}) {
        ShowHint(U(text));
        EXPECT_EQ(TheStatusPanel->GetItemText(HintItem),
                  U("beszédfelismerés visszakapcsolása: \"igen\""));
        EXPECT_EQ(TheStatusPanel->GetItemIcon(HintIconItem), LipsOffBitmap);
    }
}

// ShowWord takes its own numbering, not the recogniser's: 10 shows "súgó" and 11 "segítség", while
// the recogniser sends classes 12 and 13 for them. 13, -1 and 64 show an empty line.
TEST_F(PanesTest, WordLineShowsTheWordAsHeard)
{
    const struct { int code; const char* text; } cases[] = {
        {0, "nem értem..."}, {1, "jobbra"}, {3, "fel"}, {5, "föl"}, {9, "kilépés"},
        {10, "súgó"}, {11, "segítség"}, {12, "új játék"}, {13, ""}, {-1, ""}, {64, ""},
    };
    for (const auto& c : cases) {
        ShowWord(c.code);
        EXPECT_EQ(TheStatusPanel->GetItemText(WordItem), U(c.text)) << c.code;
    }
}

// Pixel x of the left arrow equals pixel 89 - x of the right one, in every row and all three
// channels. ASSERT stops at the first mismatch instead of reporting every pixel.
TEST_F(PanesTest, LeftArrowIsTheExactMirror)
{
    wxImage right = ArrowRightBitmap->ConvertToImage();
    wxImage left = ArrowLeftBitmap->ConvertToImage();
    ASSERT_EQ(left.GetSize(), right.GetSize());
    EXPECT_EQ(right.GetWidth(), 90);
    for (int y = 0; y < right.GetHeight(); y++)
        for (int x = 0; x < right.GetWidth(); x++)
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(left.GetData()[(y * 90 + x) * 3 + c],
                          right.GetData()[(y * 90 + 89 - x) * 3 + c]);
}

// Runs without the fixture, so no panel exists. Both heights read 0, and the show calls must
// return quietly.
TEST(PanesAbsentTest, LinesWithoutThePanelDoNothing)
{
    ASSERT_EQ(TheStatusPanel, nullptr);
    EXPECT_EQ(HeaderPaneHeight(), 0);
    EXPECT_EQ(StatusPanelHeight(), 0);
    ShowQuestion(wxS("x"));
    ShowInfo(wxS("x"));
    ShowHint(wxS("x"));
    ShowWord(1);
}

}
