/*
 * Builds the board view's window, back buffer and cells, and answers geometry and cell-state
 * queries. Geometry is recomputed on every call from the display child's size: cols x rows equal
 * tiles with gap pixels between them, slot s in column s % cols and row s / cols. Cells are heap
 * objects in a pointer array; the flag setters redraw a cell only when its flag changes. Mouse and
 * key events reach the parent's handler as queued copies.
 */
#include "board/board_view.h"

#include "app/drawing_objects.h"
#include "app/mouse_forwarding_bitmap.h"

#include <wx/dcmemory.h>

wxBEGIN_EVENT_TABLE(BoardView, wxWindow)
    EVT_ERASE_BACKGROUND(BoardView::OnEraseBackground)
    EVT_LEFT_DOWN(BoardView::OnMouseEvent)
    EVT_LEFT_UP(BoardView::OnMouseEvent)
    EVT_MIDDLE_DOWN(BoardView::OnMouseEvent)
    EVT_MIDDLE_UP(BoardView::OnMouseEvent)
    EVT_RIGHT_DOWN(BoardView::OnMouseEvent)
    EVT_RIGHT_UP(BoardView::OnMouseEvent)
    EVT_MOTION(BoardView::OnMouseEvent)
    EVT_LEFT_DCLICK(BoardView::OnMouseEvent)
    EVT_MIDDLE_DCLICK(BoardView::OnMouseEvent)
    EVT_RIGHT_DCLICK(BoardView::OnMouseEvent)
    EVT_ENTER_WINDOW(BoardView::OnMouseEvent)
    EVT_LEAVE_WINDOW(BoardView::OnMouseEvent)
    EVT_KEY_DOWN(BoardView::OnKeyDown)
wxEND_EVENT_TABLE()

namespace {

const long ViewStyle = wxCLIP_CHILDREN | wxNO_FULL_REPAINT_ON_RESIZE;
// The back buffer's size until the first SetViewSize.
const int InitialViewSize = 10;
// Width of the highlight frame and margin unit of thumbnails.
const int InitialFrameWidth = 5;

}

BoardView::BoardView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    Create(parent, id, pos, size, ViewStyle, wxEmptyString);
    highlightPen = *wxCYAN_PEN;
    highlightBrush = *wxCYAN_BRUSH;
    cols = 1;
    rows = 1;
    gap = 0;
    frameWidth = InitialFrameWidth;
    borderRasterOp = wxXOR;
    backBuffer = new wxBitmap(InitialViewSize, InitialViewSize, wxBITMAP_SCREEN_DEPTH);
    // Made at 1 x 1; it gets the buffer's size once the cells exist.
    display = new MouseForwardingBitmap(this, wxID_ANY, backBuffer, wxPoint(0, 0), wxSize(1, 1));
    CreateCells();
    wxInitAllImageHandlers();
    // The display does not size itself to its bitmap.
    display->SetBitmap(backBuffer);
    display->SetSize(InitialViewSize, InitialViewSize);
}

BoardView::~BoardView()
{
    DeleteCells();
    // The display still points at the back buffer until it goes with the children.
    display->SetBitmap(nullptr);
    delete backBuffer;
}

// Does nothing, so the window's background is not erased under the display child.
void BoardView::OnEraseBackground(wxEraseEvent&)
{
}

void BoardView::OnMouseEvent(wxMouseEvent& event)
{
    // Queued rather than handled at once, and not skipped.
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->AddPendingEvent(event);
}

void BoardView::OnKeyDown(wxKeyEvent& event)
{
    if (GetParent() != nullptr)
        GetParent()->GetEventHandler()->AddPendingEvent(event);
    // Unlike a mouse event, a key press also goes on to further processing.
    event.Skip();
}

wxSize BoardView::GetViewSize() const
{
    return display->GetSize();
}

int BoardView::TileWidth() const
{
    // For example, a 400-pixel view with 4 columns and a gap of 8 gives (400 - 5 * 8) / 4 = 90.
    return (GetViewSize().x - (cols + 1) * gap) / cols;
}

int BoardView::TileHeight() const
{
    return (GetViewSize().y - (rows + 1) * gap) / rows;
}

int BoardView::TileLeft(int slot) const
{
    // Tiles start at 0 with no leading gap: in that example the columns start at 0, 98, 196 and
    // 294, and the last ends at 384.
    return (slot % cols) * (TileWidth() + gap);
}

int BoardView::TileTop(int slot) const
{
    return (slot / cols) * (TileHeight() + gap);
}

int BoardView::TileCenterX(int slot) const
{
    return TileLeft(slot) + TileWidth() / 2;
}

int BoardView::TileCenterY(int slot) const
{
    return TileTop(slot) + TileHeight() / 2;
}

