// The status panel window: placement, erasing, partial refreshes, the level meter and the
// forwarding of keys, on a real window under the X server.
#include "app/drawing_objects.h"
#include "app/status_panel.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

// The panel's background colour, and the colours of the meter's lit and unlit columns.
const wxColour Yellow(255, 255, 205);
const wxColour Bright(0, 255, 0);
const wxColour Dark(0, 127, 0);

// Compares red, green and blue only, so alpha plays no part.
bool IsColour(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

// Everything of colour c in rect, and nothing of it in the ring of one pixel around it.
void ExpectBlockOf(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    // The loop covers the rect grown by one pixel on every side, so a block that is one pixel too
    // big, too small or shifted fails along its edge.
    wxRect ring = wxRect(rect).Inflate(1);
    for (int y = ring.y; y <= ring.GetBottom(); y++)
        for (int x = ring.x; x <= ring.GetRight(); x++)
            EXPECT_EQ(IsColour(image, x, y, colour), rect.Contains(x, y))
                << "pixel " << x << "," << y;
}

// A w by h bitmap filled with one grey.
wxBitmap SolidBitmap(int w, int h, unsigned char grey)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), grey, grey, grey);
    return wxBitmap(image);
}

// Receives what the panel forwards: key-down and mouse events.
class TestFrame : public wxFrame {
public:
    // Key-down and left-button handlers are bound on the frame, so they only see what the panel
    // passes up to its parent.
    TestFrame()
        : wxFrame(nullptr, -1, wxS("status panel"), wxPoint(20, 20), wxDefaultSize,
                  wxCAPTION | wxCLIP_CHILDREN)
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { keys.push_back(e.GetKeyCode()); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { clicks++; });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { clicks++; });
    }
    std::vector<int> keys;
    int clicks = 0;
};

class StatusPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The GDI objects must exist before the panel uses NormalFont. TearDown deletes them only
        // after the frame is destroyed and its events are pumped.
        CreateGdiObjects();
        frame = new TestFrame;
        frame->SetClientSize(400, 80);
        // The panel starts out 1 pixel wide, so its back buffer keeps that width until ShowAtWidth
        // sends a size event.
        panel = new StatusPanel(frame, -1, wxPoint(0, 0), wxSize(1, 50));
        // A second child keeps the frame from stretching the panel over its client area.
        new wxWindow(frame, -1, wxPoint(0, 60), wxSize(10, 10));
        panel->SetFont(*NormalFont);
        // The panel's first child is the window that paints. Its update regions are collected so
        // that tests can check how much each change repainted.
        display = panel->GetChildren().GetFirst()->GetData();
        display->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            const wxRegion& update = display->GetUpdateRegion();
            // The first update region replaces the empty accumulator and later ones are unioned
            // with it, so repainted holds everything painted since the last Clear.
            if (repainted.IsEmpty())
                repainted = update;
            else
                repainted.Union(update);
            // Skipping the event lets the panel's own paint handler run after this one.
            e.Skip();
        });
        frame->Show();
    }

    void TearDown() override
    {
        frame->Destroy();
        PumpEvents(20);
        DeleteGdiObjects();
    }

    // Gives the panel its real width and waits until the first paint has been handled.
    void ShowAtWidth(int width)
    {
        // The resize makes the panel draw into its back buffer. The extra 50 ms picks up paints
        // that trail the first one, and the final Clear means each test begins with nothing
        // recorded.
        panel->SetSize(0, 0, width, 50);
        PumpUntil([this] { return !repainted.IsEmpty(); }, 2000);
        PumpEvents(50);
        repainted.Clear();
    }

    // The union of everything repainted after the pending refreshes have been handled.
    wxRect Repainted()
    {
        // Gives pending refreshes time to paint. Returns their bounding box, or an empty rect if
        // nothing was painted.
        PumpEvents(80);
        wxRect box = repainted.IsEmpty() ? wxRect() : repainted.GetBox();
        repainted.Clear();
        return box;
    }

    wxImage Buffer() { return panel->GetBackBuffer().ConvertToImage(); }

    // Follows the panel's placement: y is the text's vertical centre, and a right-anchored x
    // counts in from the right edge with one pixel more. For example, at width 400 and x 27 the
    // left edge is 400 - 27 - w - 1, so the right edge is 371.
    wxRect TextRect(const wxString& text, const wxFont& font, int x, int y, bool right)
    {
        wxBitmap scratch(1, 1);
        wxMemoryDC dc(scratch);
        dc.SetFont(font);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        const int left = right ? panel->GetClientSize().x - x - w - 1 : x;
        return wxRect(left, y - h / 2, w, h);
    }

    TestFrame* frame = nullptr;
    StatusPanel* panel = nullptr;
    wxWindow* display = nullptr;
    wxRegion repainted;
};

