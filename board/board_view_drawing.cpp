// Drawing cells into the back buffer, flushing it to the screen, and cell moves.
#include "board/board_view.h"

#include "app/drawing_objects.h"
#include "app/mouse_forwarding_bitmap.h"
#include "board/raster_op.h"

#include <wx/dcmemory.h>

// Only refills the back buffer; nothing reaches the screen until a flush.
void BoardView::Clear()
{
    FillBackBuffer();
}

// Cells are drawn from last to first, so where they overlap the lower-numbered cell ends on top;
// the full flush then shows the whole buffer.
void BoardView::RedrawAll()
{
    FillBackBuffer();
    {
        wxMemoryDC dc(*backBuffer);
        for (int i = static_cast<int>(cells.GetCount()) - 1; i >= 0; i--)
            DrawCell(dc, i, false);
    }
    Flush(true);
}

void BoardView::RedrawCell(int i, bool flush)
{
    // Draws into the back buffer; with flush true DrawCell then flushes the dirty region.
    wxMemoryDC dc(*backBuffer);
    DrawCell(dc, i, flush);
}

// The cell's bitmap with its outer frameWidth pixels combined with the highlight colour
// by the border's logical function (computed on the pixels: cairo has no logical blits).
wxBitmap BoardView::HighlightedBitmap(const wxBitmap& bitmap) const
{
    wxImage image = bitmap.ConvertToImage();
    int bw = image.GetWidth(), bh = image.GetHeight(), fw = frameWidth;
    const wxColour colour = highlightBrush.GetColour();
    // The four pieces cover the border ring without overlap, so no pixel is combined twice, which
    // XOR would undo. With 100 by 80 and fw 3: top (0,0,97,3), right (97,0,3,77), bottom
    // (3,77,97,3), left (0,3,3,77).
    const wxRect ring[] = {
        wxRect(0, 0, bw - fw, fw),             // top
        wxRect(bw - fw, 0, fw, bh - fw),       // right
        wxRect(fw, bh - fw, bw - fw, fw),      // bottom
        wxRect(0, fw, fw, bh - fw),            // left
    };
    for (const wxRect& piece : ring)
        CombineWithColour(image, piece, colour, borderRasterOp);
    return wxBitmap(image, wxBITMAP_SCREEN_DEPTH);
}

// A cell is painted at progress along the line between the centres of its current and target
// slots. Clip, background fill and dirty region cover both slot rectangles, so the next partial
// flush also repaints the place the cell leaves.
void BoardView::DrawCell(wxDC& dc, int i, bool flush)
{
    if (!IsValidCell(i) || !cells[i]->bitmap.IsOk())
        return;
    const BoardCell* cell = cells[i];
    // Cells with neither flag are skipped, including the dirty region.
    if (cell->hasImage || cell->highlighted) {
        int bw = cell->bitmap.GetWidth(), bh = cell->bitmap.GetHeight();
        int hw = bw / 2, hh = bh / 2;
        int cx = TileCenterX(cell->currentSlot), cy = TileCenterY(cell->currentSlot);
        int tx = TileCenterX(cell->targetSlot), ty = TileCenterY(cell->targetSlot);
        bool moving = cell->targetSlot != cell->currentSlot;
        wxRect from(cx - hw, cy - hh, bw, bh), to(tx - hw, ty - hh, bw, bh);
        wxRegion clip(from);
        if (moving)
            clip.Union(to);
        // Example: centres 50 and 150, progress 0.25 and width 40 give x = 50 + 25 - 20 = 55.
        int x = cx + static_cast<int>((tx - cx) * cell->progress) - hw;
        int y = cy + static_cast<int>((ty - cy) * cell->progress) - hh;

        if (cell->hasImage) {
            dc.SetDeviceClippingRegion(clip);
            UseExactPixels(dc);
            // A filled rectangle rather than Clear(), which need not honour the clip.
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*LightYellowBrush);
            dc.SetLogicalFunction(wxCOPY);
            dc.DrawRectangle(from);
            if (moving)
                dc.DrawRectangle(to);
            // The conditional yields a temporary bitmap, kept alive by the reference until the end
            // of the block.
            const wxBitmap& shown = cell->highlighted ? HighlightedBitmap(cell->bitmap) : cell->bitmap;
            tileSource.SelectObjectAsSource(shown);
            dc.Blit(x, y, bw, bh, &tileSource, 0, 0, wxCOPY, false);
            // Deselecting at once leaves tileSource holding no bitmap between calls.
            tileSource.SelectObject(wxNullBitmap);
            dc.DestroyClippingRegion();
        }

        if (dirtyRegion.IsEmpty())
            dirtyRegion = wxRegion(from);
        else
            dirtyRegion.Union(from);
        if (moving)
            dirtyRegion.Union(to);
    }
    if (flush)
        Flush(false);
}

void BoardView::Flush(bool full)
{
    FlushBackBuffer(display, backBuffer, dirtyRegion, full);
}

// True only when an animated move has started; an immediate move, or a move to the slot the cell
// is already in, returns false. Progress restarts whenever the target changes.
bool BoardView::MoveCell(int i, int slot, bool immediate)
{
    if (!IsValidCell(i))
        return false;
    BoardCell* cell = cells[i];
    if (cell->targetSlot != slot)
        cell->progress = 0;
    if (cell->currentSlot == slot)
        return false;
    cell->targetSlot = slot;
    if (!immediate)
        return true;
    cell->currentSlot = slot;
    RedrawCell(i, false);
    return false;
}

// Bridge for callers that hold the view as void*; view must point to a BoardView.
bool StartCellMove(int cell, int slot, bool immediate, void* view)
{
    return static_cast<BoardView*>(view)->MoveCell(cell, slot, immediate);
}

bool AnimStep(int cell, float delta, void* view)
{
    BoardView* board = static_cast<BoardView*>(view);
    if (!board->IsValidCell(cell))
        return false;
    BoardCell* c = board->cells[cell];
    if (c->targetSlot == c->currentSlot) {
        c->progress = 0;
        return false;
    }
    float before = c->progress;
    c->progress = c->progress + delta;
    if (c->progress >= 1) {
        c->progress = 1;
        // The last frame is drawn before the slots are updated, so its clip and dirty region still
        // include the rectangle being left.
        board->RedrawCell(cell, true);
        c->currentSlot = c->targetSlot;
        c->progress = 0;
        return false;
    }
    // A negative delta stops at 0, and the cell is redrawn only when progress really changed.
    if (c->progress < 0)
        c->progress = 0;
    if (c->progress != before)
        board->RedrawCell(cell, true);
    return true;
}
