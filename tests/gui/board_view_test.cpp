/*
 * Tests BoardView inside a shown RecordingFrame through ProbeView, which reaches the back buffer,
 * the cells and the dirty region. Grid() sets view size, grid, gap and frame width, then sizes the
 * window to the view. Checks read pixels from the back buffer, from single cell bitmaps, or from a
 * screen grab (Screen). CoordinatePicture writes each pixel's position into its colour, so a pixel
 * read back tells which source pixel landed there. The display child's paint handler gathers
 * update regions, letting Repainted report what the screen repainted.
 */
#include "board/board_view.h"

#include "app/drawing_objects.h"
#include "tests/support/gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

// Lets gtest print a colour as its RGB triple in failure messages.
void PrintTo(const wxColour& c, std::ostream* os)
{
    *os << "(" << int(c.Red()) << ", " << int(c.Green()) << ", " << int(c.Blue()) << ")";
}

namespace {

// Reaches the view's back buffer, cells and dirty region.
class ProbeView : public BoardView {
public:
    // The window starts at 400x400, apart from the view size the tests query: a new view reports
    // 10x10 until LayOut sizes the window to it.
    explicit ProbeView(wxWindow* parent) : BoardView(parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 400)) {}
    // Most checks read here, before anything reaches the screen.
    wxImage Buffer() const { return backBuffer->ConvertToImage(); }
    wxImage CellImage(int i) const { return cells[i]->bitmap.ConvertToImage(); }
    bool CellsShareBitmap(int a, int b) const { return cells[a]->bitmap.IsSameAs(cells[b]->bitmap); }
    bool HasBitmap(int i) const { return cells[i]->bitmap.IsOk(); }
    wxRect DirtyBox() const { return dirtyRegion.GetBox(); }
    // Sets a cell's slide progress directly, so a test can step from a chosen value such as 0.96.
    void SetProgress(int i, float p) { cells[i]->progress = p; }
    // The view window laid out at the view size, as the main frame does.
    void LayOut() { SetSize(GetViewSize()); }
};

// Receives what the view passes on.
class RecordingFrame : public wxFrame {
public:
    // Records every left click, motion and key-down reaching the frame, so a test can see what the
    // view passes on.
    RecordingFrame() : wxFrame(nullptr, wxID_ANY, wxS("board view"), wxPoint(0, 0), wxSize(700, 560))
    {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { mouse.push_back(e.GetPosition()); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { mouse.push_back(e.GetPosition()); });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { keys.push_back(e.GetKeyCode()); });
    }
    std::vector<wxPoint> mouse;
    std::vector<int> keys;
};

// The colour the tests expect wherever nothing is drawn.
const wxColour Yellow(255, 255, 205);

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A picture whose every pixel tells where it came from.
wxImage CoordinatePicture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image.SetRGB(x, y, x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255);
    return image;
}

wxColour CoordinateColour(int x, int y)
{
    // The colour CoordinatePicture puts at (x, y), for checking which source position a pixel came
    // from.
    return wxColour(x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255);
}