TEST_F(StatusPanelTest, SizeEventDrawsBorderAndEveryItemSetBefore)
{
    wxBitmap black = SolidBitmap(16, 16, 0);
    const int icon = panel->AddItem(7, 15, AnchorRight);
    const int text = panel->AddItem(27, 35, AnchorLeft);
    panel->SetItemIcon(icon, &black);
    panel->SetItemText(text, wxS("Kezdődhet"), nullptr);
    // Before any size event the back buffer still has the 1-pixel width it was built with.
    EXPECT_EQ(panel->GetBackBuffer().GetWidth(), 1);

    ShowAtWidth(400);
    wxImage image = Buffer();
    ASSERT_EQ(image.GetWidth(), 400);
    ASSERT_EQ(image.GetHeight(), 50);
    // A right-anchored 16 x 16 icon at x 7 on row 15: columns 377 to 392, rows 7 to 22.
    ExpectBlockOf(image, wxRect(377, 7, 16, 16), *wxBLACK);
    // The red border, two pixels wide, all round.
    for (int x = 0; x < 400; x += 57) {
        // Stepping by 57 from 0 reaches 399, so both corner columns are checked.
        EXPECT_TRUE(IsColour(image, x, 0, *wxRED) && IsColour(image, x, 1, *wxRED));
        EXPECT_TRUE(IsColour(image, x, 48, *wxRED) && IsColour(image, x, 49, *wxRED));
        // Just inside the top border the panel is yellow, except under the 2-pixel side borders.
        EXPECT_TRUE(IsColour(image, x, 2, Yellow) || x >= 398 || x < 2);
    }
    for (int y = 0; y < 50; y += 7) {
        EXPECT_TRUE(IsColour(image, 0, y, *wxRED) && IsColour(image, 1, y, *wxRED));
        EXPECT_TRUE(IsColour(image, 398, y, *wxRED) && IsColour(image, 399, y, *wxRED));
    }
    // The text is drawn inside its measured box (and the pixel of spill round it that an
    // erase covers) and nowhere else.
    wxRect box = TextRect(wxS("Kezdődhet"), *NormalFont, 27, 35, false).Inflate(1);
    // Non-yellow pixels are counted left of the icon at 377. Each must lie in the text box, and
    // more than 20 of them prove the text was really drawn.
    int inked = 0;
    for (int y = 2; y < 48; y++)
        for (int x = 2; x < 360; x++)
            if (!IsColour(image, x, y, Yellow)) {
                EXPECT_TRUE(box.Contains(x, y)) << "ink at " << x << "," << y;
                inked++;
            }
    EXPECT_GT(inked, 20);
}