int BoardView::CellAtPoint(const wxPoint& p) const
{
    if (p.x < 0 || p.y < 0)
        return -1;
    // Bounds come from the window's size, while tile size comes from the display's.
    wxSize size = GetSize();
    if (p.x >= size.x || p.y >= size.y)
        return -1;
    int pitchX = TileWidth() + gap;
    int pitchY = TileHeight() + gap;
    // Points in a gap give -1: with a pitch of 98, x = 95 gives 95 % 98 = 95, which is at least
    // 90.
    if (p.x % pitchX >= TileWidth() || p.y % pitchY >= TileHeight())
        return -1;
    int col = p.x / pitchX;
    int row = p.y / pitchY;
    // Catches points past the last tile that are still inside the window.
    if (col >= cols || row >= rows)
        return -1;
    return col + row * cols;
}

int BoardView::CellAtSlot(int slot) const
{
    // Returns the first cell whose current slot matches, hidden cells included.
    for (size_t i = 0; i < cells.GetCount(); i++) {
        if (cells[i]->currentSlot == slot)
            return static_cast<int>(i);
    }
    return -1;
}

void BoardView::SetGap(int newGap)
{
    gap = newGap;
}

void BoardView::SetFrameWidth(int width)
{
    frameWidth = width;
}

void BoardView::SetGridSize(int newCols, int newRows)
{
    // Every cell, with its bitmap and name, is replaced by a fresh one per slot.
    DeleteCells();
    cols = newCols;
    rows = newRows;
    CreateCells();
}

void BoardView::SetViewSize(int width, int height)
{
    // An unchanged size keeps the buffer and what is drawn in it.
    if (display->GetSize() == wxSize(width, height))
        return;
    display->SetSize(-1, -1, width, height);
    wxBitmap* old = backBuffer;
    backBuffer = new wxBitmap(width, height, wxBITMAP_SCREEN_DEPTH);
    // The display gets the new buffer before the old one is deleted; the new buffer is filled with
    // the background only, and the cells are not redrawn here.
    display->SetBitmap(backBuffer);
    delete old;
    FillBackBuffer();
}

void BoardView::FillBackBuffer()
{
    wxMemoryDC dc(*backBuffer);
    dc.SetBackground(*LightYellowBrush);
    dc.Clear();
}

bool BoardView::SetCellFlag(int i, bool BoardCell::*flag, bool on, bool flush)
{
    // Returns false, with no redraw, for a bad index or an unchanged flag.
    if (!IsValidCell(i) || cells[i]->*flag == on)
        return false;
    cells[i]->*flag = on;
    RedrawCell(i, flush);
    return true;
}

bool BoardView::SetCellHighlighted(int i, bool on, bool flush)
{
    return SetCellFlag(i, &BoardCell::highlighted, on, flush);
}

bool BoardView::SetCellHasImage(int i, bool on, bool flush)
{
    return SetCellFlag(i, &BoardCell::hasImage, on, flush);
}

void BoardView::DeleteCells()
{
    for (size_t i = 0; i < cells.GetCount(); i++)
        delete cells[i];
    cells.Clear();
}

void BoardView::CreateCells()
{
    for (int i = 0; i < cols * rows; i++) {
        BoardCell* cell = new BoardCell;
        cell->bitmap = wxNullBitmap;
        cell->hasImage = false;
        cell->highlighted = false;
        // Cell i starts still in slot i.
        cell->currentSlot = i;
        cell->targetSlot = i;
        cell->progress = 0;
        cells.Add(cell);
    }
}

bool BoardView::IsValidCell(int i) const
{
    return i >= 0 && i < static_cast<int>(cells.GetCount());
}

float BoardView::GetCellProgress(int i) const
{
    return IsValidCell(i) ? cells[i]->progress : -1.0f;
}

wxString BoardView::GetCellName(int i) const
{
    return IsValidCell(i) ? cells[i]->name : wxString();
}

int BoardView::GetCellSlot(int i) const
{
    // Also -1 for a valid cell without an image.
    return IsValidCell(i) && cells[i]->hasImage ? cells[i]->currentSlot : -1;
}

bool BoardView::IsCellHighlighted(int i) const
{
    return IsValidCell(i) && cells[i]->highlighted;
}

bool BoardView::IsCellInPlace(int i) const
{
    // Compares slots only, whether or not the cell shows an image.
    return IsValidCell(i) && cells[i]->targetSlot == cells[i]->currentSlot;
}

bool BoardView::CellHasImage(int i) const
{
    return IsValidCell(i) && cells[i]->hasImage;
}

void BoardView::SetCellName(int i, const wxString& name)
{
    if (IsValidCell(i))
        cells[i]->name = name;
}