class BoardViewTest : public testing::Test {
protected:
    // Pens and brushes such as RedPen are created once for the suite.
    static void SetUpTestSuite() { CreateGdiObjects(); }
    static void TearDownTestSuite() { DeleteGdiObjects(); }
    void SetUp() override
    {
        frame = new RecordingFrame;
        view = new ProbeView(frame);
        // A second child keeps the frame from stretching the view over its client area.
        new wxWindow(frame, wxID_ANY, wxPoint(690, 550), wxSize(4, 4));
        // The view's first child is the window it paints into; its update regions are gathered
        // below.
        display = view->GetChildren().GetFirst()->GetData();
        // Unions each paint's update region until Repainted takes it; Skip lets the view's own
        // paint handling still run.
        display->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            if (repainted.IsEmpty())
                repainted = display->GetUpdateRegion();
            else
                repainted.Union(display->GetUpdateRegion());
            e.Skip();
        });
        frame->Show();
        PumpEvents(50);
    }
    void TearDown() override
    {
        frame->Hide();
        // Destroying a top-level window is deferred, so events are pumped to let it finish.
        frame->Destroy();
        PumpEvents(50);
    }
    // A grid on a view of the given size, laid out.
    void Grid(int width, int height, int cols, int rows, int gap, int fw)
    {
        view->SetViewSize(width, height);
        view->SetGridSize(cols, rows);
        view->SetGap(gap);
        view->SetFrameWidth(fw);
        view->LayOut();
    }
    // The view as the screen shows it.
    wxImage Screen()
    {
        // Pending paints must reach the screen before the grab, which is then cut to the view's
        // rectangle.
        PumpEvents(80);
        wxPoint origin = view->ClientToScreen(wxPoint(0, 0));
        wxSize size = view->GetViewSize();
        return GrabScreen().GetSubImage(wxRect(origin, size));
    }

    // The bounding box of what the display repainted since the last call.
    wxRect Repainted()
    {
        PumpEvents(80);
        // An empty region gives an empty rectangle; clearing starts the next measurement.
        wxRect box = repainted.IsEmpty() ? wxRect() : repainted.GetBox();
        repainted.Clear();
        return box;
    }

    RecordingFrame* frame = nullptr;
    ProbeView* view = nullptr;
    wxWindow* display = nullptr;
    wxRegion repainted;
};

}

TEST_F(BoardViewTest, NewViewHasOneHiddenCellOfTenByTen)
{
    // Only cell 0 is valid, and it has no slot yet.
    EXPECT_EQ(view->GetViewSize(), wxSize(10, 10));
    EXPECT_EQ(view->TileWidth(), 10);
    EXPECT_EQ(view->TileHeight(), 10);
    EXPECT_TRUE(view->IsValidCell(0));
    EXPECT_FALSE(view->IsValidCell(1));
    EXPECT_EQ(view->CellAtSlot(0), 0);
    EXPECT_FALSE(view->HasBitmap(0));
    EXPECT_FALSE(view->CellHasImage(0));
    EXPECT_EQ(view->GetCellSlot(0), -1);
}

TEST_F(BoardViewTest, GeometryOfAFourByFourGridWithGaps)
{
    // Tiles of 145x108 at a pitch of tile plus gap, 147 across and 110 down; four tiles and three
    // gaps span 586 of 592 pixels and 438 of 444.
    Grid(592, 444, 4, 4, 2, 3);
    EXPECT_EQ(view->TileWidth(), 145);
    EXPECT_EQ(view->TileHeight(), 108);
    const int lefts[] = {0, 147, 294, 441}, tops[] = {0, 110, 220, 330};
    for (int s = 0; s < 16; s++) {
        EXPECT_EQ(view->TileLeft(s), lefts[s % 4]);
        EXPECT_EQ(view->TileTop(s), tops[s / 4]);
    }
    // Slot 5 is column 1, row 1: 147 + 145/2 = 219 and 110 + 108/2 = 164.
    EXPECT_EQ(view->TileCenterX(5), 219);
    EXPECT_EQ(view->TileCenterY(5), 164);
}