TEST_F(StatusPanelTest, RightAnchoredTextEndsOnePixelFurtherIn)
{
    const int item = panel->AddItem(27, 15, AnchorRight);
    ShowAtWidth(400);
    panel->SetItemText(item, wxS("nem"), nullptr);
    wxRect box = TextRect(wxS("nem"), *NormalFont, 27, 15, true);
    EXPECT_EQ(box.GetRight(), 400 - 27 - 2);
    // Nothing was shown before, so the repaint covers exactly the new text box, not the box grown
    // by one pixel.
    EXPECT_EQ(Repainted(), box);
    box.Inflate(1);
    wxImage image = Buffer();
    for (int y = 2; y < 48; y++)
        for (int x = 2; x < 398; x++)
            if (!IsColour(image, x, y, Yellow)) {
                EXPECT_TRUE(box.Contains(x, y)) << "ink at " << x << "," << y;
            }
}

TEST_F(StatusPanelTest, SameTextAndFontDrawsNothingOtherFontRedraws)
{
    const int item = panel->AddItem(27, 15, AnchorLeft);
    ShowAtWidth(400);
    panel->SetItemText(item, wxS("igen"), nullptr);
    Repainted();

    // Setting the same text in the same font must not refresh anything.
    panel->SetItemText(item, wxS("igen"), nullptr);
    EXPECT_TRUE(Repainted().IsEmpty());

    // A font change repaints the old box grown by one pixel, which the erase covers, together with
    // the new bold box.
    panel->SetItemText(item, wxS("igen"), BoldFont);
    wxRect expected = TextRect(wxS("igen"), *NormalFont, 27, 15, false).Inflate(1);
    expected.Union(TextRect(wxS("igen"), *BoldFont, 27, 15, false));
    EXPECT_EQ(Repainted(), expected);
}

TEST_F(StatusPanelTest, EmptyTextErasesTheGrownRectangle)
{
    const int item = panel->AddItem(27, 35, AnchorLeft);
    ShowAtWidth(400);
    panel->SetItemText(item, wxS("rendben"), nullptr);
    Repainted();

    // Clearing the text repaints only the old box grown by one pixel, and every pixel of it turns
    // back to yellow.
    panel->SetItemText(item, wxString(), nullptr);
    wxRect grown = TextRect(wxS("rendben"), *NormalFont, 27, 35, false).Inflate(1);
    EXPECT_EQ(Repainted(), grown);
    wxImage image = Buffer();
    for (int y = grown.y; y <= grown.GetBottom(); y++)
        for (int x = grown.x; x <= grown.GetRight(); x++)
            EXPECT_TRUE(IsColour(image, x, y, Yellow)) << x << "," << y;
}

TEST_F(StatusPanelTest, IconChangeRepaintsOnlyTheIcon)
{
    wxBitmap black = SolidBitmap(16, 16, 0);
    wxBitmap grey = SolidBitmap(16, 16, 0x80);
    const int item = panel->AddItem(7, 15, AnchorLeft);
    ShowAtWidth(400);
    panel->SetItemIcon(item, &black);
    // The icon is centred on row 15 at x 7: 15 - 16 / 2 gives row 7.
    EXPECT_EQ(Repainted(), wxRect(7, 7, 16, 16));
    panel->SetItemIcon(item, &black);
    EXPECT_TRUE(Repainted().IsEmpty());
    panel->SetItemIcon(item, &grey);
    EXPECT_EQ(Repainted(), wxRect(7, 7, 16, 16));
    ExpectBlockOf(Buffer(), wxRect(7, 7, 16, 16), wxColour(0x80, 0x80, 0x80 & 205));
    panel->SetItemIcon(item, nullptr);
    EXPECT_EQ(Repainted(), wxRect(7, 7, 16, 16));

    // A bitmap without data has no size and draws nothing.
    wxBitmap empty;
    // Both the empty bitmap and the out-of-range calls below must leave nothing to repaint.
    panel->SetItemIcon(item, &empty);
    EXPECT_TRUE(Repainted().IsEmpty());
    // Out-of-range items are ignored.
    panel->SetItemIcon(5, &black);
    panel->SetItemText(-1, wxS("x"), nullptr);
    EXPECT_TRUE(Repainted().IsEmpty());
}