TEST_F(BoardViewTest, CellAtPointOnAFourByFourGridWithGaps)
{
    Grid(592, 444, 4, 4, 2, 3);
    // Gaps and the strip past the last tile answer -1: x 145 lies in the first gap, x 440 in the
    // third, x 588 and y 440 beyond the tiles.
    struct { int x, y, slot; } cases[] = {
        {0, 0, 0}, {144, 107, 0}, {145, 0, -1}, {147, 0, 1}, {0, 110, 4}, {440, 330, -1},
        {441, 330, 15}, {588, 0, -1}, {0, 440, -1}, {-1, 5, -1}, {592, 5, -1}, {5, -1, -1},
        {5, 444, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(view->CellAtPoint(wxPoint(c.x, c.y)), c.slot) << c.x << "," << c.y;
}

TEST_F(BoardViewTest, CellAtPointWithoutGapsCoversTheView)
{
    const int k = 37;
    // With no gap every point maps to slot x/k + 4(y/k): tiles of 37 meet edge to edge.
    Grid(4 * k, 3 * k, 4, 3, 0, 2);
    for (int y = 0; y < 3 * k; y += 5)
        for (int x = 0; x < 4 * k; x += 3)
            ASSERT_EQ(view->CellAtPoint(wxPoint(x, y)), x / k + (y / k) * 4) << x << "," << y;
}

TEST_F(BoardViewTest, NewGridHasOneFreshCellPerSlot)
{
    view->SetGridSize(4, 3);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(view->CellAtSlot(i), i);
        EXPECT_TRUE(view->IsCellInPlace(i));
        EXPECT_EQ(view->GetCellProgress(i), 0.0f);
        EXPECT_TRUE(view->GetCellName(i).empty());
        EXPECT_FALSE(view->HasBitmap(i));
        EXPECT_FALSE(view->CellHasImage(i));
        EXPECT_FALSE(view->IsCellHighlighted(i));
    }
    EXPECT_FALSE(view->IsValidCell(12));
    // An invalid cell reports progress -1, and cell -1 reports slot -1.
    EXPECT_EQ(view->GetCellProgress(12), -1.0f);
    EXPECT_EQ(view->GetCellSlot(-1), -1);
}

TEST_F(BoardViewTest, TwoCellsInOneSlotAnswerWithTheLowerIndex)
{
    Grid(300, 100, 3, 1, 0, 2);
    // Clearing cell 2 and moving it at once onto slot 1 leaves two cells there; CellAtSlot names
    // cell 1, and slot 2 answers empty.
    view->ClearCell(2);
    view->MoveCell(2, 1, true);
    EXPECT_EQ(view->CellAtSlot(1), 1);
    EXPECT_EQ(view->CellAtSlot(2), -1);
}

TEST_F(BoardViewTest, HighlightSetterRefusesNoChangeAndBadIndices)
{
    Grid(200, 100, 2, 1, 0, 2);
    // These setters report a change: false when the state already matches or the index is out of
    // range.
    EXPECT_FALSE(view->SetCellHighlighted(0, false, true));
    EXPECT_FALSE(view->SetCellHighlighted(-1, true, false));
    EXPECT_FALSE(view->SetCellHighlighted(2, true, false));
    EXPECT_TRUE(view->SetCellHighlighted(1, true, false));
    EXPECT_TRUE(view->IsCellHighlighted(1));
    EXPECT_FALSE(view->SetCellHasImage(0, false, false));
    EXPECT_TRUE(view->SetCellHasImage(0, true, false));
}

TEST_F(BoardViewTest, NewViewSizeIsLightYellowAndTheSameSizeKeepsTheContent)
{
    Grid(120, 80, 1, 1, 0, 2);
    wxImage buffer = view->Buffer();
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 120; x += 7)
            ASSERT_EQ(Pixel(buffer, x, y), Yellow);
    // Once the picture is drawn, setting the same view size again must leave it in the buffer.
    view->SetPicture(-1, CoordinatePicture(120, 80), 1, 1);
    view->RedrawAll();
    view->SetViewSize(120, 80);
    EXPECT_EQ(Pixel(view->Buffer(), 50, 30), CoordinateColour(50, 30));
}

namespace {

struct ThumbnailCase {
    int width, height;
    // The picture's size and the cell bitmap's expected size.
    int bitmapWidth, bitmapHeight;
};

}