// Pixels of the panel's inside, without the border, that differ between two pictures.
int DifferingInsidePixels(const wxImage& a, const wxImage& b)
{
    // Skips the 2-pixel border on every side. The loops run over a's size, so b must be at least
    // as large.
    int differing = 0;
    for (int y = 2; y < a.GetHeight() - 2; y++)
        for (int x = 2; x < a.GetWidth() - 2; x++)
            differing += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
    return differing;
}

// Accents on capitals reach above the text box: a changed line shows them on the screen,
// and the next change erases them.
TEST_F(StatusPanelTest, AccentsAboveTheTextBoxAreShownAndErased)
{
    const int item = panel->AddItem(27, 15, AnchorLeft);
    ShowAtWidth(400);
    const wxSize size = panel->GetClientSize();
    // Both the back buffer and a screen grab are compared with an unclipped reference drawing. An
    // accent cut off by a partial refresh, or left behind by the previous text, shows up as a
    // difference.
    auto expectShown = [&](const wxString& text) {
        panel->SetItemText(item, text, nullptr);
        PumpEvents(100);
        // The same text drawn into a picture of the panel's size, with nothing clipped.
        wxBitmap unclipped(size.x, size.y, wxBITMAP_SCREEN_DEPTH);
        {
            wxMemoryDC dc(unclipped);
            dc.SetBackground(*LightYellowBrush);
            dc.Clear();
            UseExactPixels(dc);
            dc.SetFont(*NormalFont);
            const wxRect box = TextRect(text, *NormalFont, 27, 15, false);
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawText(text, box.x, box.y);
        }
        const wxImage expected = unclipped.ConvertToImage();
        EXPECT_EQ(DifferingInsidePixels(Buffer(), expected), 0) << text.utf8_str().data();
        // The screen is grabbed at the display window's position, so what is checked is what the
        // panel actually shows, not only its buffer.
        const wxImage screen = GrabScreen().GetSubImage(wxRect(display->GetScreenPosition(), size));
        EXPECT_EQ(DifferingInsidePixels(screen, expected), 0) << text.utf8_str().data();
    };
    // Plain and accented texts alternate, so each accented text is both shown in full and then
    // erased by the plain text that follows.
    expectShown(wxS("igen"));
    expectShown(wxString::FromUTF8("Érzékenység: 35 dB"));
    expectShown(wxS("nem"));
    expectShown(wxString::FromUTF8("Éljen, éljen!"));
    expectShown(wxString::FromUTF8("ŐRÜLT ÁRVÍZTŰRŐ"));
    expectShown(wxS("igen"));
}

class MeterTest : public StatusPanelTest {
protected:
    void SetUp() override
    {
        StatusPanelTest::SetUp();
        meter = panel->AddItem(27, 15, AnchorRight);
        // A right-anchored box 30 wide and 10 high at x 27: its right edge is 400 - 27 - 2 = 371,
        // so it spans 342 to 371 and rows 10 to 19. Its inner area lies two pixels in.
        panel->SetMeterItem(meter, 30, 10);
        ShowAtWidth(400);
    }

    // Bright columns of the inner area 344 to 369, rows 12 to 17; -1 if a column is neither.
    int LitColumns()
    {
        // Every inner pixel must be either bright or dark. Only row 12 is counted, so a lit column
        // adds one.
        wxImage image = Buffer();
        int lit = 0;
        for (int x = 344; x < 370; x++)
            for (int y = 12; y < 18; y++) {
                if (IsColour(image, x, y, Bright))
                    lit += y == 12 ? 1 : 0;
                else if (!IsColour(image, x, y, Dark))
                    return -1;
            }
        return lit;
    }

    int meter = -1;
};