TEST_F(BoardViewTest, ThumbnailsFitTheTileLessTheirMargin)
{
    Grid(592, 444, 4, 4, 2, 3);
    // Pictures are scaled, up or down, into 137x100 (the tile less 8) keeping their shape, then a
    // 4-pixel yellow margin surrounds them: 624x440 is width-bound at 137x96, giving 145x104;
    // 460x339 height-bound at 135x100, giving 143x108; 50x40 grows to 125x100, giving 133x108.
    const ThumbnailCase cases[] = {{460, 339, 143, 108}, {624, 440, 145, 104}, {50, 40, 133, 108}};
    for (const ThumbnailCase& c : cases) {
        wxImage picture(c.width, c.height);
        picture.SetRGB(wxRect(0, 0, c.width, c.height), 10, 200, 30);
        ASSERT_TRUE(view->SetPicture(3, picture, 0, 0));
        wxImage cell = view->CellImage(3);
        EXPECT_EQ(cell.GetWidth(), c.bitmapWidth) << c.width << "x" << c.height;
        EXPECT_EQ(cell.GetHeight(), c.bitmapHeight) << c.width << "x" << c.height;
        EXPECT_EQ(Pixel(cell, 3, 3), Yellow);
        EXPECT_EQ(Pixel(cell, 4, 4), wxColour(10, 200, 30));
        EXPECT_EQ(Pixel(cell, c.bitmapWidth - 5, c.bitmapHeight - 5), wxColour(10, 200, 30));
        EXPECT_EQ(Pixel(cell, c.bitmapWidth - 4, c.bitmapHeight - 4), Yellow);
    }
    // An index past the 16 cells, or an empty picture, is refused.
    EXPECT_FALSE(view->SetPicture(16, wxImage(10, 10), 0, 0));
    EXPECT_FALSE(view->SetPicture(0, wxImage(), 0, 0));
}

TEST_F(BoardViewTest, TilesAreCutAlongTheGridAndLandInTheirSlots)
{
    view->SetGridSize(4, 3);
    view->SetGap(0);
    // The whole picture cut 4x3 with no gap sizes the view to whole tiles: 461/4 gives tiles 115
    // wide, 340/3 tiles 113 high, a view of 460x339.
    ASSERT_TRUE(view->SetPicture(-1, CoordinatePicture(461, 340), 4, 3));
    view->LayOut();
    EXPECT_EQ(view->GetViewSize(), wxSize(460, 339));
    EXPECT_EQ(view->TileWidth(), 115);
    EXPECT_EQ(view->TileHeight(), 113);
    for (int k = 0; k < 12; k++) {
        EXPECT_TRUE(view->CellHasImage(k));
        wxImage tile = view->CellImage(k);
        ASSERT_EQ(tile.GetWidth(), 115);
        ASSERT_EQ(tile.GetHeight(), 113);
        // Cell k's tile is cut from column k%4, row k/4 of the picture.
        int left = 115 * (k % 4), top = 113 * (k / 4);
        EXPECT_EQ(Pixel(tile, 0, 0), CoordinateColour(left, top));
        EXPECT_EQ(Pixel(tile, 114, 112), CoordinateColour(left + 114, top + 112));
    }
    // What the grid cannot divide is cut off: the picture's last column and row are not shown.
    EXPECT_EQ(Pixel(view->CellImage(11), 114, 112), CoordinateColour(459, 338));

    // Swap cells 0 and 5 between their slots: each slot shows the cell standing in it.
    view->MoveCell(0, 5, true);
    view->MoveCell(5, 0, true);
    view->RedrawAll();
    wxImage screen = Screen();
    wxImage buffer = view->Buffer();
    for (int slot = 0; slot < 12; slot++) {
        // Slots 0 and 5 hold each other's cells; every other slot holds its own.
        int cell = slot == 0 ? 5 : slot == 5 ? 0 : slot;
        int x = view->TileLeft(slot) + 20, y = view->TileTop(slot) + 30;
        wxColour expected = CoordinateColour(115 * (cell % 4) + 20, 113 * (cell / 4) + 30);
        EXPECT_EQ(Pixel(buffer, x, y), expected) << "slot " << slot;
        // The screen, grabbed after paints are pumped, must match the buffer.
        EXPECT_EQ(Pixel(screen, x, y), expected) << "slot " << slot;
    }
}

TEST_F(BoardViewTest, SlideAtHalfWayTouchesOnlyItsTwoSlots)
{
    // Three tiles of 100 x 100 with gaps of 6: the slide spans the gap between slots 0 and 1.
    Grid(324, 112, 3, 1, 6, 2);
    view->SetPicture(-1, CoordinatePicture(324, 112), 0, 0);
    wxImage before = view->Buffer();
    // Hiding slot 1's cell makes the slide move onto a blank tile.
    view->SetCellHasImage(1, false, false);
    view->RedrawAll();
    before = view->Buffer();
    // A non-immediate move returns true as a slide begins; AnimStep then draws cell 0 half-way
    // toward slot 1.
    ASSERT_TRUE(view->MoveCell(0, 1, false));
    EXPECT_TRUE(AnimStep(0, 0.5f, view));
    wxImage after = view->Buffer();
    int tile = view->TileWidth(), pitch = tile + 6;
    ASSERT_EQ(tile, 100);
    wxRect from(0, 0, 100, 100), to(pitch, 0, 100, 100);
    int shift = pitch / 2;  // trunc(106 x 0.5)
    for (int y = 0; y < 112; y++) {
        for (int x = 0; x < 324; x++) {
            wxPoint p(x, y);
            // Rows 100 to 111 lie outside both tiles and must be unchanged, like everything
            // outside the two slots; inside them only the moved tile shows, the rest is yellow.
            if (!from.Contains(p) && !to.Contains(p)) {
                ASSERT_EQ(Pixel(after, x, y), Pixel(before, x, y)) << x << "," << y;
            } else if (x >= shift && x < shift + 100 && y < 100) {
                ASSERT_EQ(Pixel(after, x, y), CoordinateColour(x - shift, y)) << x << "," << y;
            } else {
                ASSERT_EQ(Pixel(after, x, y), Yellow) << x << "," << y;
            }
        }
    }
    // The screen shows the half-way tile too.
    wxImage screen = Screen();
    EXPECT_EQ(Pixel(screen, shift + 10, 10), CoordinateColour(10, 10));
    EXPECT_EQ(Pixel(screen, 10, 10), Yellow);
}

TEST_F(BoardViewTest, PartialFlushRepaintsOnlyTheDirtyBoundingBox)
{
    Grid(400, 400, 4, 4, 0, 2);
    view->SetPicture(-1, CoordinatePicture(400, 400), 4, 4);
    view->RedrawAll();
    Screen();
    Repainted();
    // Blank the back buffer without telling the screen, then redraw cells 0 and 5 only.
    view->Clear();
    // Redrawing without flushing only marks the cell dirty: cells 0 and 5, with 100-pixel tiles,
    // are bounded by (0,0)-(200,200).
    view->RedrawCell(0, false);
    view->RedrawCell(5, false);
    EXPECT_EQ(view->DirtyBox(), wxRect(0, 0, 200, 200));
    // Flushing copies just the dirty box to the screen and empties the dirty region.
    view->Flush(false);
    EXPECT_EQ(Repainted(), wxRect(0, 0, 200, 200));
    wxImage screen = Screen();
    EXPECT_EQ(Pixel(screen, 10, 10), CoordinateColour(10, 10));     // cell 0
    EXPECT_EQ(Pixel(screen, 110, 110), CoordinateColour(110, 110)); // cell 5
    EXPECT_EQ(Pixel(screen, 110, 10), Yellow);   // inside the box: repainted blank
    EXPECT_EQ(Pixel(screen, 10, 110), Yellow);
    EXPECT_EQ(Pixel(screen, 210, 10), CoordinateColour(210, 10));   // outside: stale
    EXPECT_EQ(Pixel(screen, 10, 210), CoordinateColour(10, 210));
    EXPECT_EQ(Pixel(screen, 390, 390), CoordinateColour(390, 390));
    EXPECT_TRUE(view->DirtyBox().IsEmpty());
}