TEST_F(MeterTest, BoxAndInnerAreaSitWhereThePlacementPutsThem)
{
    wxImage image = Buffer();
    // The red box 342 to 371, rows 10 to 19, 2 pixels thick, inside the yellow panel.
    for (int y = 9; y <= 20; y++)
        for (int x = 341; x <= 372; x++) {
            const bool box = x >= 342 && x <= 371 && y >= 10 && y <= 19;
            const bool inner = x >= 344 && x <= 369 && y >= 12 && y <= 17;
            if (!box) {
                EXPECT_TRUE(IsColour(image, x, y, Yellow)) << x << "," << y;
            } else if (!inner) {
                EXPECT_TRUE(IsColour(image, x, y, *wxRED)) << x << "," << y;
            }
        }
    // At level 0 one column is bright and 25 are dark.
    EXPECT_EQ(LitColumns(), 1);
}

TEST_F(MeterTest, RisesAtOnceAndFallsByAStepPerCall)
{
    // A rise takes effect at once: level 1.0 lights all 26 columns and repaints just the inner
    // area.
    panel->SetLevel(100);
    EXPECT_FLOAT_EQ(panel->GetLevel(), 1.0f);
    EXPECT_EQ(LitColumns(), 26);
    EXPECT_EQ(Repainted(), wxRect(344, 12, 26, 6));

    panel->SetLevel(10);
    // A fall moves one step of 0.05 per call rather than dropping straight to 0.10. Lit columns
    // are int(25 * level) + 1, so 0.95 lights 24.
    EXPECT_FLOAT_EQ(panel->GetLevel(), 0.95f);
    EXPECT_EQ(LitColumns(), static_cast<int>(25 * 0.95f) + 1);

    panel->SetLevel(100);
    // Twenty steps of 0.05 bring 1.0 down to exactly 0.
    for (int call = 0; call < 20; call++)
        panel->SetLevel(0);
    EXPECT_EQ(panel->GetLevel(), 0.0f);
    EXPECT_EQ(LitColumns(), 1);
    Repainted();
    panel->SetLevel(0);
    // A level that is already 0 does not change, so nothing is repainted.
    EXPECT_TRUE(Repainted().IsEmpty());
}

TEST_F(MeterTest, NegativePercentFallsLikeZero)
{
    panel->SetLevel(30);
    panel->SetLevel(-40);
    // -40 is treated like 0: one step down from 0.30 gives 0.25, and five more steps reach 0.
    EXPECT_FLOAT_EQ(panel->GetLevel(), 0.25f);
    for (int call = 0; call < 10; call++)
        panel->SetLevel(-1);
    EXPECT_EQ(panel->GetLevel(), 0.0f);
}

TEST_F(MeterTest, ResizeRedrawsTheMeterWithItsLevel)
{
    panel->SetLevel(100);
    // Two resizes redraw the whole back buffer. The meter comes back with all 26 columns lit, so
    // the level survives a redraw.
    panel->SetSize(0, 0, 401, 50);
    PumpEvents(50);
    panel->SetSize(0, 0, 400, 50);
    PumpEvents(50);
    EXPECT_EQ(LitColumns(), 26);
}

TEST_F(StatusPanelTest, KeysReachTheParentAndClicksDoNot)
{
    ShowAtWidth(400);
    display->SetFocus();
    PumpUntil([this] { return wxWindow::FindFocus() == display; }, 2000);
    // The frame is raised so that the simulated key and click go to this window.
    frame->Raise();
    PumpEvents(100);

    wxUIActionSimulator sim;
    sim.Char('J');
    PumpUntil([this] { return !frame->keys.empty(); }, 2000);
    PumpEvents(100);
    // The key typed on the display reaches the frame's key-down handler exactly once.
    EXPECT_EQ(frame->keys, std::vector<int>{'J'});

    sim.MouseMove(display->ClientToScreen(wxPoint(200, 25)));
    sim.MouseClick();
    PumpEvents(200);
    // A click on the display reaches neither of the frame's mouse handlers.
    EXPECT_EQ(frame->clicks, 0);
}

}