TEST_F(BoardViewTest, HighlightedThumbnailShowsTheInvertedFrame)
{
    Grid(592, 444, 4, 4, 2, 3);
    wxImage picture(100, 100);
    picture.SetRGB(wxRect(0, 0, 100, 100), 40, 80, 120);
    view->SetPicture(0, picture, 0, 0);
    view->SetCellHasImage(0, true, false);
    // Highlighting inverts green and blue in a band at the bitmap's edge, as wide as the frame
    // width of 3: yellow (255,255,205) turns to (255,0,50).
    view->SetCellHighlighted(0, true, true);
    wxImage cell = view->CellImage(0);
    int bw = cell.GetWidth(), bh = cell.GetHeight();
    int x = view->TileCenterX(0) - bw / 2, y = view->TileCenterY(0) - bh / 2;
    wxImage buffer = view->Buffer();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Pixel(buffer, x + i, y + bh / 2), wxColour(255, 0, 50));
        EXPECT_EQ(Pixel(buffer, x + bw / 2, y + bh - 1 - i), wxColour(255, 0, 50));
    }
    // Past the band the margin is still yellow at pixel 3, and the picture begins at pixel 4.
    EXPECT_EQ(Pixel(buffer, x + 3, y + bh / 2), Yellow);
    EXPECT_EQ(Pixel(buffer, x + 4, y + bh / 2), wxColour(40, 80, 120));
}

TEST_F(BoardViewTest, HighlightedTileInvertsGreenAndBlueOfItsOuterPixels)
{
    Grid(200, 100, 2, 1, 0, 2);
    view->SetPicture(-1, CoordinatePicture(200, 100), 2, 1);
    // On a tile the band is the frame width of 2: slot 1's pixels at x 100 and 101 are inverted, x
    // 102 is not.
    view->SetCellHighlighted(1, true, false);
    wxImage buffer = view->Buffer();
    wxColour c = CoordinateColour(101, 50);
    EXPECT_EQ(Pixel(buffer, 101, 50), wxColour(c.Red(), 255 - c.Green(), 255 - c.Blue()));
    EXPECT_EQ(Pixel(buffer, 102, 50), CoordinateColour(102, 50));
}

TEST_F(BoardViewTest, SlideOffsetTruncatesTowardZero)
{
    Grid(200, 100, 2, 1, 0, 2);
    view->SetPicture(-1, CoordinatePicture(200, 100), 2, 1);
    // Slot 0 is shown empty so cell 1 slides onto a blank.
    view->SetCellHasImage(0, false, false);
    view->RedrawAll();
    ASSERT_TRUE(view->MoveCell(1, 0, false));
    EXPECT_TRUE(AnimStep(1, 0.337f, view));
    wxImage buffer = view->Buffer();
    // 100 pixels left at 0.337: drawn 33 pixels left of slot 1, at x = 67.
    EXPECT_EQ(Pixel(buffer, 67, 40), CoordinateColour(100, 40));
    EXPECT_EQ(Pixel(buffer, 66, 40), Yellow);
}

TEST_F(BoardViewTest, SlideStepsEndOnTheTarget)
{
    Grid(200, 100, 2, 1, 0, 2);
    view->SetPicture(-1, CoordinatePicture(200, 100), 2, 1);
    // A cell with no move pending, and an invalid cell, step nothing and return false.
    EXPECT_FALSE(AnimStep(0, 0.1f, view));  // still: nothing to move
    EXPECT_EQ(view->GetCellProgress(0), 0.0f);
    EXPECT_FALSE(AnimStep(5, 0.1f, view));
    ASSERT_TRUE(StartCellMove(1, 0, false, view));
    view->Flush(true);
    // A zero delta keeps the slide going without drawing, and a negative one clamps progress at 0.
    EXPECT_TRUE(AnimStep(1, 0.0f, view));  // no change: nothing drawn
    EXPECT_TRUE(view->DirtyBox().IsEmpty());
    EXPECT_TRUE(AnimStep(1, -0.5f, view));
    EXPECT_EQ(view->GetCellProgress(1), 0.0f);
    view->SetProgress(1, 0.96f);
    // 0.96 + 0.05 passes 1: the step returns false, the cell takes slot 0 with progress reset and
    // is drawn there, showing the picture's (100, 0).
    EXPECT_FALSE(AnimStep(1, 0.05f, view));
    EXPECT_TRUE(view->IsCellInPlace(1));
    EXPECT_EQ(view->GetCellSlot(1), 0);
    EXPECT_EQ(view->GetCellProgress(1), 0.0f);
    EXPECT_EQ(Pixel(view->Buffer(), 0, 0), CoordinateColour(100, 0));
}

TEST_F(BoardViewTest, MoveCellRules)
{
    Grid(300, 100, 3, 1, 0, 2);
    view->SetPicture(-1, CoordinatePicture(300, 100), 3, 1);
    // MoveCell returns true while a slide to the target is pending.
    ASSERT_TRUE(view->MoveCell(0, 2, false));
    view->SetProgress(0, 0.4f);
    EXPECT_TRUE(view->MoveCell(0, 2, false));  // same target keeps progress
    EXPECT_FLOAT_EQ(view->GetCellProgress(0), 0.4f);
    EXPECT_FALSE(view->MoveCell(0, 0, false)); // its own slot: progress back to 0
    EXPECT_EQ(view->GetCellProgress(0), 0.0f);
    EXPECT_FALSE(view->IsCellInPlace(0));      // the old target stays
    EXPECT_FALSE(view->MoveCell(7, 1, true));

    // An immediate move draws at the new slot and leaves the old picture where it was.
    view->RedrawAll();
    // An immediate move returns false, as nothing is left to slide.
    EXPECT_FALSE(view->MoveCell(1, 2, true));
    wxImage buffer = view->Buffer();
    EXPECT_EQ(Pixel(buffer, 250, 50), CoordinateColour(150, 50));
    EXPECT_EQ(Pixel(buffer, 150, 50), CoordinateColour(150, 50));
}

TEST_F(BoardViewTest, HiddenOrEmptyCellsDrawAndRecordNothing)
{
    Grid(200, 100, 2, 1, 0, 2);
    view->RedrawCell(0, true);  // no bitmap
    EXPECT_TRUE(view->DirtyBox().IsEmpty());
    // A cleared cell, flushed and then hidden, adds nothing to the dirty region.
    view->ClearCell(0);
    view->Flush(true);
    view->SetCellHasImage(0, false, false);
    EXPECT_TRUE(view->DirtyBox().IsEmpty());
    view->SetCellHighlighted(0, true, false);  // highlighted but hidden: recorded only
    // A highlight change on a hidden cell still marks slot 0's 100x100 tile dirty.
    EXPECT_EQ(view->DirtyBox(), wxRect(0, 0, 100, 100));
}

TEST_F(BoardViewTest, FramedBitmapIsAndedOntoTheBackground)
{
    Grid(592, 444, 4, 4, 2, 3);
    wxImage source(90, 90);
    source.SetRGB(wxRect(0, 0, 90, 90), 255, 255, 255);
    source.SetRGB(10, 10, 18, 52, 240);
    // A 90x90 bitmap gets a 4-pixel margin each side, 98x98, and is ANDed onto yellow: white
    // leaves yellow, and (18, 52, 240) at (10, 10) shows at (14, 14) as (18, 52, 192), since 240 &
    // 205 = 192.
    ASSERT_TRUE(view->SetCellBitmap(12, wxBitmap(source)));
    wxImage cell = view->CellImage(12);
    EXPECT_EQ(cell.GetWidth(), 98);
    EXPECT_EQ(cell.GetHeight(), 98);
    EXPECT_EQ(Pixel(cell, 4, 4), Yellow);
    EXPECT_EQ(Pixel(cell, 14, 14), wxColour(18, 52, 192));
    EXPECT_EQ(Pixel(cell, 3, 14), Yellow);
    EXPECT_FALSE(view->SetCellBitmap(16, wxBitmap(source)));
}

TEST_F(BoardViewTest, TextLinesAreCentredAsABlock)
{
    Grid(592, 444, 1, 1, 0, 5);
    view->ClearCell(0);
    wxFont font(wxFontInfo(12));
    view->DrawCellText(0, wxS("X\n\nX"), 0, font, *wxBLACK, 0, 0);
    wxMemoryDC measure;
    measure.SetFont(font);
    int lh = measure.GetTextExtent(wxS("X")).y;
    int top = 444 / 2 - (3 * lh) / 2;
    wxImage cell = view->CellImage(0);
    // A span of rows holds ink if any pixel's red falls below 128; the background's red is 255.
    auto inkIn = [&](int y0, int y1) {
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < 592; x++)
                if (cell.GetRed(x, y) < 128)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkIn(0, top));
    EXPECT_TRUE(inkIn(top, top + lh));
    EXPECT_FALSE(inkIn(top + lh, top + 2 * lh));  // the empty middle line
    EXPECT_TRUE(inkIn(top + 2 * lh, top + 3 * lh));
    EXPECT_FALSE(inkIn(top + 3 * lh, 444));
}

TEST_F(BoardViewTest, CellFrameCoversTheBorderOnce)
{
    Grid(592, 444, 1, 1, 0, 5);
    view->ClearCell(0);
    // A width of 2 at offset 0 turns exactly the outer two pixels of each side red and leaves the
    // inside yellow.
    view->DrawCellFrame(0, 0, 2, *RedPen, *RedBrush);
    wxImage cell = view->CellImage(0);
    for (int y = 0; y < 444; y++)
        for (int x = 0; x < 592; x++) {
            bool border = x < 2 || x >= 590 || y < 2 || y >= 442;
            ASSERT_EQ(Pixel(cell, x, y), border ? wxColour(255, 0, 0) : Yellow) << x << "," << y;
        }
}

TEST_F(BoardViewTest, SamePathSharesTheBitmapWithoutLoading)
{
    Grid(592, 444, 4, 4, 2, 3);
    wxString path = wxFileName::CreateTempFileName(wxS("board")) + wxS(".png");
    ASSERT_TRUE(CoordinatePicture(60, 40).SaveFile(path, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(view->SetCellPicture(2, path));
    EXPECT_EQ(view->GetCellName(2), path);
    wxRemoveFile(path);  // a second load would fail now
    ASSERT_TRUE(view->SetCellPicture(6, path));
    // Cell 6 takes cell 2's bitmap by path, so the removed file is never read.
    EXPECT_TRUE(view->CellsShareBitmap(2, 6));
    // An empty path, or an index past the grid, is refused.
    EXPECT_FALSE(view->SetCellPicture(7, wxString()));
    EXPECT_FALSE(view->SetCellPicture(16, path));

    // A blanked cell keeps its name, and the blank is shared.
    view->ClearCell(2);
    ASSERT_TRUE(view->SetCellPicture(8, path));
    EXPECT_TRUE(view->CellsShareBitmap(2, 8));
}

TEST_F(BoardViewTest, ResourcePrefixIsCaseSensitive)
{
    Grid(592, 444, 4, 4, 2, 3);
    EXPECT_TRUE(view->SetCellPicture(0, wxS("resource\\lepke")));
    EXPECT_EQ(view->GetCellName(0), wxS("resource\\lepke"));
    EXPECT_FALSE(view->SetCellPicture(1, wxS("Resource\\lepke")));
    EXPECT_FALSE(view->SetCellPicture(1, wxS("resource\\no-such-picture")));
    EXPECT_TRUE(view->GetCellName(1).empty());
}

TEST_F(BoardViewTest, MouseAndKeysGoOnToTheParent)
{
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(7, 9));
    // Events go straight to the view's handler; the frame sees them only after pumping, with
    // positions unchanged.
    view->GetEventHandler()->ProcessEvent(click);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(3, 4));
    view->GetEventHandler()->ProcessEvent(move);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'J';
    view->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(frame->mouse.empty());  // posted, not sent
    PumpEvents(50);
    EXPECT_EQ(frame->mouse, (std::vector<wxPoint>{wxPoint(7, 9), wxPoint(3, 4)}));
    EXPECT_EQ(frame->keys, (std::vector<int>{'J'}));
}
